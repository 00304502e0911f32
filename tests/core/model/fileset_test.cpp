/*
 * Tests for TFileSet, which keeps every loaded photo in load order (FilesAll) and, after
 * ArrangeFilter, the photos whose InFilter flag is set (FilesFiltered). The tests set InFilter or
 * Selected by hand and then call ArrangeFilter so the filtered list reflects the change. Selection
 * counts, single-selection look-ups and selected-only keyword unions consider shown photos only,
 * while SelectSingle and ClearSelection also clear flags on hidden photos. Each selection
 * operation is checked to call the handler once, and not at all when no flag changed.
 */
#include "core/model/fileset.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orvane;

namespace {
// Adds count photos named /p/0.jpg, /p/1.jpg and so on, then arranges them so that all of them are
// shown.
void Fill(TFileSet &set, int count)
{
    for (int i = 0; i < count; ++i) {
        set.Add(QStringLiteral("/p/%1.jpg").arg(i));
    }
    set.ArrangeFilter();
}
} // namespace

TEST(FileSet, SelectionCountsOnlyShownPhotos)
{
    TFileSet set;
    for (int i = 0; i < 4; ++i) {
        set.Add(QStringLiteral("/p/%1.jpg").arg(i));
    }
    // Photo 1 is hidden, so SelectAll skips it and SelectedCount counts the other three.
    set.FilesAll(1)->InFilter = false;
    set.ArrangeFilter();

    set.SelectAll();
    EXPECT_FALSE(set.FilesAll(1)->Selected);
    EXPECT_EQ(set.SelectedCount(), 3);

    set.FilesAll(1)->Selected = true;
    // SelectSingle also clears the flag of the hidden photo 1, not only the flags of shown photos.
    set.SelectSingle(set.FilesAll(2));
    EXPECT_FALSE(set.FilesAll(1)->Selected);
    EXPECT_EQ(set.GetIfSingleSelected(), set.FilesAll(2));

    // A selected photo outside the filter keeps its flag but does not count.
    set.FilesAll(1)->Selected = true;
    EXPECT_EQ(set.SelectedCount(), 1);
    EXPECT_EQ(set.GetIfSingleSelected(), set.FilesAll(2));
    // Photos 2 and 3 are now both shown and selected, so there is no single selection.
    set.FilesAll(3)->Selected = true;
    EXPECT_EQ(set.GetIfSingleSelected(), nullptr);
    set.ClearSelection();
    EXPECT_EQ(set.GetIfSingleSelected(), nullptr);
    // ClearSelection reaches the hidden photo 1 as well.
    EXPECT_FALSE(set.FilesAll(1)->Selected);
}

TEST(FileSet, KeywordUnionKeepsTheFirstSpellingInLoadOrder)
{
    TFileSet set;
    set.Add(QStringLiteral("/p/1.jpg"))->KeywordList.Add(QStringLiteral("Tree"));
    TFileInfo *second = set.Add(QStringLiteral("/p/2.jpg"));
    second->KeywordList.AddStrings(QStringList{QStringLiteral("tree"), QStringLiteral("Sky")});
    set.ArrangeFilter();

    // Photo 1 brings "Tree" before photo 2 brings "tree", so the union spells it "Tree"; entries
    // come back in collation order, Sky before Tree.
    EXPECT_EQ(set.GetKeywordsList(ksAll).Strings(), (QStringList{QStringLiteral("Sky"), QStringLiteral("Tree")}));
    second->Selected = true;
    // Limited to the selected photo 2, its own spelling "tree" is used.
    EXPECT_EQ(set.GetKeywordsList(ksSelectedOnly).Strings(),
              (QStringList{QStringLiteral("Sky"), QStringLiteral("tree")}));
    second->InFilter = false;
    set.ArrangeFilter();
    // Once photo 2 is hidden, its Selected flag no longer counts, so the selected-only union is
    // empty.
    EXPECT_TRUE(set.GetKeywordsList(ksSelectedOnly).IsEmpty());
}

