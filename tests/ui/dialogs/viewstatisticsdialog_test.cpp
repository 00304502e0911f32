// The statistics window: its tables, the copied text, and the filter a double-click leaves.
#include "ui/dialogs/viewstatisticsdialog.h"

#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace orvane {
namespace {

// Four files are built: {sky, sea}, {Sky}, none, and {sea, sky}. The filter starts with entries in
// ContainNone and ContainPart, so each test can see whether they are cleared or kept.
class StatisticsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        add({"sky", "sea"});
        // "Sky" and "sky" count as one keyword: the copied totals give 5 keywords, 2 unique, with
        // sky used 3 times.
        add({"Sky"});
        add({});
        add({"sea", "sky"});
        fFileSet.ArrangeFilter();
        fFilter.ContainNone.Add(QStringLiteral("old"));
        fFilter.ContainPart.Add(QStringLiteral("x"));
    }

    void add(const QStringList &keywords)
    {
        // Names follow the count before adding: /p/0.jpg, /p/1.jpg and so on, so the third file
        // added is /p/2.jpg.
        fFileSet.Add(QStringLiteral("/p/%1.jpg").arg(fFileSet.CountAll()))->KeywordList.AddStrings(keywords);
    }

    void doubleClickRow(QTreeWidget *table, int row)
    {
        QTreeWidgetItem *item = table->topLevelItem(row);
        table->setCurrentItem(item);
        const QRect rect = table->visualItemRect(item);
        // An invalid rectangle would mean the row is not laid out in the viewport, and the clicks
        // would land nowhere.
        ASSERT_TRUE(rect.isValid());
        // A double click arrives after the press of its first click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    TFileSet fFileSet;
    TKeywordFilter fFilter;
};

// The copied text uses CRLF line ends. Keywords per file is 5 / 4 = 1.25, shown as 1.3, and the
// Files table groups the files by keyword count: two files with 2, one with 1 and one with 0.
TEST_F(StatisticsWindowTest, ShowsTheTablesAndCopiesThemExactly)
{
    TfmViewStatistics window(fFileSet, QStringLiteral("/photos/Trip/"), fFilter);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Statistics /photos/Trip/"));
    EXPECT_EQ(window.PageControl->currentWidget(), window.LV);
    EXPECT_TRUE(window.LVHead->isHeaderHidden());
    // The count column is right-aligned.
    EXPECT_EQ(window.LV->topLevelItem(0)->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(window.btClose->isDefault(), true);

    window.btCopyToClipboard->click();
    const QString expected = QStringLiteral("Statistics /photos/Trip/\r\n"
                                            "\r\n"
                                            "Totals\r\n"
                                            "\r\n"
                                            "Files,4\r\n"
                                            "Keywords,5\r\n"
                                            "Unique keywords,2\r\n"
                                            "Keywords per file,1.3\r\n"
                                            "\r\n"
                                            "Details\r\n"
                                            "\r\n"
                                            "Keywords\r\n"
                                            "#,Keyword,Used Count\r\n"
                                            "1,sky,3\r\n"
                                            "2,sea,2\r\n"
                                            "\r\n"
                                            "Files\r\n"
                                            "#,Keywords in file,File Count\r\n"
                                            "1,2,2\r\n"
                                            "2,1,1\r\n"
                                            "3,0,1\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(window.ClipboardText(), expected);
}

// With the window 700 wide, the keyword column is 350 in both tables, as is the totals table's
// first column, and each number column is exactly as wide as a sample number in the table's font.
TEST_F(StatisticsWindowTest, ColumnWidthsFollowTheWindowWidth)
{
    TfmViewStatistics window(fFileSet, QStringLiteral("/p/"), fFilter);
    window.show();
    window.resize(700, 500);
    // processEvents lets the resize reach the widgets before the column widths are read.
    QCoreApplication::processEvents();
    const QFontMetrics metrics(window.LV->font());
    for (QTreeWidget *table : {window.LV, window.LV2}) {
        EXPECT_EQ(table->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("9,999,999")));
        EXPECT_EQ(table->columnWidth(1), 350);
        EXPECT_EQ(table->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("9,999,999,999")));
    }
    EXPECT_EQ(window.LVHead->columnWidth(0), 350);
}

