/*
 * Tests TKeywordFilter, whose Passes judges a photo's keyword list against the ContainAll,
 * ContainSome, ContainNone and ContainPart lists and an optional keyword-count range. It also
 * tests TFileSet's filtering with such a filter. A table gives each row a fresh filter, configured
 * by that row's setUp function, together with the expected outcome. Further tests check what
 * ClearFilter resets, what IsFilterEmpty considers, and that ApplyFilter replaces a narrowing made
 * by ApplyFilterBySelected and renumbers the shown photos from 1.
 */
#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {
TKwStringList Kw(const QStringList &words)
{
    return TKwStringList(words);
}

struct FilterCase
{
    const char *name;
    // A plain function pointer, so each row's set-up is written as a capture-free lambda.
    void (*setUp)(TKeywordFilter &);
    QStringList keywords;
    bool passes;
};
} // namespace

TEST(KeywordFilter, CriteriaTable)
{
    // With x in both the some and none lists no photo passes: a photo holding x is excluded by the
    // none list, and one without x lacks a some keyword. Parts match inside a single keyword with
    // case ignored, never across two keywords. With UseCount set, 0..0 admits only a photo without
    // keywords, a start above the end admits nothing, and bounds left untouched reject even an
    // empty list.
    const FilterCase cases[] = {
        {"empty passes everything", [](TKeywordFilter &) {}, {"x"}, true},
        {"all present ignoring case",
         [](TKeywordFilter &f) {
             f.ContainAll.AddStrings(QStringList{"a", "b"});
         },
         {"A", "b", "c"},
         true},
        {"all with one missing",
         [](TKeywordFilter &f) {
             f.ContainAll.AddStrings(QStringList{"a", "b"});
         },
         {"a", "c"},
         false},
        {"some and none both x",
         [](TKeywordFilter &f) {
             f.ContainSome.Add("x");
             f.ContainNone.Add("x");
         },
         {"x"},
         false},
        {"some and none both x, photo without x",
         [](TKeywordFilter &f) {
             f.ContainSome.Add("x");
             f.ContainNone.Add("x");
         },
         {"y"},
         false},
        {"part inside a keyword", [](TKeywordFilter &f) { f.ContainPart.Add("ee"); }, {"Tree"}, true},
        {"part upper case keyword", [](TKeywordFilter &f) { f.ContainPart.Add("ee"); }, {"BEER"}, true},
        {"part spanning two keywords", [](TKeywordFilter &f) { f.ContainPart.Add("ab"); }, {"a", "b"}, false},
        {"count 0..0 without keywords",
         [](TKeywordFilter &f) {
             f.UseCount = true;
             f.CountFrom = 0;
             f.CountTo = 0;
         },
         {},
         true},
        {"count 0..0 with a keyword",
         [](TKeywordFilter &f) {
             f.UseCount = true;
             f.CountFrom = 0;
             f.CountTo = 0;
         },
         {"a"},
         false},
        {"count from above to",
         [](TKeywordFilter &f) {
             f.UseCount = true;
             f.CountFrom = 3;
             f.CountTo = 1;
         },
         {"a", "b"},
         false},
        {"cleared bounds", [](TKeywordFilter &f) { f.UseCount = true; }, {}, false},
    };
    for (const FilterCase &c : cases) {
        TKeywordFilter filter;
        c.setUp(filter);
        // The row name labels a failing expectation.
        EXPECT_EQ(filter.Passes(Kw(c.keywords)), c.passes) << c.name;
    }
}

TEST(KeywordFilter, ClearFilterEmptiesEverythingAndIsFilterEmptyIgnoresCascade)
{
    TKeywordFilter filter;
    filter.ContainAll.Add(QStringLiteral("a"));
    filter.ContainCascade.append(QStringLiteral("a"));
    filter.UseCount = true;
    filter.CountFrom = 1;
    EXPECT_FALSE(filter.IsFilterEmpty());
    filter.ClearFilter();
    EXPECT_TRUE(filter.IsFilterEmpty());
    EXPECT_TRUE(filter.ContainCascade.isEmpty());
    EXPECT_EQ(filter.CountFrom, -1);
    // ContainCascade is not a criterion: a left-over entry leaves the filter empty, while UseCount
    // alone makes it non-empty.
    filter.ContainCascade.append(QStringLiteral("left over"));
    EXPECT_TRUE(filter.IsFilterEmpty());
    filter.UseCount = true;
    EXPECT_FALSE(filter.IsFilterEmpty());
}

TEST(KeywordFilter, SelectionNarrowingIsForgottenByTheNextApply)
{
    TFileSet set;
    for (int i = 0; i < 10; ++i) {
        set.Add(QStringLiteral("/p/%1.jpg").arg(i))
            ->KeywordList.Add(i % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
    }
    set.ClearFilter();
    set.FilesAll(3)->Selected = true;
    set.FilesAll(8)->Selected = true;
    // Only photos 3 and 8 remain shown, in load order, so photo 8 comes second and is numbered 2.
    set.ApplyFilterBySelected();
    ASSERT_EQ(set.CountFiltered(), 2);
    EXPECT_EQ(set.FilesFiltered(1), set.FilesAll(8));
    EXPECT_EQ(set.FilesAll(8)->Number, 2);

    TKeywordFilter filter;
    filter.ContainAll.Add(QStringLiteral("ODD"));
    // Matching "ODD" with case ignored gives photos 1, 3, 5, 7 and 9. That is five photos, not the
    // two left by the selection, so the earlier narrowing is dropped.
    set.ApplyFilter(filter);
    EXPECT_EQ(set.CountFiltered(), 5);
    for (int i = 0; i < set.CountFiltered(); ++i) {
        // The shown photos are renumbered from 1 to 5.
        EXPECT_EQ(set.FilesFiltered(i)->Number, i + 1);
    }
    set.ClearFilter();
    EXPECT_EQ(set.CountFiltered(), 10);
}
