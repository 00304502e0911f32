/*
 * Tests TKwStringList, a keyword list that stays sorted by CompareKeywords and holds each keyword
 * once with case ignored, keeping the spelling that arrived first. Add returns the index of the
 * new or already present entry, and IndexOf finds an entry in any case. AddStrings, DeleteString,
 * DeleteStrings, ContainsStrings, MatchingStrings and Text all work on the sorted entries. The
 * last test checks that adding a batch with AddStrings ends with the same entries as adding each
 * string alone.
 */
#include "core/model/keywordtext.h"
#include "core/model/kwstringlist.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {
QStringList Entries(const TKwStringList &list)
{
    return list.Strings();
}
} // namespace

TEST(KwStringList, KeepsFirstSpellingAndIgnoresCaseDuplicates)
{
    TKwStringList list;
    EXPECT_EQ(list.Add(QStringLiteral("Sky")), 0);
    // A case variant returns the index of the existing entry, 0, and adds nothing.
    EXPECT_EQ(list.Add(QStringLiteral("sky")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("SKY")), 0);
    EXPECT_EQ(Entries(list), QStringList{QStringLiteral("Sky")});
}

TEST(KwStringList, OrdersByCollationNotByCodePoint)
{
    TKwStringList list(QStringList{QStringLiteral("cherry"), QStringLiteral("Banana"), QStringLiteral("apple")});
    EXPECT_EQ(Entries(list),
              (QStringList{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry")}));
    // Accented letters sort beside their base letter, not after "z".
    list.Add(QStringLiteral("zebra"));
    // The order is now Äpfel, apple, Banana, cherry, zebra. Ä sorts with a, and f before p puts
    // Äpfel first, which leaves zebra last at index 4.
    list.Add(QStringLiteral("Äpfel"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("äPFEL")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Zebra")), 4);
}

TEST(KwStringList, OnlyCaseIsIgnored)
{
    TKwStringList list;
    // A leading blank, an accent, a hyphen, a control character and a full-width letter each make
    // a distinct keyword, so all eight stay.
    list.AddStrings(QStringList{QStringLiteral("tree"), QStringLiteral(" tree"), QStringLiteral("café"),
                                QStringLiteral("cafe"), QStringLiteral("a-b"), QStringLiteral("ab"),
                                QStringLiteral("a\u0001b"), QStringLiteral("Ａb")});
    EXPECT_EQ(list.Count(), 8);
    for (const QString &s : list) {
        EXPECT_GE(list.IndexOf(s), 0) << s.toStdString();
    }
}

TEST(KwStringList, StaysSortedUnderRandomInsertions)
{
    TKwStringList list;
    // "ELM" and "ash" repeat "elm" and "Ash" with case ignored and are dropped, leaving 10
    // entries. "öak" and "Ölbaum" stay, because accents are not ignored.
    const QStringList words{"Oak", "elm", "Ash", "birch", "ELM", "willow", "Maple", "ash", "Ölbaum", "öak", "1", "_x"};
    for (const QString &w : words) {
        list.Add(w);
    }
    for (int i = 1; i < list.Count(); ++i) {
        // Each entry compares strictly less than the next, so the list is sorted and has no
        // duplicates.
        EXPECT_LT(CompareKeywords(list[i - 1], list[i]), 0) << list[i - 1].toStdString();
        EXPECT_EQ(list.IndexOf(list[i]), i);
    }
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.IndexOf(QStringLiteral("elm")), list.IndexOf(QStringLiteral("ELM")));
    // The first spelling, "elm", is the one kept.
    EXPECT_EQ(list[list.IndexOf(QStringLiteral("ELM"))], QStringLiteral("elm"));
}

TEST(KwStringList, DeleteAndContains)
{
    TKwStringList list(QStringList{QStringLiteral("tree"), QStringLiteral("sky")});
    list.DeleteString(QStringLiteral("TREE"));
    EXPECT_EQ(Entries(list), QStringList{QStringLiteral("sky")});
    // Deleting an absent keyword changes nothing.
    list.DeleteString(QStringLiteral("absent"));
    EXPECT_EQ(list.Count(), 1);

    list.AddStrings(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    // An empty query gives false, both on a filled list and on an empty one.
    EXPECT_FALSE(list.ContainsStrings(QStringList{}));
    EXPECT_FALSE(TKwStringList().ContainsStrings(QStringList{}));
    EXPECT_TRUE(list.ContainsStrings(QStringList{QStringLiteral("A"), QStringLiteral("SKY")}));
    EXPECT_FALSE(list.ContainsStrings(QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    EXPECT_EQ(list.MatchingStrings(QStringList{}), 0);
    // Each query entry that is found counts, so "a" and "A" count twice and the absent "c" does
    // not count.
    EXPECT_EQ(list.MatchingStrings(QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("c")}), 2);

    list.DeleteStrings(QStringList{QStringLiteral("b"), QStringLiteral("SKY")});
    EXPECT_EQ(Entries(list), QStringList{QStringLiteral("a")});
}

TEST(KwStringList, TextEndsEveryLineWithCrLf)
{
    TKwStringList list(QStringList{QStringLiteral("b"), QStringLiteral("a")});
    // Entries come out sorted, each followed by CR LF, the last one included.
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(TKwStringList().Text(), QString());
}

TEST(KwStringList, ManyStringsAtOnceGiveWhatAddingThemOneByOneGives)
{
    // Enough strings for the sorted merge, with case variants inside the batch and against entries
    // already present, so that which spelling survives is tested as well as the order.
    const QStringList stems{"Oak", "elm", "Ash", "birch", "willow", "Maple", "Ölbaum", "café", "cafe", " tree", "tree"};
    QStringList batch;
    for (int i = 0; i < 200; ++i) {
        // Because 7 and 11 share no factor, i*7 mod 11 runs through every stem. The suffix i mod
        // 13 repeats stem and suffix every 143 steps, and the i mod 3 choice of upper, lower or
        // unchanged case then turns these repeats into case variants within the batch.
        QString word = stems.at((i * 7) % stems.size()) + QString::number(i % 13);
        if (i % 3 == 1) {
            word = word.toUpper();
        } else if (i % 3 == 2) {
            word = word.toLower();
        }
        batch.append(word);
    }
    const struct
    {
        const char *name;
        QStringList before;
    } cases[] = {{"into an empty list", {}},
                 {"into a list holding some spellings already", {"OAK0", "ash5", "Zebra", "0", "Birch3"}}};
    for (const auto &c : cases) {
        TKwStringList oneByOne;
        TKwStringList atOnce;
        for (const QString &s : c.before) {
            oneByOne.Add(s);
            atOnce.Add(s);
        }
        for (const QString &s : batch) {
            oneByOne.Add(s);
        }
        atOnce.AddStrings(batch);
        EXPECT_EQ(atOnce.Strings(), oneByOne.Strings()) << c.name;
    }
}
