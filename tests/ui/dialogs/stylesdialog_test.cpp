// The style picker's preview and cancel rule, and the about box.
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/stylesdialog.h"

#include "core/settings/settings.h"
#include "support/testfolders.h"
#include "ui/widgets/themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace orvane {
namespace {

// Each test starts with "Carbon" both stored as the style setting and applied as the current
// theme, so every cancel path below has a known theme to fall back to.
class StylePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test folders must be usable before Settings() is touched; a failed assertion ends
        // SetUp and the test with it.
        ASSERT_TRUE(fDir.isValid());
        Settings().setStyleName(QStringLiteral("Carbon"));
        // ApplyTheme reports failure by returning false, and asserting it makes sure the starting
        // theme really is active; otherwise the later CurrentThemeName checks would compare
        // against whatever theme was left before.
        ASSERT_TRUE(ApplyTheme(QStringLiteral("Carbon")));
    }

    test::TestFolders fDir;
};

// The expected order is ThemeNames() sorted with a case-insensitive compare, so a name written in
// lower case sorts among the others as if it were capitalised.
TEST_F(StylePickerTest, ListsEveryStyleSortedIgnoringCaseWithTheActiveOneSelected)
{
    TfmStyles picker;
    QStringList shown;
    for (int i = 0; i < picker.lbStyles->count(); ++i) {
        shown.append(picker.lbStyles->item(i)->text());
    }
    QStringList expected = ThemeNames();
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("Windows")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Iceberg Classico")));
    // Checked before currentItem() is dereferenced on the next line, so a missing selection fails
    // the test instead of crashing it.
    ASSERT_NE(picker.lbStyles->currentItem(), nullptr);
    EXPECT_EQ(picker.lbStyles->currentItem()->text(), QStringLiteral("Carbon"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Styles"));
    EXPECT_EQ(picker.btProgramDefault->text(), QStringLiteral("Set program default  style"));
    // Cancel being the default button is what makes Enter cancel in the next test.
    EXPECT_TRUE(picker.btCancel->isDefault());
}

// The whole scenario runs once per key, each time with a fresh picker. Every row chosen is applied
// as the theme at once, yet both keys reject the dialog, bring back Carbon and leave the stored
// style untouched.
TEST_F(StylePickerTest, ChoosingPreviewsAndEscOrEnterUndoesThePreview)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        TfmStyles picker;
        picker.show();
        for (const QString &name : {QStringLiteral("Sky"), QStringLiteral("Windows"), QStringLiteral("Amakrits")}) {
            // findItems(...).first() expects each name to be listed; making it current fires the
            // selection change that applies the theme.
            picker.lbStyles->setCurrentItem(picker.lbStyles->findItems(name, Qt::MatchExactly).first());
            EXPECT_EQ(CurrentThemeName(), name);
        }
        // Arrow keys preview too.
        picker.lbStyles->setFocus();
        // Down moves one row on from Amakrits; whichever row that is must now be the applied
        // theme.
        QTest::keyClick(picker.lbStyles, Qt::Key_Down);
        EXPECT_EQ(CurrentThemeName(), picker.lbStyles->currentItem()->text());
        // Return reaches the default button, Cancel, so it ends with Rejected just as Escape does.
        QTest::keyClick(picker.lbStyles, key);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.result(), QDialog::Rejected);
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("Carbon"));
        EXPECT_EQ(Settings().StyleName(), QStringLiteral("Carbon"));
    }
}

TEST_F(StylePickerTest, WindowsDefaultThenOkIsStored)
{
    {
        TfmStyles picker;
        picker.show();
        picker.btWindowsDefault->click();
        EXPECT_EQ(picker.lbStyles->currentItem()->text(), QStringLiteral("Windows"));
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("Windows"));
        picker.btOK->click();
    }
    EXPECT_EQ(Settings().StyleName(), QStringLiteral("Windows"));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Windows"));
    // The stored style is read again after FreeSettings(), so it has to survive that reset.
    FreeSettings();
    EXPECT_EQ(Settings().StyleName(), QStringLiteral("Windows"));

    // A second picker previews "Iceberg Classico" through the program default button, and close()
    // falls back to the stored Windows, not to Carbon.
    TfmStyles picker;
    picker.show();
    picker.btProgramDefault->click();
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Iceberg Classico"));
    picker.close(); // the close box cancels too
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Windows"));
}

TEST(AboutBox, ShowsTheVersionAndABlueUnderlinedLink)
{
    TfmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.lbVersion->text(), QStringLiteral("Orvane - version 1.7"));
    EXPECT_EQ(about.lbHomepage->text(), HomePageAddress());
    EXPECT_TRUE(about.lbHomepage->font().underline());
    EXPECT_EQ(about.lbHomepage->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The about box has a fixed size of 274 by 244.
    EXPECT_EQ(about.size(), QSize(274, 244));
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

} // namespace
} // namespace orvane
