// The options dialog on a settings file in a temporary folder: backup and restore however the
// dialog ends, the clamped spin edits, the defaults, the preview's sample and the folder entry.
#include "ui/dialogs/thumbnailoptionsdialog.h"

#include "core/settings/settings.h"
#include "core/thumbs/thumbsize.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/dialogs/folderactionentry.h"
#include "ui/widgets/fontchooser.h"

#include <gtest/gtest.h>

#include "support/modalscript.h"

#include <QColorDialog>
#include <QFontDatabase>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace orvane {
namespace {

// Returns the whole file, or an empty array when it cannot be opened; since fBefore is asserted
// non-empty, a missing settings file can never match it.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on even when
// the write failed.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test starts from a settings file with colour 0x123456 and keeps its bytes in fBefore, so a
// restore can be checked byte for byte. The recording prompter is installed for the fixture's
// whole life, and tests expect fPrompter.messages to stay empty.
class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Setters write through to the settings file (changeSeveral relies on that too), so this
        // call ensures there are bytes to read for fBefore.
        Settings().setCOLOR(0x123456);
        fIni = Settings().IniFileName();
        // Where a backup file shared by every window used to go; the dialog's backup is its own now.
        const QFileInfo ini(fIni);
        // For a settings file /t/orvane.ini this gives /t/orvane_tmp.ini, because completeBaseName
        // keeps everything before the last dot. The tests check that the dialog never creates this
        // file and leaves a stale one alone.
        fBackup = ini.path() + QLatin1Char('/') + ini.completeBaseName() + QStringLiteral("_tmp.ini");
        fBefore = readFile(fIni);
        ASSERT_FALSE(fBefore.isEmpty());
    }

    // Changes colour, font and size the way the dialog's controls store them.
    void changeSeveral(TfmThumbnailOptions &dialog)
    {
        // Colour and font are written straight to the settings, while the size and the gap go
        // through the dialog's own controls, as the dialog would store them.
        Settings().setCOLOR(0x00FF00);
        TFont font = Settings().TEXT_FONT();
        font.font.setPointSize(font.font.pointSize() + 5);
        Settings().setTEXT_FONT(font);
        // setCurrentIndex does not emit activated, which QComboBox sends only for user
        // interaction, so the signal is emitted by hand to run the dialog's handler; index 1 gives
        // width 100, as the next check shows.
        dialog.cbThumbSize->setCurrentIndex(1);
        Q_EMIT dialog.cbThumbSize->activated(1);
        dialog.seGap->setValue(40);
        EXPECT_EQ(Settings().BMP_WIDTH(), 100);
        EXPECT_EQ(Settings().GAP(), 40);
        // The file already differs here, so a later match with fBefore can only come from a
        // restore.
        EXPECT_NE(readFile(fIni), fBefore);
    }

    // Checks both the file bytes and the values held in memory; 200 and 5 are the width and gap
    // from before the test, the same values the defaults button sets.
    void expectRestored()
    {
        EXPECT_EQ(readFile(fIni), fBefore);
        // The shared backup path must not be created or left behind.
        EXPECT_FALSE(QFile::exists(fBackup));
        EXPECT_EQ(Settings().COLOR(), 0x123456u);
        EXPECT_EQ(Settings().BMP_WIDTH(), 200);
        EXPECT_EQ(Settings().GAP(), 5);
    }

    test::TestFolders fDir;
    QString fIni;
    QString fBackup;
    QByteArray fBefore;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
};

// Every way out gets its own dialog. expectRestored runs once before and once after the inner
// scope destroys the dialog, so each check holds both when the dialog has ended and after it is
// gone. For NeverClosed only the check after destruction applies.
TEST_F(OptionsDialogTest, EveryWayOutButOkRestoresTheSettingsFile)
{
    // Streaming way into a failure message prints its enum number, for example 2 for
    // WindowManagerClose.
    enum Way { CancelButton, EscKey, WindowManagerClose, NeverClosed };
    for (Way way : {CancelButton, EscKey, WindowManagerClose, NeverClosed}) {
        {
            TfmThumbnailOptions dialog;
            dialog.show();
            // No backup file appears at the shared path, even before any change.
            EXPECT_FALSE(QFile::exists(fBackup)) << way;
            changeSeveral(dialog);
            switch (way) {
            case CancelButton:
                dialog.btCancel->click();
                break;
            case EscKey:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case WindowManagerClose:
                dialog.close();
                break;
            case NeverClosed:
                // The program quitting while the dialog is open: it is destroyed without closing.
                break;
            }
            if (way != NeverClosed) {
                EXPECT_FALSE(dialog.isVisible()) << way;
                EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
                expectRestored();
            }
        }
        expectRestored();
    }
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join(QLatin1Char('\n')).toStdString();
}

