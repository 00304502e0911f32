// The cascade filter: levels and their limits, picking, per-level text filters, the information
// line, restoring a remembered chain, and what OK and Esc do to the filter.
#include "ui/dialogs/cascadefilterdialog.h"

#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"
#include "core/settings/settings.h"
#include "support/testfolders.h"
#include "ui/dialogs/cascade.h"
#include "ui/widgets/placeformonscreen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace orvane {
namespace {

// Twenty-four photos with overlapping keywords give fixed counts to check: Sky 12, Sky+Sea 8,
// Sky+Boat 4, Sky+Sea+Hidden 2, Tree 5 (8..11 and 20), Moon 1. Photos 13..19 and 21..23 carry no
// keyword.
class CascadeFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Sky on photos 0..11 (12 photos); Sea on 0..7; Boat on 0..3; Tree on 8..11 and 20;
        // Moon on photo 12 only; Hidden is carried by one photo the current filter hides.
        for (int i = 0; i < 24; ++i) {
            QStringList keywords;
            if (i < 12) {
                keywords << QStringLiteral("Sky");
            }
            if (i < 8) {
                keywords << QStringLiteral("Sea");
            }
            if (i < 4) {
                keywords << QStringLiteral("Boat");
            }
            if ((i >= 8 && i < 12) || i == 20) {
                keywords << QStringLiteral("Tree");
            }
            if (i == 12) {
                keywords << QStringLiteral("Moon");
            }
            // Photos 2 and 3 are also Sky, Sea and Boat photos, so after Sky, Sea and Hidden only
            // Boat is left for the next level.
            if (i == 2 || i == 3) {
                keywords << QStringLiteral("Hidden");
            }
            TFileInfo *photo = fFiles.Add(QStringLiteral("/photos/p%1.jpg").arg(i));
            photo->KeywordList = TKwStringList(keywords);
        }
        // fGlobal is taken before the filter is applied. The filter is cleared afterwards, so each
        // test starts from an empty fFilter while fFiles has been through ApplyFilter once.
        fGlobal = fFiles.GetKeywordsList(ksAll);
        fFilter.ContainAll.Add(QStringLiteral("Hidden"));
        fFiles.ApplyFilter(fFilter);
        fFilter.ClearFilter();
    }

    // Returns the entry texts in row order as shown, so comparisons see the list after sorting and
    // text filtering.
    static QStringList texts(const QListWidget *list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            result << list->item(i)->text();
        }
        return result;
    }

    // Returns -1 when the text is not listed.
    static int row(const QListWidget *list, const QString &text) { return texts(list).indexOf(text); }

    // Clicks the centre of the entry in viewport coordinates, as a user would, so the list's own
    // selection handling runs. An absent keyword fails through ASSERT_GE, which returns only from
    // pick, so the calling test goes on.
    static void pick(TfmCascadeFilter &dialog, int level, const QString &keyword)
    {
        QListWidget *list = dialog.cascade(level).LB;
        const int r = row(list, keyword);
        ASSERT_GE(r, 0) << keyword.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(r)).center());
    }

    test::TestFolders fDir;
    TFileSet fFiles;
    TKwStringList fGlobal;
    TKeywordFilter fFilter;
};

TEST_F(CascadeFilterTest, OpensWithTheRememberedNumberOfEqualColumns)
{
    Settings().setCascadeCount(4);
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    ASSERT_EQ(dialog.cascadeCount(), 4);
    EXPECT_EQ(texts(dialog.cascade(0).LB), fGlobal.Strings());
    // Integer division: with a parent 800 wide, each of the four panels is 200 wide and panel i
    // starts at i*200.
    const int width = dialog.cascade(0).CascadePanel->parentWidget()->width() / 4;
    for (int i = 0; i < 4; ++i) {
        const TCascade &level = dialog.cascade(i);
        EXPECT_EQ(level.CascadeIndex, i);
        EXPECT_EQ(TCascade::IndexOf(level.LB), i);
        EXPECT_EQ(TCascade::IndexOf(level.ButtonClear), i);
        EXPECT_EQ(level.LB->objectName(), QStringLiteral("LB%1").arg(i));
        EXPECT_EQ(level.Edit->objectName(), QStringLiteral("EditFilter%1").arg(i));
        EXPECT_EQ(level.LabelFilter->text(), QStringLiteral("Filter"));
        EXPECT_EQ(level.ButtonClear->text(), QStringLiteral("x"));
        EXPECT_EQ(level.CascadePanel->geometry(), QRect(i * width, 0, width, level.CascadePanel->height()));
        if (i > 0) {
            EXPECT_EQ(level.LB->count(), 0);
        }
    }
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [  ]"));
    const QRect expected = FormPlacement(dialog.screen()->geometry(), 5, 15);
    EXPECT_EQ(dialog.geometry().size(), expected.size());
    EXPECT_EQ(dialog.pos(), expected.topLeft());
}

