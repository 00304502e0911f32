/*
 * Tests TStatistic, which counts keywords over every photo of a TFileSet, hidden photos included.
 * It presents the counts as totals rows, a keyword table, and a table of file groups ordered by
 * keyword count. FormatAverage and StatisticText turn these into the displayed average and the
 * exported text with CR LF line ends. In the outputs checked here, counts of 1000 or more are
 * grouped with a blank, and the average is rounded half up to one decimal with the locale's
 * decimal separator.
 */
#include "core/model/statistic.h"

#include "core/model/fileset.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// One photo per entry, carrying the keywords of its entry.
void Fill(TFileSet &set, const QList<QStringList> &photos)
{
    for (int i = 0; i < photos.size(); ++i) {
        set.Add(QStringLiteral("/p/%1.jpg").arg(i))->KeywordList.AddStrings(photos.at(i));
    }
    set.ArrangeFilter();
}

// Returns prefix0 up to prefix followed by count-1, which gives count distinct keywords.
QStringList Numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list.append(prefix + QString::number(i));
    }
    return list;
}

} // namespace

TEST(Statistic, EmptySetGivesZerosAndNoRows)
{
    TFileSet set;
    TStatistic statistic(set);
    EXPECT_EQ(statistic.FileCount(), 0);
    // With no photos the average is 0 rather than the result of a division by zero, and German
    // writes it "0,0".
    EXPECT_EQ(statistic.AvgKeywordsPerFile(), 0.0);
    EXPECT_EQ(statistic.TotalsRows(QLocale(QLocale::German, QLocale::Germany)),
              (QList<QStringList>{
                  {"Files", "0"}, {"Keywords", "0"}, {"Unique keywords", "0"}, {"Keywords per file", "0,0"}}));
    EXPECT_TRUE(statistic.KeywordRows().isEmpty());
    EXPECT_TRUE(statistic.FileRows().isEmpty());
}

TEST(Statistic, CountsEveryPhotoIgnoringCaseAndKeepsTheFirstSpelling)
{
    TFileSet set;
    QList<QStringList> photos;
    for (int i = 0; i < 5; ++i) {
        photos.append({QStringLiteral("sky")});
    }
    photos.append({QStringLiteral("Sky"), QStringLiteral("apple")});
    photos.append({QStringLiteral("Sky"), QStringLiteral("Beach")});
    Fill(set, photos);
    // Photos the filter hides still count.
    set.FilesAll(6)->InFilter = false;
    set.ArrangeFilter();

    TStatistic statistic(set);
    // Seven photos carry nine keywords: five times sky alone, then Sky with apple and Sky with
    // Beach. So 9 / 7 ≈ 1.29, which is shown as 1.3.
    EXPECT_EQ(statistic.FileCount(), 7);
    EXPECT_EQ(statistic.KeywordCountTotal(), 9);
    EXPECT_EQ(statistic.KeywordCountUnique(), 3);
    EXPECT_DOUBLE_EQ(statistic.AvgKeywordsPerFile(), 9.0 / 7.0);
    // sky is used by all seven photos, keeps the spelling of photo 0 and leads. Beach and apple,
    // used once each, follow.
    EXPECT_EQ(statistic.KeywordList(), (QStringList{"sky", "Beach", "apple"}));
    EXPECT_EQ(statistic.KeywordUsageCount(0), 7);
    EXPECT_EQ(statistic.KeywordUsageCount(1), 1);
    EXPECT_EQ(statistic.TotalsRows().at(3), (QStringList{"Keywords per file", "1.3"}));
}

TEST(Statistic, EqualCountsAreOrderedByExactCodeUnits)
{
    TFileSet set;
    Fill(set, {{"apple", "Zoo", "zebra", "Beach", QString::fromUtf8("Äpfel")}});
    TStatistic statistic(set);
    // With equal counts the order is by code unit: capitals come before lower case, and Ä (U+00C4)
    // comes after every ASCII letter.
    EXPECT_EQ(statistic.KeywordList(), (QStringList{"Beach", "Zoo", "apple", "zebra", QString::fromUtf8("Äpfel")}));
}