// OK accepts and keeps every change, and IsThumsSizeChanged is set because the width went from 200
// to 100.
TEST_F(OptionsDialogTest, OkKeepsTheChangesAndReportsASizeChange)
{
    {
        TfmThumbnailOptions dialog;
        dialog.show();
        changeSeveral(dialog);
        dialog.btOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.IsThumsSizeChanged);
    }
    EXPECT_FALSE(QFile::exists(fBackup));
    EXPECT_EQ(Settings().BMP_WIDTH(), 100);
    EXPECT_EQ(Settings().COLOR(), 0x00FF00u);
    // The size folder of the new size exists for the reload.
    EXPECT_TRUE(QFileInfo(Settings().FolderThumbs()).isDir());

    TfmThumbnailOptions dialog;
    dialog.show();
    // Going to index 0 and back to 1 ends at the size already stored (100), so the flag stays
    // false: it follows the final size, not whether the box was touched.
    for (int index : {0, 1}) {
        dialog.cbThumbSize->setCurrentIndex(index);
        Q_EMIT dialog.cbThumbSize->activated(index);
    }
    dialog.btOK->click();
    EXPECT_FALSE(dialog.IsThumsSizeChanged);
}

TEST_F(OptionsDialogTest, ABackupLeftByACrashIsNeverTakenForTheSettings)
{
    // A leftover file holding GAP=77 sits at the shared backup path; Cancel must restore the
    // dialog's own copy and never read this one.
    writeFile(fBackup, QByteArray("\xEF\xBB\xBF[OPTIONS]\r\nGAP=77\r\n"));
    {
        TfmThumbnailOptions dialog;
        dialog.show();
        Settings().setGAP(20);
        dialog.btCancel->click();
    }
    // This is 5, neither the 20 set while the dialog was open nor the 77 from the stale file.
    EXPECT_EQ(Settings().GAP(), 5);
    EXPECT_EQ(readFile(fIni), fBefore);
    EXPECT_EQ(Settings().COLOR(), 0x123456u);
    // The file was not the dialog's: it stays as the crash left it.
    EXPECT_TRUE(QFile::exists(fBackup));
    EXPECT_TRUE(fPrompter.messages.isEmpty());
}

// Each case replaces the whole text (selectAll first), checks that the setting already holds the
// clamped value, then presses Return and expects the spin box to show that value with the dialog
// still open.
TEST_F(OptionsDialogTest, SpinEditsWriteTheClampedValueBack)
{
    TfmThumbnailOptions dialog;
    dialog.show();
    dialog.activateWindow();
    // The member-function pointer reads back the setting that each spin box writes, so one loop
    // covers all three boxes.
    const struct
    {
        QSpinBox *spin;
        const char *typed;
        int expected;
        int (TSettings::*read)() const;
    } cases[] = {
        {dialog.seGap, "2", 3, &TSettings::GAP},
        {dialog.seTEXT_COL_WIDTH, "5000", 4000, &TSettings::TEXT_COL_WIDTH},
        {dialog.seRecent, "2000", 1000, &TSettings::RecentCount},
    };
    // Worked cases: typing "2" into the gap gives 3, "5000" into the column width gives 4000, and
    // "2000" into the recent count gives 1000.
    for (const auto &c : cases) {
        c.spin->setFocus();
        c.spin->selectAll();
        QTest::keyClicks(c.spin, QLatin1String(c.typed));
        EXPECT_EQ((Settings().*c.read)(), c.expected) << c.typed;
        // Stored while typing; shown clamped after Enter, which does not close the dialog.
        QTest::keyClick(c.spin, Qt::Key_Return);
        EXPECT_EQ(c.spin->value(), c.expected) << c.typed;
        // Return in a spin box does not trigger the dialog's default button here.
        EXPECT_TRUE(dialog.isVisible());
    }
    // Leaving the field writes back too.
    dialog.seGap->setFocus();
    dialog.seGap->selectAll();
    QTest::keyClicks(dialog.seGap, QStringLiteral("1"));
    // editingFinished is also what leaving the field sends; emitting it directly runs the
    // write-back, which turns the typed 1 into 3.
    Q_EMIT dialog.seGap->editingFinished();
    EXPECT_EQ(dialog.seGap->value(), 3);
}