TEST_F(CascadeFilterTest, PickingNarrowsTheNextLevelAndCounts)
{
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    pick(dialog, 0, QStringLiteral("Sky"));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] = ( 12 files )"));
    // Every other keyword of the twelve photos, sorted; the hidden photos contribute too.
    EXPECT_EQ(texts(dialog.cascade(1).LB), (QStringList{"Boat", "Hidden", "Sea", "Tree"}));

    pick(dialog, 1, QStringLiteral("Sea"));
    // Photos 0..7 carry both keywords, and their remaining keywords are Boat and Hidden; Tree is
    // only on 8..11 and 20, so it drops out.
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] + [Sea] = ( 8 files )"));
    EXPECT_EQ(texts(dialog.cascade(2).LB), (QStringList{"Boat", "Hidden"}));

    pick(dialog, 2, QStringLiteral("Hidden"));
    // Only photos 2 and 3 carry Hidden, and both also carry Boat, the one keyword left for level
    // 3.
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] + [Sea] + [Hidden] = ( 2 files )"));
    EXPECT_EQ(texts(dialog.cascade(3).LB), (QStringList{"Boat"}));

    // A keyword that only one photo carries leaves the next level empty.
    pick(dialog, 0, QStringLiteral("Moon"));
    // Picking in level 0 again replaces the whole chain, and the count reads 1 file, in the
    // singular.
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Moon] = ( 1 file )"));
    for (int i = 1; i < dialog.cascadeCount(); ++i) {
        EXPECT_EQ(dialog.cascade(i).LB->count(), 0);
        EXPECT_TRUE(dialog.cascade(i).AvailableKeywordList.IsEmpty());
    }
}

// Without auto focus, a re-pick keeps the text of the level right after it and clears the texts of
// the levels further on.
TEST_F(CascadeFilterTest, RepickingWithoutAutoFocusKeepsTheNextLevelsText)
{
    Settings().setAutoFocusNextCascade(false);
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    EXPECT_FALSE(dialog.autoFocusBox()->isChecked());
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Sea"));
    pick(dialog, 2, QStringLiteral("Boat"));
    dialog.cascade(1).Edit->setText(QStringLiteral("e"));
    // Of Boat, Hidden, Sea and Tree, only Boat has no e.
    EXPECT_EQ(texts(dialog.cascade(1).LB), (QStringList{"Hidden", "Sea", "Tree"}));
    pick(dialog, 1, QStringLiteral("Sea"));
    dialog.cascade(2).Edit->setText(QStringLiteral("b"));
    dialog.cascade(3).Edit->setText(QStringLiteral("x"));

    // Tree is on photos 8..11 and 20, whose only other keyword is Sky, so level 1 now offers just
    // Sky.
    pick(dialog, 0, QStringLiteral("Tree"));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Tree] = ( 5 files )"));
    EXPECT_EQ(dialog.cascade(1).Edit->text(), QStringLiteral("e"));
    EXPECT_EQ(dialog.cascade(1).AvailableKeywordList.Strings(), (QStringList{"Sky"}));
    EXPECT_EQ(dialog.cascade(1).LB->count(), 0); // "Sky" has no "e"
    EXPECT_TRUE(dialog.cascade(2).Edit->text().isEmpty());
    EXPECT_TRUE(dialog.cascade(3).Edit->text().isEmpty());
    EXPECT_EQ(dialog.cascade(2).LB->count(), 0);
}

