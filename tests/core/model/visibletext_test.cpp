// Control characters of outside text shown as escapes.
#include "core/model/visibletext.h"

#include <gtest/gtest.h>

#include <QList>

using namespace orvane;

// Each case pairs raw text with what VisibleText and VisibleMessage must give for it. Letters
// beyond ASCII and a backslash pass through unchanged, so a backslash in the output is never
// doubled.
TEST(VisibleText, EscapesEveryControlCharacterAndNothingElse)
{
    struct Case
    {
        QString text;
        QString visible;
        // Unlike the visible form, the message keeps line breaks: a lone "\n" or a "\r\n" pair
        // stays, while a lone "\r" and a tab are escaped, as the second and third cases show.
        QString message; // VisibleMessage
    };
    const QList<Case> cases = {
        {QStringLiteral("plain Straße \\ 漢字.jpg"), QStringLiteral("plain Straße \\ 漢字.jpg"),
         QStringLiteral("plain Straße \\ 漢字.jpg")},
        {QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\nb\\rc\\td"), QStringLiteral("a\nb\\rc\\td")},
        {QStringLiteral("Warn!\r\nFile\r"), QStringLiteral("Warn!\\r\\nFile\\r"), QStringLiteral("Warn!\r\nFile\\r")},
        {QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("\\x1b[31mred\\x1b[0m"),
         QStringLiteral("\\x1b[31mred\\x1b[0m")},
        {QString(QChar(0x01)) + QChar(0x7F), QStringLiteral("\\x01\\x7f"), QStringLiteral("\\x01\\x7f")},
        // C1 controls (CSI 0x9B starts a sequence on some terminals), separators, a bidi override.
        {QString(QChar(0x9B)) + QChar(0x2028) + QChar(0x202E) + QStringLiteral("gpj.exe"),
         QStringLiteral("\\u009b\\u2028\\u202egpj.exe"), QStringLiteral("\\u009b\\u2028\\u202egpj.exe")},
    };
    for (const Case &c : cases) {
        // Failures are tagged with the expected escaped form, which stays printable even where the
        // raw text would move a terminal's cursor.
        SCOPED_TRACE(c.visible.toStdString());
        EXPECT_EQ(VisibleText(c.text), c.visible);
        EXPECT_EQ(VisibleMessage(c.text), c.message);
    }
}
