// Control characters of outside text shown as escapes.
#include "core/model/visibletext.h"

namespace orvane {

namespace {

// Covers the embeddings and overrides U+202A–U+202E, the isolates U+2066–U+2069, and the
// left-to-right, right-to-left and Arabic letter marks.
bool IsBidiControl(char16_t u)
{
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}

// Works one UTF-16 unit at a time. With keepLineFeeds set, LF stays, and CR stays only when an LF
// follows it: "a\r\nb" keeps its line end, while a lone CR still becomes "\r".
QString Escaped(const QString &text, bool keepLineFeeds)
{
    QString visible;
    visible.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (keepLineFeeds && (u == u'\n' || (u == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n'))) {
            visible += c;
        } else if (u == u'\n') {
            visible += QStringLiteral("\\n");
        } else if (u == u'\r') {
            visible += QStringLiteral("\\r");
        } else if (u == u'\t') {
            visible += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7F) {
            // Written with two hex digits: ESC becomes "\x1b".
            visible += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        } else if ((u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || IsBidiControl(u)) {
            visible += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            visible += c;
        }
    }
    return visible;
}

} // namespace

QString VisibleText(const QString &text)
{
    return Escaped(text, false);
}

QString VisibleMessage(const QString &text)
{
    return Escaped(text, true);
}

} // namespace orvane