TEST(FileSet, ArrangeFilterNumbersShownPhotosAndLeavesOthers)
{
    TFileSet set;
    Fill(set, 5);
    // Photos 0, 2 and 3 are hidden, which leaves photos 1 and 4 shown with Numbers 1 and 2.
    for (int i : {0, 2, 3}) {
        set.FilesAll(i)->InFilter = false;
    }
    set.ArrangeFilter();
    ASSERT_EQ(set.CountFiltered(), 2);
    EXPECT_EQ(set.FilesFiltered(0), set.FilesAll(1));
    EXPECT_EQ(set.FilesAll(1)->Number, 1);
    EXPECT_EQ(set.FilesAll(4)->Number, 2);
    // Hidden photos 2 and 3 still carry 3 and 4, the positions Fill's arrangement of five shown
    // photos gave them.
    EXPECT_EQ(set.FilesAll(2)->Number, 3);
    EXPECT_EQ(set.FilesAll(3)->Number, 4);
}

TEST(FileSet, RemoveRecordDropsItFromBothLists)
{
    TFileSet set;
    Fill(set, 3);
    // Removing the middle photo moves /p/2.jpg down to index 1.
    set.RemoveRecord(set.FilesAll(1));
    EXPECT_EQ(set.CountAll(), 2);
    EXPECT_EQ(set.CountFiltered(), 2);
    EXPECT_EQ(set.FilesAll(1)->JpgFullName, QStringLiteral("/p/2.jpg"));
    set.Clear();
    EXPECT_EQ(set.CountAll(), 0);
    EXPECT_EQ(set.CountFiltered(), 0);
}

TEST(FileSet, SelectionOperationsTellOnceAndOnlyWhenAFlagChanged)
{
    // Four photos, the second hidden, the first selected before each step.
    struct Case
    {
        const char *what;
        std::function<void(TFileSet &)> step;
        int told;
    };
    // told is the expected number of handler calls. SelectAll changes two flags (photos 2 and 3)
    // yet counts 1. SelectRange(0, 2) runs over filtered indices 0 to 2, which are photos 0, 2 and
    // 3.
    const std::vector<Case> cases = {
        {"select all", [](TFileSet &s) { s.SelectAll(); }, 1},
        {"select the selected one alone", [](TFileSet &s) { s.SelectSingle(s.FilesAll(0)); }, 0},
        {"select another alone", [](TFileSet &s) { s.SelectSingle(s.FilesAll(2)); }, 1},
        {"clear", [](TFileSet &s) { s.ClearSelection(); }, 1},
        {"select a selected one", [](TFileSet &s) { s.SetSelected(s.FilesAll(0), true); }, 0},
        {"unselect it", [](TFileSet &s) { s.SetSelected(s.FilesAll(0), false); }, 1},
        {"range over the shown photos", [](TFileSet &s) { s.SelectRange(0, 2); }, 1},
        {"range of the one already selected", [](TFileSet &s) { s.SelectRange(0, 0); }, 0},
    };
    for (const Case &c : cases) {
        TFileSet set;
        Fill(set, 4);
        set.FilesAll(1)->InFilter = false;
        set.ArrangeFilter();
        set.FilesAll(0)->Selected = true;
        int told = 0;
        // The handler is installed after the set-up, so the flags set above raise nothing and only
        // c.step is counted.
        set.SetSelectionChangedHandler([&told] { ++told; });
        c.step(set);
        EXPECT_EQ(told, c.told) << c.what;
    }

    // A range covers shown photos only: the hidden one keeps its flag.
    TFileSet set;
    Fill(set, 4);
    set.FilesAll(1)->Selected = true;
    set.FilesAll(1)->InFilter = false;
    set.ArrangeFilter();
    // With photo 1 hidden, filtered indices 1 and 2 are photos 2 and 3. SelectedCount is 2 because
    // the hidden photo's flag is not counted.
    set.SelectRange(1, 2);
    EXPECT_TRUE(set.FilesAll(1)->Selected);
    EXPECT_FALSE(set.FilesAll(0)->Selected);
    EXPECT_TRUE(set.FilesAll(2)->Selected);
    EXPECT_TRUE(set.FilesAll(3)->Selected);
    EXPECT_EQ(set.SelectedCount(), 2);
}