// Row 1 is "sea", since rows are ordered by use count (sky 3, sea 2). The double-click replaces
// the whole filter with ContainAll {sea}, empties the other lists, turns off the count filter and
// closes the window; files 0 and 3 then match.
TEST_F(StatisticsWindowTest, DoubleClickOnAKeywordReplacesTheFilter)
{
    TfmViewStatistics window(fFileSet, QStringLiteral("/p/"), fFilter);
    window.show();
    doubleClickRow(window.LV, 1);
    EXPECT_TRUE(window.FilterChanged);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(fFilter.ContainAll.Strings(), QStringList{QStringLiteral("sea")});
    EXPECT_TRUE(fFilter.ContainNone.IsEmpty());
    EXPECT_TRUE(fFilter.ContainPart.IsEmpty());
    EXPECT_FALSE(fFilter.UseCount);

    fFileSet.ApplyFilter(fFilter);
    EXPECT_EQ(fFileSet.CountFiltered(), 2);
}

// Row 2 of the Files table is the group with no keywords, so the filter becomes the count range 0
// to 0, which only the third file added matches.
TEST_F(StatisticsWindowTest, DoubleClickOnAGroupFiltersByThatCount)
{
    TfmViewStatistics window(fFileSet, QStringLiteral("/p/"), fFilter);
    window.show();
    window.PageControl->setCurrentWidget(window.LV2);
    doubleClickRow(window.LV2, 2);
    EXPECT_TRUE(window.FilterChanged);
    EXPECT_TRUE(fFilter.UseCount);
    EXPECT_EQ(fFilter.CountFrom, 0);
    EXPECT_EQ(fFilter.CountTo, 0);
    EXPECT_TRUE(fFilter.ContainAll.IsEmpty());
    EXPECT_TRUE(fFilter.ContainNone.IsEmpty());
    fFileSet.ApplyFilter(fFilter);
    ASSERT_EQ(fFileSet.CountFiltered(), 1);
    EXPECT_EQ(fFileSet.FilesFiltered(0), fFileSet.FilesAll(2));
}

TEST_F(StatisticsWindowTest, CloseEnterAndEscChangeNothing)
{
    const TKeywordFilter before = fFilter;
    // Way 0 clicks Close, way 1 presses Return and way 2 presses Escape; with a row current,
    // Return must close the window without acting on that row as a double-click would.
    for (int way = 0; way < 3; ++way) {
        TfmViewStatistics window(fFileSet, QStringLiteral("/p/"), fFilter);
        window.show();
        window.LV->setFocus();
        window.LV->setCurrentItem(window.LV->topLevelItem(0));
        if (way == 0) {
            window.btClose->click();
        } else {
            QTest::keyClick(window.LV, way == 1 ? Qt::Key_Return : Qt::Key_Escape);
        }
        EXPECT_FALSE(window.isVisible()) << way;
        EXPECT_FALSE(window.FilterChanged) << way;
        EXPECT_EQ(fFilter.ContainNone.Strings(), before.ContainNone.Strings()) << way;
        EXPECT_EQ(fFilter.ContainPart.Strings(), before.ContainPart.Strings()) << way;
    }
}

// After a real click on the second tab, the first row of columns 1 and 2 is scanned for pixels
// that differ from the base colour. Ink that starts past the middle of a column and ends within 16
// pixels of its right edge counts as right-aligned.
TEST_F(StatisticsWindowTest, TheFilesTabLinesItsNumbersUpOnTheRight)
{
    TfmViewStatistics window(fFileSet, QStringLiteral("/photos/Trip/"), fFilter);
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTabBar *tabs = window.PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(window.PageControl->currentWidget(), window.LV2);
    QTreeWidget *table = window.LV2;
    const QImage image = table->viewport()->grab().toImage();
    const QColor base = table->palette().color(QPalette::Base);
    const QRect row = table->visualItemRect(table->topLevelItem(0));
    for (int column : {1, 2}) {
        const int left = table->header()->sectionViewportPosition(column);
        const int width = table->header()->sectionSize(column);
        // Both bounds start inverted so that any ink found narrows them; if none is found,
        // inkRight stays left of the column and the assertion reports the column as empty.
        int inkLeft = left + width;
        int inkRight = left - 1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = left; x < left + width; ++x) {
                if (image.pixelColor(x, y) != base) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        ASSERT_GE(inkRight, left) << "column " << column << " is empty";
        EXPECT_GT(inkLeft, left + width / 2) << column;
        EXPECT_GT(inkRight, left + width - 16) << column;
    }
}

} // namespace
} // namespace orvane