TEST_F(OptionsDialogTest, ControlsShowTheSettings)
{
    // The settings change before the dialog is built, because its controls take their state from
    // the settings when it is constructed.
    Settings().setBMP_WIDTH(120);
    Settings().setTEXT_COL_COUNT(3);
    Settings().setConfirmKeywordDel(1);
    Settings().setUseWinTmpFolder(true);
    TfmThumbnailOptions dialog;
    // Sixteen square sizes are offered, from 50 x 50 up to 800 x 800.
    EXPECT_EQ(dialog.cbThumbSize->count(), 16);
    EXPECT_EQ(dialog.cbThumbSize->itemText(0), QStringLiteral("50 x 50"));
    EXPECT_EQ(dialog.cbThumbSize->itemText(15), QStringLiteral("800 x 800"));
    EXPECT_EQ(dialog.cbThumbSize->currentIndex(), -1); // 120 x 200 is not offered
    EXPECT_EQ(dialog.cbColumnCount->currentText(), QStringLiteral("3"));
    // A ConfirmKeywordDel of 1 shows as rbAlways; the defaults test shows 3 as rbMany.
    EXPECT_TRUE(dialog.rbAlways->isChecked());
    EXPECT_TRUE(dialog.rbWindowsTemp->isChecked());
    // The folder edit shows FolderTemp even while the system temporary folder option is on.
    EXPECT_EQ(dialog.edCustomFolder->text(), Settings().FolderTemp());
    // The same for every program of the user, whatever it is called.
    EXPECT_EQ(dialog.edCustomFolder->text(), fDir.filePath(QStringLiteral("cache/orvane/")));
    // Only the prefix and the suffix are checked, because the byte count depends on what the cache
    // holds.
    EXPECT_TRUE(dialog.lbCacheFolderSize->text().startsWith(QStringLiteral("Cache Folder Size: ")));
    EXPECT_TRUE(dialog.lbCacheFolderSize->text().endsWith(QStringLiteral(" bytes")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
}

// Every setting is first moved away from its default, so each check below can only pass if the
// button wrote that value. The last five setters cover settings the button must leave alone.
TEST_F(OptionsDialogTest, RestoreDefaultsSetsExactlyTheListedSettings)
{
    TSettings &settings = Settings();
    settings.setGAP(30);
    settings.setBMP_WIDTH(400);
    settings.setBMP_HEIGHT(400);
    settings.setTEXT_COL_WIDTH(300);
    settings.setTEXT_COL_COUNT(4);
    settings.setConfirmKeywordDel(1);
    settings.setPreserveFileDateTime(false);
    settings.setRecentCount(40);
    settings.setShowThumbnailNumber(false);
    settings.setRotateImage(false);
    settings.setShowToolBar(false);
    settings.setStyleName(QStringLiteral("Carbon"));
    settings.setShowSimilarKeywordsOnAdd(false);
    settings.setCascadeCount(7);
    const QString cachePlace = fDir.filePath(QStringLiteral("cache")) + QLatin1Char('/');
    settings.setFolderThumbsRootPlace(cachePlace);
    settings.setUseWinTmpFolder(false);

    // The font passed to the constructor supplies the default text size, 11, which is checked
    // below.
    QFont mainFont(QStringLiteral("DejaVu Sans"), 11);
    TfmThumbnailOptions dialog(nullptr, mainFont);
    dialog.btDefaultSettings->click();
    EXPECT_EQ(settings.GAP(), 5);
    EXPECT_EQ(settings.BMP_WIDTH(), 200);
    EXPECT_EQ(settings.BMP_HEIGHT(), 200);
    EXPECT_EQ(settings.TEXT_COL_WIDTH(), 100);
    EXPECT_EQ(settings.TEXT_COL_COUNT(), 1);
    EXPECT_EQ(settings.TEXT_FONT().font.pointSize(), 11);
    EXPECT_EQ(settings.COLOR(), 12632256u);
    EXPECT_EQ(settings.ConfirmKeywordDel(), 3);
    EXPECT_TRUE(settings.PreserveFileDateTime());
    EXPECT_EQ(settings.RecentCount(), 15);
    EXPECT_TRUE(settings.ShowThumbnailNumber());
    EXPECT_TRUE(settings.RotateImage());
    EXPECT_TRUE(settings.ShowToolBar());
    // Not touched:
    EXPECT_EQ(settings.StyleName(), QStringLiteral("Carbon"));
    EXPECT_FALSE(settings.ShowSimilarKeywordsOnAdd());
    EXPECT_EQ(settings.CascadeCount(), 7);
    EXPECT_FALSE(settings.UseWinTmpFolder());
    EXPECT_EQ(settings.FolderThumbsRootPlace(), cachePlace);
    // The controls follow.
    EXPECT_EQ(dialog.cbThumbSize->currentText(), QStringLiteral("200 x 200"));
    EXPECT_EQ(dialog.seGap->value(), 5);
    EXPECT_TRUE(dialog.rbMany->isChecked());
    EXPECT_TRUE(dialog.cbShowToolBar->isChecked());
}

// A 400 x 300 sample fitted into the 200 x 200 cell is halved, giving 200 x 150 and keeping its
// 4:3 shape.
TEST_F(OptionsDialogTest, PreviewUsesTheSampleAndDrawsWithoutOne)
{
    const QString sample = fDir.filePath(QStringLiteral("Sample.jpg"));
    ASSERT_TRUE(test::WriteTestJpeg(sample, 400, 300));
    TfmThumbnailOptions dialog;
    dialog.setSampleFile(sample);
    const QImage thumbnail = dialog.SampleThumbnail();
    EXPECT_EQ(thumbnail.size(), QSize(200, 150));
    // The temporary bitmap is gone again.
    EXPECT_TRUE(QDir(Settings().FolderTemp()).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());

    // A missing sample yields a null image and no prompter message, and the preview still draws
    // one cell sized by the grid's column width and row height.
    dialog.setSampleFile(fDir.filePath(QStringLiteral("missing.jpg")));
    EXPECT_TRUE(dialog.SampleThumbnail().isNull());
    dialog.show();
    dialog.RefreshPreview();
    const QImage cell = dialog.DrawGrid->grab().toImage();
    EXPECT_EQ(cell.size(), QSize(Settings().GridColWidth(), Settings().GridRowHeight()));
    EXPECT_TRUE(fPrompter.messages.isEmpty());
}

TEST_F(OptionsDialogTest, TheFontButtonPicksTheTextColourToo)
{
    // The family set below is one the system lacks; the chooser must show a face it does have and
    // still store the unknown family when only the colour changes.
    Settings().setCOLOR(0x202020); // a dark cell colour: the default window text would vanish on it
    // A stored family this system lacks: the chooser shows the face that stands in for it, and
    // keeps the stored family when only the colour changes.
    TFont stored = Settings().TEXT_FONT();
    stored.font.setFamily(QStringLiteral("No Such Face"));
    Settings().setTEXT_FONT(stored);
    TfmThumbnailOptions dialog;
    dialog.show();
    // Waits for the dialog to be exposed so the mouse clicks reach widgets that are really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QColor yellow(255, 255, 0);
    {
        // The scripts are nested: the colour dialog's script is created inside the font chooser's,
        // and both stay alive across the click on btFont that opens the chooser.
        const test::ModalScript<TFontChooser> fontScript([](TFontChooser &chooser) {
            const test::ModalScript<QColorDialog> colorScript([](QColorDialog &colors) {
                colors.setCurrentColor(QColor(255, 255, 0));
                QTest::keyClick(&colors, Qt::Key_Return);
            });
            EXPECT_TRUE(QFontDatabase::families().contains(chooser.currentFont().family()))
                << chooser.currentFont().family().toStdString();
            ASSERT_NE(chooser.btColor, nullptr);
            ASSERT_TRUE(chooser.btColor->isVisible());
            QTest::mouseClick(chooser.btColor, Qt::LeftButton);
            QTest::keyClick(&chooser, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.btFont, Qt::LeftButton);
    }
    // The chosen yellow is stored both as the font's colour value and as the cell text colour.
    EXPECT_EQ(Settings().TEXT_FONT().color, QColorToColor(yellow));
    EXPECT_EQ(Settings().TEXT_FONT().cellTextColor(), yellow);
    EXPECT_EQ(Settings().TEXT_FONT().font.family(), QStringLiteral("No Such Face"));

    // The preview's sample keywords are drawn in it.
    const QImage cell = dialog.DrawGrid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is converted to RGB32 so pixel() gives comparable RGB values; more than 20 exactly
    // yellow pixels show the sample keywords were drawn in the new colour.
    int yellowPixels = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            yellowPixels += QColor(cell.pixel(x, y)) == yellow ? 1 : 0;
        }
    }
    EXPECT_GT(yellowPixels, 20);

    // A chooser left with Cancel keeps the colour.
    {
        // Escape cancels the chooser, so the colour picked before must stay.
        const test::ModalScript<TFontChooser> cancel(
            [](TFontChooser &chooser) { QTest::keyClick(&chooser, Qt::Key_Escape); });
        QTest::mouseClick(dialog.btFont, Qt::LeftButton);
    }
    EXPECT_EQ(Settings().TEXT_FONT().color, QColorToColor(yellow));
}

// Checking the box writes a desktop entry under the test folder's share/applications, named "Open
// with Orvane", offered for inode/directory and running the program's own path with %f. A second
// dialog shows the box checked, and unchecking removes the file.
TEST_F(OptionsDialogTest, ContextMenuBoxWritesAndRemovesTheFolderEntry)
{
    TfmThumbnailOptions dialog;
    EXPECT_FALSE(dialog.cbContextMenu->isChecked());
    dialog.cbContextMenu->click();
    const QString entry = fDir.filePath(QStringLiteral("share/applications/orvane-open-folder.desktop"));
    EXPECT_EQ(ExplorerEntryFileName(), entry);
    const QString text = QString::fromUtf8(readFile(entry));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Open with Orvane\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=inode/directory;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + QCoreApplication::applicationFilePath()
                              + QStringLiteral("\" %f\n")));
    {
        TfmThumbnailOptions again;
        EXPECT_TRUE(again.cbContextMenu->isChecked());
    }
    dialog.cbContextMenu->click();
    EXPECT_FALSE(QFile::exists(entry));
}