TEST_F(CascadeFilterTest, RepickingWithAutoFocusEmptiesTheTextsAndFocusesTheNextLevel)
{
    Settings().setAutoFocusNextCascade(true);
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    dialog.activateWindow();
    // Focus is checked below, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    pick(dialog, 0, QStringLiteral("Sky"));
    EXPECT_TRUE(dialog.cascade(1).Edit->hasFocus());
    dialog.cascade(1).Edit->setText(QStringLiteral("e"));
    pick(dialog, 0, QStringLiteral("Tree"));
    // With auto focus the re-pick empties level 1's text, so Tree's only companion, Sky, is
    // listed.
    EXPECT_TRUE(dialog.cascade(1).Edit->text().isEmpty());
    EXPECT_EQ(texts(dialog.cascade(1).LB), (QStringList{"Sky"}));
    EXPECT_TRUE(dialog.cascade(1).Edit->hasFocus());

    // Clicking the box stores the choice at once.
    dialog.autoFocusBox()->click();
    EXPECT_FALSE(Settings().AutoFocusNextCascade());
    dialog.autoFocusBox()->click();
    EXPECT_TRUE(Settings().AutoFocusNextCascade());
}

TEST_F(CascadeFilterTest, TypingIntoALevelDropsItsPickAndEmptiesTheLaterLevels)
{
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Sea"));
    // Typing into level 0 drops its pick even though Sky still matches the text, and it empties
    // every later level.
    QTest::keyClicks(dialog.cascade(0).Edit, QStringLiteral("S"));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [  ]"));
    // Of the listed keywords, only Sea and Sky contain an S.
    EXPECT_EQ(texts(dialog.cascade(0).LB), (QStringList{"Sea", "Sky"}));
    EXPECT_EQ(dialog.cascade(1).LB->count(), 0);
    EXPECT_TRUE(dialog.pickedKeywords().isEmpty());

    // A text filter in level 1 keeps level 0's pick and recounts.
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Boat"));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] + [Boat] = ( 4 files )"));
    QTest::keyClicks(dialog.cascade(1).Edit, QStringLiteral("t"));
    // Of level 1's Boat, Hidden, Sea and Tree, only Boat and Tree contain a t. The Boat pick is
    // dropped, so the count falls back to Sky's 12.
    EXPECT_EQ(texts(dialog.cascade(1).LB), (QStringList{"Boat", "Tree"}));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] = ( 12 files )"));
    dialog.cascade(1).ButtonClear->click();
    EXPECT_TRUE(dialog.cascade(1).Edit->text().isEmpty());
    // Clearing the text brings back all four other keywords of the Sky photos.
    EXPECT_EQ(dialog.cascade(1).LB->count(), 4);
}

TEST_F(CascadeFilterTest, LevelLimitsAndTheRememberedCount)
{
    Settings().setCascadeCount(2);
    {
        TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
        dialog.show();
        EXPECT_EQ(dialog.cascadeCount(), 2);
        EXPECT_FALSE(dialog.removeCascadeButton()->isEnabled());
        EXPECT_TRUE(dialog.addCascadeButton()->isEnabled());
        // Clicks until the button disables itself, which happens at ten levels. AddCascade called
        // directly is capped at ten as well.
        while (dialog.addCascadeButton()->isEnabled()) {
            dialog.addCascadeButton()->click();
        }
        EXPECT_EQ(dialog.cascadeCount(), 10);
        EXPECT_EQ(Settings().CascadeCount(), 10);
        dialog.AddCascade();
        EXPECT_EQ(dialog.cascadeCount(), 10);
        EXPECT_EQ(dialog.cascade(9).LB->objectName(), QStringLiteral("LB9"));
        // Panel 0 sits at x 0 and the panels are equal in width, so panel 9 starts nine panel
        // widths in, which is nine times panel 1's x.
        EXPECT_EQ(dialog.cascade(9).CascadePanel->x(), 9 * dialog.cascade(1).CascadePanel->x());

        // Removing the picked level recounts.
        pick(dialog, 0, QStringLiteral("Sky"));
        pick(dialog, 1, QStringLiteral("Sea"));
        // Eight removals take ten levels down to two, the minimum. The picks in levels 0 and 1
        // survive.
        for (int i = 0; i < 8; ++i) {
            dialog.removeCascadeButton()->click();
        }
        EXPECT_EQ(dialog.cascadeCount(), 2);
        EXPECT_FALSE(dialog.removeCascadeButton()->isEnabled());
        dialog.removeCascadeButton()->click();
        EXPECT_EQ(dialog.cascadeCount(), 2);
        EXPECT_EQ(Settings().CascadeCount(), 2);
        dialog.addCascadeButton()->click();
        EXPECT_EQ(dialog.cascade(2).LB->count(), 0); // a new level is empty
        // From three levels, the first click removes the new empty level and the second does
        // nothing at the minimum, so the chain and the count stay.
        dialog.removeCascadeButton()->click();
        dialog.removeCascadeButton()->click();
        EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] + [Sea] = ( 8 files )"));
        dialog.addCascadeButton()->click();
    }
    // The number of levels survives a restart of the program.
    FreeSettings();
    // After FreeSettings this dialog reads the count back from the settings file, where the last
    // add left 3.
    TfmCascadeFilter again(fGlobal, fFilter, fFiles);
    EXPECT_EQ(again.cascadeCount(), 3);
}

