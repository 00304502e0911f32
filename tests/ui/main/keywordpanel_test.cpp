// The keyword panel: the filter edit over the keyword list, the recent list and the columns.
#include "ui/main/foldersession.h"
#include "ui/main/keywordlistmodel.h"
#include "ui/main/keywordpanel.h"
#include "ui/widgets/keywordlistbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace orvane {
namespace {

// Takes any list that offers itemTexts(), so one EXPECT_EQ can compare the rows shown by the
// keyword list or the recent list with a QStringList.
template <typename List>
QStringList texts(const List *list)
{
    return list->itemTexts();
}

TEST(KeywordPanel, FilterTextKeepsKeywordsContainingItIgnoringCase)
{
    TFolderSession session;
    TKeywordListModel model(&session);
    TKeywordPanel panel;
    panel.setKeywordModel(&model);
    // The keywords are set after the model is attached, so the filter at the next step works on
    // rows that arrived through the model.
    session.setKeywords(TKwStringList(QStringList{"Cat", "cable", "Vacation", "Dog", "CAB"}));
    panel.edFilter->setText(QStringLiteral("ca"));
    // The rows kept are the ones containing "ca" anywhere, such as "Vacation". They are ordered
    // without regard to case: "CAB" comes before "cable" because it is the shorter, and both come
    // before "Cat". "Dog" is dropped.
    EXPECT_EQ(texts(panel.ListBoxKeywords), (QStringList{"CAB", "cable", "Cat", "Vacation"}));

    // An empty filter hides nothing, so all five keywords show again.
    panel.edFilter->setText(QString());
    EXPECT_EQ(panel.ListBoxKeywords->count(), 5);

    // Full Unicode upper-casing: "ß" matches "SS"; no trimming of the filter text.
    session.setKeywords(TKwStringList(QStringList{"Straße", "Strasse", "Rose"}));
    // Upper-cased, both "Straße" and "Strasse" read "STRASSE", so "STRASS" matches both.
    panel.edFilter->setText(QStringLiteral("STRASS"));
    EXPECT_EQ(texts(panel.ListBoxKeywords), (QStringList{"Strasse", "Straße"}));
    // The leading space stays in the filter text, and "ROSE" has no space before it.
    panel.edFilter->setText(QStringLiteral(" rose"));
    EXPECT_TRUE(texts(panel.ListBoxKeywords).isEmpty());
}

// The list follows every change of the session's list row by row: rows that stay keep their
// selection, a respelt keyword shows its new spelling, and the filter applies to rows that arrive.
TEST(KeywordPanel, KeywordListFollowsTheSessionAndKeepsTheSelection)
{
    TFolderSession session;
    TKeywordListModel model(&session);
    TKeywordPanel panel;
    panel.setKeywordModel(&model);
    TKeywordListView *list = panel.ListBoxKeywords;
    session.setKeywords(TKwStringList(QStringList{"beach", "dog", "sea"}));
    // The selection is made before the session changes, so the checks that follow show what a
    // change does to it.
    list->selectKeywords({"dog", "sea"});

    // The new rows merge into the sorted order ("Apple" first, "zoo" last) and do not disturb the
    // rows already selected.
    session.addKeywords(TKwStringList(QStringList{"cat", "zoo", "Apple"}));
    EXPECT_EQ(texts(list), (QStringList{"Apple", "beach", "cat", "dog", "sea", "zoo"}));
    EXPECT_EQ(list->selectedTexts(), (QStringList{"dog", "sea"}));

    // "SEA" removes "sea", so removal matches without regard to case. putKeyword then respells
    // "dog" as "DOG".
    session.removeKeywords({"beach", "SEA"});
    session.putKeyword(QStringLiteral("DOG"));
    EXPECT_EQ(texts(list), (QStringList{"Apple", "cat", "DOG", "zoo"}));
    // "sea" is gone, and the respelt "DOG" row is not reported as selected either.
    EXPECT_TRUE(list->selectedTexts().isEmpty());

    // With "o", only "DOG" and "zoo" stay; "Apple" and "cat" hide.
    panel.edFilter->setText(QStringLiteral("o"));
    EXPECT_EQ(texts(list), (QStringList{"DOG", "zoo"}));
    // Of the arriving rows, "owl" passes the filter and "yak" does not.
    session.addKeywords(TKwStringList(QStringList{"owl", "yak"}));
    EXPECT_EQ(texts(list), (QStringList{"DOG", "owl", "zoo"}));
    // A keyword kept visible shows despite the filter until the filter text changes.
    panel.keepKeywordVisible(QStringLiteral("yak"));
    EXPECT_EQ(texts(list), (QStringList{"DOG", "owl", "yak", "zoo"}));
    // Changing the text ends the exception for "yak". "ow" also drops "DOG" and "zoo".
    panel.edFilter->setText(QStringLiteral("ow"));
    EXPECT_EQ(texts(list), (QStringList{"owl"}));

    // A whole new list is taken at once.
    QStringList many;
    // Zero-padding to three digits ("k007", "k042") makes string order match numeric order, so the
    // sorted list can be compared with `many` as built.
    for (int i = 0; i < 100; ++i) {
        many.append(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    session.setKeywords(TKwStringList(many));
    // Clearing the filter is needed because "ow" would hide every "k" name.
    panel.edFilter->clear();
    EXPECT_EQ(texts(list), many);
    session.setKeywords(TKwStringList());
    EXPECT_EQ(list->count(), 0);
}

TEST(KeywordPanel, EscapeAndTheXButtonClearTheFilterAndRefill)
{
    TKeywordPanel panel;
    int refills = 0;
    // Counts the filterTextChanged signals. Each change of the text should give exactly one.
    QObject::connect(&panel, &TKeywordPanel::filterTextChanged, [&] { ++refills; });
    panel.edFilter->setText(QStringLiteral("ab"));
    EXPECT_EQ(refills, 1);
    QTest::keyClick(panel.edFilter, Qt::Key_Escape);
    EXPECT_TRUE(panel.edFilter->text().isEmpty());
    // Escape empties the edit and gives the second signal.
    EXPECT_EQ(refills, 2);
    panel.edFilter->setText(QStringLiteral("cd"));
    panel.btContainsClear->click();
    EXPECT_TRUE(panel.edFilter->text().isEmpty());
    // Four signals: setting "cd" gave the third and the clear button gave the fourth.
    EXPECT_EQ(refills, 4);
}

TEST(KeywordPanel, TypedLetterReplacesTheFilterText)
{
    TKeywordPanel panel;
    panel.edFilter->setText(QStringLiteral("old"));
    // The typed letter replaces the whole text, not just the end of "old".
    panel.takeTypedFilterText(QStringLiteral("b"));
    EXPECT_EQ(panel.edFilter->text(), QStringLiteral("b"));
    // The cursor ends after the single letter, so further typing appends to it.
    EXPECT_EQ(panel.edFilter->cursorPosition(), 1);
}

TEST(KeywordPanel, NewRecentKeywordRanksAboveEveryOldOneAtTheCut)
{
    TKeywordPanel panel;
    panel.UpdateRecentList({"a", "b"}, 2); // both new: count 1
    EXPECT_EQ(panel.recentCount("a"), 1);
    EXPECT_EQ(panel.recentCount("b"), 1);
    // With room for two entries, "c" gets a count above the old 1s and survives the cut. Only one
    // of "a" and "b" stays.
    panel.UpdateRecentList({"c"}, 2);
    EXPECT_EQ(panel.recentCount("c"), 2);
    const QStringList shown = texts(panel.ListBoxRecent);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), QStringLiteral("c"));
    // Both old entries had count 1, so the test accepts either one as the survivor. The shown list
    // is alphabetical, which puts "c" last.
    EXPECT_TRUE(shown.first() == QStringLiteral("a") || shown.first() == QStringLiteral("b"));
}

TEST(KeywordPanel, UsedRecentKeywordsClimbAndTheListStaysAlphabeticalWithItsSelection)
{
    TKeywordPanel panel;
    panel.UpdateRecentList({"zebra", "Apple", "mango"}, 10);
    // The list is alphabetical ("Apple", "mango", "zebra"), so row 2 is zebra.
    panel.ListBoxRecent->item(2)->setSelected(true); // zebra
    // Matched without regard to case; the dropped spelling is kept.
    panel.UpdateRecentList({"APPLE", "kiwi"}, 10);
    // "APPLE" matched "Apple" and raised its count from 1 to 2. The new "kiwi" also starts at 2,
    // above "mango"'s 1.
    EXPECT_EQ(panel.recentCount("apple"), 2);
    EXPECT_EQ(panel.recentCount("kiwi"), 2);
    EXPECT_EQ(panel.recentCount("mango"), 1);
    // "Apple" is now shown as "APPLE", and "kiwi" has slotted into alphabetical place. The zebra
    // selection survives the rebuild.
    EXPECT_EQ(texts(panel.ListBoxRecent), (QStringList{"APPLE", "kiwi", "mango", "zebra"}));
    EXPECT_EQ(panel.ListBoxRecent->selectedTexts(), QStringList{"zebra"});

    // With room for two, apple (3) and kiwi (2) are kept, and mango and zebra (1 each) are cut.
    // The spelling becomes "apple".
    panel.UpdateRecentList({"apple"}, 2);
    EXPECT_EQ(panel.recentCount("apple"), 3);
    EXPECT_EQ(texts(panel.ListBoxRecent), (QStringList{"apple", "kiwi"}));

    // Clearing resets the counts, so the next new keyword starts again at 1.
    panel.clearRecentList();
    panel.UpdateRecentList({"x"}, 5);
    EXPECT_EQ(panel.recentCount("x"), 1);
}

TEST(KeywordPanel, ColumnChoiceGivesBothListsThatManyColumns)
{
    TKeywordPanel panel;
    // Gives the lists a definite width to lay their columns out in.
    panel.resize(240, 400);
    panel.cbColumnCount->setCurrentIndex(0);
    EXPECT_EQ(panel.ListBoxKeywords->columnCount(), 0);
    EXPECT_FALSE(panel.ListBoxKeywords->isWrapping());
    // Choosing index 1 sets two columns on both lists. They then wrap, filling top to bottom
    // before moving to the next column.
    panel.cbColumnCount->setCurrentIndex(1);
    EXPECT_EQ(panel.ListBoxKeywords->columnCount(), 2);
    EXPECT_EQ(panel.ListBoxRecent->columnCount(), 2);
    EXPECT_TRUE(panel.ListBoxKeywords->isWrapping());
    EXPECT_EQ(panel.ListBoxKeywords->flow(), QListView::TopToBottom);
}

} // namespace
} // namespace orvane