TEST(Statistic, GroupsRunFromMostKeywordsToNone)
{
    TFileSet set;
    // Keyword counts of 3, 0, 3 and 12 form three groups, ordered from most keywords to none.
    Fill(set, {Numbered("a", 3), {}, Numbered("b", 3), Numbered("c", 12)});
    TStatistic statistic(set);
    ASSERT_EQ(statistic.GroupCount(), 3);
    // Each row holds the group number, the keywords per file and the number of files: one file
    // with 12, two with 3 and one with 0.
    EXPECT_EQ(statistic.FileRows(), (QList<QStringList>{{"1", "12", "1"}, {"2", "3", "2"}, {"3", "0", "1"}}));
    EXPECT_EQ(statistic.GroupKeywordsInFile(2), 0);
    EXPECT_EQ(statistic.GroupFileCount(1), 2);
}

TEST(Statistic, AverageRoundsHalvesUpWithTheLocaleSeparator)
{
    // 5 / 4 = 1.25 rounds up to 1.3, and 1 / 20 = 0.05 rounds up to 0.1. 19999 / 2000 = 9.9995
    // carries to 10.0. The average is not grouped, so 12345 stays whole, and 0 / 0 gives 0.0.
    const struct
    {
        qint64 total, count;
        const char *english, *german;
    } cases[] = {
        {0, 0, "0.0", "0,0"},          {5, 4, "1.3", "1,3"}, {1, 20, "0.1", "0,1"},
        {2, 3, "0.7", "0,7"},          {1, 3, "0.3", "0,3"}, {12345, 1, "12345.0", "12345,0"},
        {19999, 2000, "10.0", "10,0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatAverage(c.total, c.count, QLocale(QLocale::English, QLocale::UnitedStates)),
                  QString::fromLatin1(c.english));
        EXPECT_EQ(FormatAverage(c.total, c.count, QLocale(QLocale::German, QLocale::Germany)),
                  QString::fromLatin1(c.german));
    }
}

TEST(Statistic, TextLayoutIsExactWithThousandsBlanksUnquoted)
{
    TFileSet set;
    QList<QStringList> photos;
    for (int i = 0; i < 1500; ++i) {
        // The first two photos add "sea, blue", so 1 500 photos hold 1 502 keywords and the
        // average 1502 / 1500 rounds to 1.0. The remaining 1 498 photos fall in the one-keyword
        // group.
        photos.append(i < 2 ? QStringList{"sky", "sea, blue"} : QStringList{"sky"});
    }
    Fill(set, photos);
    TStatistic statistic(set);
    const QString text =
        StatisticText(QStringLiteral("Statistics /photos/"), statistic.TotalsRows(), {"#", "Keyword", "Used Count"},
                      statistic.KeywordRows(), {"#", "Keywords in file", "File Count"}, statistic.FileRows());
    const QString expected = QStringLiteral("Statistics /photos/\r\n"
                                            "\r\n"
                                            "Totals\r\n"
                                            "\r\n"
                                            "Files,1 500\r\n"
                                            "Keywords,1 502\r\n"
                                            "Unique keywords,2\r\n"
                                            "Keywords per file,1.0\r\n"
                                            "\r\n"
                                            "Details\r\n"
                                            "\r\n"
                                            "Keywords\r\n"
                                            "#,Keyword,Used Count\r\n"
                                            "1,sky,1 500\r\n"
                                            "2,sea, blue,2\r\n"
                                            "\r\n"
                                            "Files\r\n"
                                            "#,Keywords in file,File Count\r\n"
                                            "1,2,2\r\n"
                                            "2,1,1 498\r\n");
    // A cell holding a comma, such as "sea, blue", is written without quotes.
    EXPECT_EQ(text, expected);
}

TEST(Statistic, RowNumbersOfTheKeywordTableAreGroupedToo)
{
    TFileSet set;
    Fill(set, {Numbered("k", 1000)});
    TStatistic statistic(set);
    const QList<QStringList> rows = statistic.KeywordRows();
    ASSERT_EQ(rows.size(), 1000);
    // The thousandth row number is grouped as "1 000", while row 999 needs no grouping.
    EXPECT_EQ(rows.last().first(), QStringLiteral("1 000"));
    EXPECT_EQ(rows.at(998).first(), QStringLiteral("999"));
}