TEST_F(CascadeFilterTest, RestoresTheRememberedChainAsFarAsItStillHolds)
{
    // With three levels, at most three keywords of a chain can be restored.
    Settings().setCascadeCount(3);
    struct Case
    {
        QStringList chain;
        QStringList picked;
        const char *info;
    };
    // Matching ignores case and picks the listed spelling. Restoring stops at the first keyword
    // the next level does not offer, or when the levels run out, as with Hidden in the third case.
    const Case cases[] = {
        {{"sky", "SEA"}, {"Sky", "Sea"}, "Keywords: [Sky] + [Sea] = ( 8 files )"},
        {{"Sky", "Moon", "Sea"}, {"Sky"}, "Keywords: [Sky] = ( 12 files )"}, // Moon is not with Sky
        {{"Sky", "Sea", "Boat", "Hidden"}, {"Sky", "Sea", "Boat"}, "Keywords: [Sky] + [Sea] + [Boat] = ( 4 files )"},
        {{"Moon", "Sky"}, {"Moon"}, "Keywords: [Moon] = ( 1 file )"}, // one photo: level 1 stays empty
        {{"Gone"}, {}, "Keywords: [  ]"},
    };
    for (const Case &c : cases) {
        fFilter.ClearFilter();
        fFilter.ContainCascade = c.chain;
        // The dialog is not shown, because the chain is rebuilt while the dialog is constructed.
        TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
        EXPECT_EQ(dialog.pickedKeywords(), c.picked) << c.chain.join(',').toStdString();
        EXPECT_EQ(dialog.infoLine()->text(), QString::fromUtf8(c.info));
    }
}

TEST_F(CascadeFilterTest, TakingAPickAwayEndsTheChainThere)
{
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Sea"));
    QListWidget *level1 = dialog.cascade(1).LB;
    // A Ctrl-click on the selected entry deselects it, which ends the chain at level 0.
    QTest::mouseClick(level1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      level1->visualItemRect(level1->selectedItems().first()).center());
    EXPECT_EQ(dialog.pickedKeywords(), (QStringList{"Sky"}));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] = ( 12 files )"));
    EXPECT_EQ(dialog.cascade(2).LB->count(), 0);
}

TEST_F(CascadeFilterTest, AClickBelowTheLastEntryKeepsThePicks)
{
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Sea"));
    // Both levels that hold a pick are tried. The ASSERTs make sure the point lies inside the
    // viewport and hits no entry, so a pass really tests a click on empty space.
    for (int level : {1, 0}) {
        QListWidget *list = dialog.cascade(level).LB;
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        const QPoint below(last.center().x(), last.bottom() + 2 * last.height());
        ASSERT_LT(below.y(), list->viewport()->height()) << level;
        ASSERT_FALSE(list->indexAt(below).isValid()) << level;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        // A double click in the same spot must not clear the picks either.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        EXPECT_EQ(dialog.pickedKeywords(), (QStringList{"Sky", "Sea"})) << level;
        EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] + [Sea] = ( 8 files )")) << level;
        EXPECT_EQ(texts(dialog.cascade(2).LB), (QStringList{"Boat", "Hidden"})) << level;
    }
}

