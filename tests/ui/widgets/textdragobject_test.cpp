// The keyword drag payload: its header, its mime data and the size limits of its drag image.
#include "ui/widgets/textdragobject.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace orvane {
namespace {

TEST(TextDragObject, HeaderNamesTheTargetCountFromTwoSelectedPhotos)
{
    // For 0 and 1 the header is a single space; for 3 it names the count.
    EXPECT_EQ(TTextDragObject::HeaderFor(0), QStringLiteral(" "));
    EXPECT_EQ(TTextDragObject::HeaderFor(1), QStringLiteral(" "));
    EXPECT_EQ(TTextDragObject::HeaderFor(3), QStringLiteral("Drop into (3) files"));
}

TEST(TextDragObject, CarriesTheKeywordsAsItsOwnFormatAndAsText)
{
    TTextDragObject payload(nullptr);
    // The keywords are set as Zürich, Salt & Pepper, cat and come back as cat, Salt & Pepper,
    // Zürich. The text form joins them with newlines.
    payload.setKeywords({QStringLiteral("Zürich"), QStringLiteral("Salt & Pepper"), QStringLiteral("cat")});
    EXPECT_TRUE(TTextDragObject::hasKeywords(&payload));
    const QStringList expected{"cat", "Salt & Pepper", "Zürich"};
    EXPECT_EQ(TTextDragObject::keywordsFrom(&payload), expected);
    EXPECT_EQ(payload.text(), expected.join(QLatin1Char('\n')));

    // The same format from elsewhere (another window of ours) is read from the bytes.
    QMimeData foreign;
    // UTF-8, newline-joined bytes under KeywordsMimeType parse to the same list, even without a
    // TTextDragObject behind them.
    foreign.setData(QString::fromLatin1(KeywordsMimeType), expected.join(QLatin1Char('\n')).toUtf8());
    EXPECT_EQ(TTextDragObject::keywordsFrom(&foreign), expected);

    // Plain text alone does not count as keywords.
    QMimeData plain;
    plain.setText(QStringLiteral("cat"));
    EXPECT_FALSE(TTextDragObject::hasKeywords(&plain));
    EXPECT_TRUE(TTextDragObject::keywordsFrom(&plain).isEmpty());
}

TEST(TextDragObject, DragImageNeverExceedsHalfTheScreenWideOrThreeQuartersHigh)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TTextDragObject many(nullptr);
    // A 12-file header plus 500 long keywords would overflow any screen. The image must be clamped
    // to half the screen width and three quarters of its height, and a second call must return the
    // same cached pixmap.
    many.HeaderText = TTextDragObject::HeaderFor(12);
    QStringList keywords;
    for (int i = 0; i < 500; ++i) {
        keywords.append(QStringLiteral("A rather long keyword number %1 that keeps going on and on").arg(i));
    }
    many.setKeywords(keywords);
    const QPixmap image = many.dragImage();
    EXPECT_LE(image.width(), qRound(screen.width() * 0.5));
    EXPECT_LE(image.height(), qRound(screen.height() * 0.75));
    EXPECT_EQ(many.dragImage().cacheKey(), image.cacheKey()); // built once

    TTextDragObject few(nullptr);
    few.HeaderText = QStringLiteral(" ");
    few.setKeywords({QStringLiteral("a")});
    const QPixmap small = few.dragImage();
    EXPECT_GT(small.width(), 0);
    EXPECT_LT(small.height(), image.height());
    // For the small image both hot-spot coordinates are negative.
    EXPECT_LT(few.dragHotSpot().x(), 0);
    EXPECT_LT(few.dragHotSpot().y(), 0);
}

TEST(TextDragObject, SecondDragWhileOneIsActiveAndDragsFromEmptyListsAreRefused)
{
    // A drag flag left set makes a new drag refuse. After a reset, a drag of no keywords is
    // refused too, and it leaves the state idle with DragOverCol at -1.
    ResetKeywordDragState();
    KeywordDragState().KeywordDragActive = true;
    EXPECT_FALSE(ExecKeywordDrag(nullptr, 3, {QStringLiteral("a")}, 0));
    ResetKeywordDragState();
    EXPECT_FALSE(ExecKeywordDrag(nullptr, 0, {}, 0));
    EXPECT_FALSE(KeywordDragState().KeywordDragActive);
    EXPECT_EQ(KeywordDragState().DragOverCol, -1);
}

} // namespace
} // namespace orvane