// The XMP boxes start on (in step) and off (for all), are stored, and the second needs the first.
TEST_F(OptionsDialogTest, XmpBoxesAreStoredAndTheSecondNeedsTheFirst)
{
    TfmThumbnailOptions dialog;
    dialog.show();
    EXPECT_TRUE(dialog.cbXmpInStep->isChecked());
    EXPECT_FALSE(dialog.cbXmpForAll->isChecked());
    EXPECT_TRUE(dialog.cbXmpForAll->isEnabled());
    // Each click writes its setting straight away, without OK.
    QTest::mouseClick(dialog.cbXmpForAll, Qt::LeftButton);
    EXPECT_TRUE(Settings().WriteXmpToAll());
    QTest::mouseClick(dialog.cbXmpInStep, Qt::LeftButton);
    EXPECT_FALSE(Settings().KeepXmpInStep());
    // Turning off the first box disables the second.
    EXPECT_FALSE(dialog.cbXmpForAll->isEnabled());
    // The settings file holds the two boxes as 0 and 1 under XMP_IN_STEP and XMP_FOR_ALL.
    const QString ini = QString::fromUtf8(readFile(Settings().IniFileName()));
    EXPECT_TRUE(ini.contains(QStringLiteral("XMP_IN_STEP=0"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("XMP_FOR_ALL=1"))) << ini.toStdString();
}

TEST(FolderActionEntry, ExecArgumentIsQuotedAndEscaped)
{
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/opt/orvane/orvane")), QStringLiteral("\"/opt/orvane/orvane\""));
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/my apps/100%/a\"b$c`d\\e")),
              QStringLiteral("\"/my apps/100%%/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""));
}

} // namespace
} // namespace orvane