TEST_F(CascadeFilterTest, ARestoredPickFarDownTheListIsScrolledIntoView)
{
    TKwStringList many;
    for (int i = 0; i < 300; ++i) {
        // The numbers are zero-padded to three digits so that sorted order equals numeric order,
        // which puts Keyword 290 at row 290, far down the list.
        many.Add(QStringLiteral("Keyword %1").arg(i, 3, 10, QLatin1Char('0')));
    }
    TFileSet files;
    for (int i = 0; i < 2; ++i) {
        files.Add(QStringLiteral("/p%1.jpg").arg(i))->KeywordList = TKwStringList(QStringList{"Keyword 290", "Sun"});
    }
    // The chain names a keyword both photos carry, so level 0 restores it as a pick.
    fFilter.ContainCascade = QStringList{"Keyword 290"};
    TfmCascadeFilter dialog(many, fFilter, files);
    dialog.show();
    QListWidget *list = dialog.cascade(0).LB;
    ASSERT_EQ(dialog.pickedKeywords(), (QStringList{"Keyword 290"}));
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->selectedItems().first())));
}

TEST_F(CascadeFilterTest, OkWritesTheChainAndDropsEverythingElse)
{
    fFilter.ContainSome.Add(QStringLiteral("Tree"));
    fFilter.ContainPart.Add(QStringLiteral("oo"));
    fFilter.UseCount = true;
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    pick(dialog, 0, QStringLiteral("Sky"));
    pick(dialog, 1, QStringLiteral("Boat"));
    dialog.accept();
    // ContainAll comes back sorted, while ContainCascade keeps the order of the levels.
    EXPECT_EQ(fFilter.ContainAll.Strings(), (QStringList{"Boat", "Sky"}));
    EXPECT_EQ(fFilter.ContainCascade, (QStringList{"Sky", "Boat"}));
    EXPECT_TRUE(fFilter.ContainSome.IsEmpty());
    EXPECT_TRUE(fFilter.ContainPart.IsEmpty());
    EXPECT_FALSE(fFilter.UseCount);

    // Reopened, the chain is rebuilt.
    TfmCascadeFilter again(fGlobal, fFilter, fFiles);
    EXPECT_EQ(again.pickedKeywords(), (QStringList{"Sky", "Boat"}));
    // Nothing picked: the filter becomes empty.
    again.cascade(0).Edit->setText(QStringLiteral("x"));
    again.accept();
    EXPECT_TRUE(fFilter.IsFilterEmpty());
    EXPECT_TRUE(fFilter.ContainCascade.isEmpty());
}

TEST_F(CascadeFilterTest, EscCancelsAndLeavesTheFilterUntouched)
{
    fFilter.ContainNone.Add(QStringLiteral("Tree"));
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    pick(dialog, 0, QStringLiteral("Sky"));
    // Esc pressed in a text box still reaches the dialog and rejects it, so the pick made before
    // is not written.
    QTest::keyClick(dialog.cascade(1).Edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(fFilter.ContainAll.IsEmpty());
    EXPECT_EQ(fFilter.ContainNone.Strings(), (QStringList{"Tree"}));
}

TEST_F(CascadeFilterTest, ArrowKeysPickToo)
{
    TfmCascadeFilter dialog(fGlobal, fFilter, fFiles);
    dialog.show();
    QListWidget *list = dialog.cascade(0).LB;
    list->setFocus();
    // In the sorted level 0 list Sky directly follows Sea, so Down moves the pick from Sea to Sky,
    // just as a click would.
    pick(dialog, 0, QStringLiteral("Sea"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog.pickedKeywords(), (QStringList{"Sky"}));
    EXPECT_EQ(dialog.infoLine()->text(), QStringLiteral("Keywords: [Sky] = ( 12 files )"));
}

} // namespace
} // namespace orvane
