// The keyword commands of the main window on real photos, written and read back through the real
// ExifTool: paste, repeat, replace, delete, copy, the keyword list commands and files, the picker.
#include "ui/main/keywordcommands.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/keywordwriter.h"
#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/dialogs/deletekeyworddialog.h"
#include "ui/dialogs/replacekeyworddialog.h"
#include "ui/dialogs/selectfromfiledialog.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/keywordlistbox.h"

#include <gtest/gtest.h>

#include "support/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace orvane {
namespace {

using test::ReadKeywordsWithExifTool;
using test::RunExifTool;
using test::WriteTestJpeg;

// Each test builds its own folder of photos and opens it in a fresh main window, with a recording
// prompter and progress sink installed for the fixture's lifetime, so messages and questions can
// be checked instead of shown.
class KeywordCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }

    // Resetting here destroys the window while the folders, the recording prompter and the
    // progress sink are all still alive.
    void TearDown() override { fWindow.reset(); }

    // A folder of small photos p1.jpg ... with the given keywords each, opened in a new window.
    QString openFolder(const QString &name, const QList<QStringList> &keywords)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // that return void.
        const QString folder = fDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < keywords.size(); ++i) {
            const QString path = folder + QStringLiteral("/p%1.jpg").arg(i + 1);
            EXPECT_TRUE(WriteTestJpeg(path, 64, 48));
            // A photo given an empty list gets no ExifTool run at all, so it carries no keywords.
            if (!keywords.at(i).isEmpty()) {
                // The UTF-8 coded character set makes ExifTool store non-ASCII keywords such as
                // "Zürich" as UTF-8.
                QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                      QStringLiteral("-codedcharacterset=utf8")};
                for (const QString &keyword : keywords.at(i)) {
                    // Each += adds one more entry to the keyword list tag rather than replacing
                    // it.
                    arguments.append(QStringLiteral("-IPTC:Keywords+=") + keyword);
                }
                arguments.append(path);
                RunExifTool(arguments);
            }
        }
        // The window is opened but not shown; focus() and ctrlClickKeyword() show it only when a
        // test needs real input.
        fWindow = std::make_unique<TfmMain>();
        fWindow->OpenFolder(folder, false);
        return folder;
    }

    // Indexes count from zero into the filtered list, so 0 is p1.jpg; an empty list leaves nothing
    // selected.
    void select(std::initializer_list<int> indexes)
    {
        fWindow->session().fileSet().ClearSelection();
        for (int index : indexes) {
            fWindow->session().fileSet().FilesFiltered(index)->Selected = true;
        }
    }

    // Reads the window's in-memory record of the photo, not the file; the file is read with
    // ReadKeywordsWithExifTool.
    QStringList photoKeywords(int index) const
    {
        return fWindow->session().fileSet().FilesFiltered(index)->KeywordList.Strings();
    }

    TMainCommands &commands() { return fWindow->commands(); }
    TKeywordCommands &keywordCommands() { return fWindow->keywordCommands(); }
    TKeywordListView *keywordList() { return fWindow->keywordPanel()->ListBoxKeywords; }

    // Adds the keyword list's row to its selection by a Ctrl+click on the shown window.
    void ctrlClickKeyword(int row)
    {
        if (!fWindow->isVisible()) {
            fWindow->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
        }
        TKeywordListView *list = keywordList();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The row must lie inside the visible viewport, or the click would land on nothing.
        ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }

    // Gives the keyboard focus to a widget of the shown, active window.
    void focus(QWidget *widget)
    {
        if (!fWindow->isVisible()) {
            fWindow->show();
            fWindow->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        }
        widget->setFocus();
        // The focus change can take effect only after events are processed, hence the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    }

    test::TestFolders fDir;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
    std::unique_ptr<TfmMain> fWindow;
};

// Fourteen actions, checked on a folder of one photo without keywords.
TEST_F(KeywordCommandsTest, EveryKeywordCommandIsEnabled)
{
    openFolder(QStringLiteral("Enabled"), {{}});
    TMainCommands &c = commands();
    for (QAction *action : {c.aDeleteKeyWord, c.aDeleteAllKeyWords, c.aReplaceKeyword, c.aCopyKeywords,
                            c.aPasteKeywords, c.aRepeatLastAdd, c.aSelectKeywordsFromFile, c.aAddNewKeyword,
                            c.aRemoveKeywordFromList, c.aRefreshKeywordsFromImages, c.aSaveKeywordsToFile,
                            c.aLoadKeywordsFromFile, c.aAppendKeywordsFromFile, c.aAppendKeywordsFromJpgFolder}) {
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
}

TEST_F(KeywordCommandsTest, PasteAndRepeatWriteThroughExifTool)
{
    const QString folder = openFolder(QStringLiteral("Paste"), {{"Old"}, {}, {}});
    select({0, 1});
    // Four lines with CRLF, CR and LF endings; "beach" and "BEACH" count as one keyword, so three
    // keywords arrive and p1.jpg keeps its "Old".
    QGuiApplication::clipboard()->setText(QStringLiteral("Zürich\r\nbeach\rBEACH\nlast"));
    commands().aPasteKeywords->trigger();
    // The write runs in the background; the files are read only once ExifTool is idle.
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")),
              (QStringList{"beach", "last", "Old", "Zürich"}));
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")), (QStringList{"beach", "last", "Zürich"}));
    // What was pasted becomes the list that repeat (F4) applies, and the copy-paste list holds the
    // same.
    EXPECT_EQ(fWindow->session().LastDragDropKeywordList.Strings(), (QStringList{"beach", "last", "Zürich"}));
    EXPECT_EQ(fWindow->session().CopyPasteKeywordList, fWindow->session().LastDragDropKeywordList);
    // Pasting onto photos leaves the folder keyword list alone.
    EXPECT_EQ(fWindow->session().keywords().Strings(), QStringList{"Old"});

    select({2});
    // Repeat writes the same three keywords onto p3.jpg without touching the clipboard.
    commands().aRepeatLastAdd->trigger();
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p3.jpg")), (QStringList{"beach", "last", "Zürich"}));

    // An empty clipboard changes no photo but empties what F4 repeats.
    QGuiApplication::clipboard()->clear();
    // Nothing is written here, so no wait for ExifTool is needed before checking.
    commands().aPasteKeywords->trigger();
    EXPECT_TRUE(fWindow->session().LastDragDropKeywordList.IsEmpty());
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
}

TEST_F(KeywordCommandsTest, TooLongKeywordsAreRefusedBeforeAnyPhotoChanges)
{
    const QString folder = openFolder(QStringLiteral("Long"), {{"Old"}});
    select({0});
    // 65 characters, too long to store as a keyword; "fine" beside it is storable.
    const QString tooLong(65, QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(QStringLiteral("fine\r\n") + tooLong + QStringLiteral("\r\n"));
    commands().aPasteKeywords->trigger();
    WaitForExifToolIdle();
    // One message for the whole paste, and neither the file nor the record changes: "fine" is not
    // written either.
    ASSERT_EQ(fPrompter.messages.size(), 1);
    EXPECT_EQ(fPrompter.messages.at(0), UnstorableKeywordsMessage({tooLong}));
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")), QStringList{"Old"});
    EXPECT_EQ(photoKeywords(0), QStringList{"Old"});

    // Into the keyword list: the storable ones arrive, the others are refused with the same message.
    focus(keywordList());
    commands().aPasteKeywords->trigger();
    ASSERT_EQ(fPrompter.messages.size(), 2);
    EXPECT_EQ(fPrompter.messages.at(1), fPrompter.messages.at(0));
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"fine", "Old"}));
}

TEST_F(KeywordCommandsTest, CopyPutsKeywordsOnTheClipboardByFocus)
{
    openFolder(QStringLiteral("Copy"), {{"b", "A"}, {"c"}});
    select({0});
    // With the filter edit focused, Copy takes the selected photo's keywords, sorted without
    // regard to case, each line ending in CRLF, the last one too.
    focus(fWindow->keywordPanel()->edFilter);
    commands().aCopyKeywords->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\r\nb\r\n"));

    focus(keywordList());
    commands().aCopyKeywords->trigger();
    // The keyword list has focus but no selected rows, so the clipboard is emptied.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    // The list shows A, b, c, so rows 2 and 0 are c and A; they are copied in list order, not
    // click order.
    ctrlClickKeyword(2);
    ctrlClickKeyword(0);
    commands().aCopyKeywords->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\r\nc\r\n"));

    // Ctrl+V with the keyword list focused merges into the folder list; no photo changes.
    QGuiApplication::clipboard()->setText(QStringLiteral("new\nC\n"));
    // "C" matches the existing "c", so only "new" is added and the count rises from 3 to 4.
    QTest::keyClick(keywordList(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"A", "b", "c", "new"}));
    EXPECT_EQ(fWindow->statusPanel(0)->text(), QStringLiteral("Keywords: 4"));
    EXPECT_EQ(photoKeywords(0), (QStringList{"A", "b"}));
}

TEST_F(KeywordCommandsTest, ClipboardKeysInTheFilterEditActOnThePhotos)
{
    const QString folder = openFolder(QStringLiteral("EditKeys"), {{"b", "A"}, {}});
    focus(fWindow->grid());
    select({0});
    // A letter typed in the grid moves the focus into the filter edit; the next keys are still meant for photos.
    QTest::keyClick(fWindow->grid(), Qt::Key_X);
    QLineEdit *edit = fWindow->keywordPanel()->edFilter;
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    ASSERT_EQ(edit->text(), QStringLiteral("x"));

    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Ctrl+C copies the photo's keywords, not the edit's "x".
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\r\nb\r\n"));

    select({1});
    QGuiApplication::clipboard()->setText(QStringLiteral("sky\n"));
    // Ctrl+V writes onto the selected p2.jpg and does not paste into the edit.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")), QStringList{"sky"});
    EXPECT_EQ(edit->text(), QStringLiteral("x"));

    // Ctrl+A selects every photo, here both, instead of the edit's text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fWindow->session().fileSet().SelectedCount(), 2);
    EXPECT_FALSE(edit->hasSelectedText());
    // Keys the window does not claim still edit the text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(KeywordCommandsTest, ReplaceChangingOnlyTheCaseTakesTheNewSpellingEverywhere)
{
    const QString folder = openFolder(QStringLiteral("Replace"), {{"beach", "dog"}, {"beach"}});
    select({0, 1});
    // The script picks the first existing keyword, "beach" before "dog", and types the new
    // spelling.
    const test::ModalScript<TfmReplaceKeyword> script([](TfmReplaceKeyword &replace) {
        TfmReplaceKeyword *dialog = &replace;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Replace keyword in 2 files"));
        dialog->cbExistingKeywordList->setCurrentIndex(0);
        QTest::keyClicks(dialog->edNewKeyword, QStringLiteral("Beach"));
        QTest::keyClick(dialog->edNewKeyword, Qt::Key_Return);
    });
    commands().aReplaceKeyword->trigger();
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")), (QStringList{"Beach", "dog"}));
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")), QStringList{"Beach"});
    // The folder list takes the new spelling too, instead of holding both "beach" and "Beach".
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Beach", "dog"}));
    EXPECT_EQ(keywordList()->itemTexts(), (QStringList{"Beach", "dog"}));
}

TEST_F(KeywordCommandsTest, DeleteOneKeywordByDoubleClickAndAllKeywords)
{
    const QString folder = openFolder(QStringLiteral("Delete"), {{"a", "b", "c"}, {"b", "d"}});
    select({0});
    const test::ModalScript<TfmDeleteKeyword> script([](TfmDeleteKeyword &del) {
        TfmDeleteKeyword *dialog = &del;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete keywords from p1.jpg"));
        QListWidget *list = dialog->CheckListBox;
        // Row 1 of p1.jpg's a, b, c is "b"; a click then a double-click on it deletes just that
        // one.
        const QPoint point = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    });
    commands().aDeleteKeyWord->trigger();
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")), (QStringList{"a", "c"}));
    // Only p1.jpg was selected, so p2.jpg keeps its "b".
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")), (QStringList{"b", "d"}));

    select({0, 1});
    // The one queued answer confirms the question the delete-all command asks.
    fPrompter.answers = {true};
    commands().aDeleteAllKeyWords->trigger();
    WaitForExifToolIdle();
    EXPECT_EQ(fPrompter.questions, QStringList{"Delete keywords from 2 files?"});
    EXPECT_TRUE(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")).isEmpty());
    EXPECT_TRUE(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")).isEmpty());
    // The folder keyword list keeps them until it is refreshed from the photos.
    EXPECT_EQ(fWindow->session().keywords().Count(), 4);
    // The refresh reads the now empty photos, leaving the list empty.
    commands().aRefreshKeywordsFromImages->trigger();
    EXPECT_TRUE(fWindow->session().keywords().IsEmpty());

    // Without keywords on the selected photos the dialogs do not open at all.
    commands().aDeleteKeyWord->trigger();
    commands().aReplaceKeyword->trigger();
    // No modal dialog is up after either command.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(KeywordCommandsTest, KeywordListCommandsFilesAndFolders)
{
    const QString folder = openFolder(QStringLiteral("Lists"), {{"Cat", "dog"}});
    // Only "dog" contains an "o", so the filter hides "Cat".
    fWindow->keywordPanel()->edFilter->setText(QStringLiteral("o"));
    ASSERT_EQ(keywordList()->itemTexts(), QStringList{"dog"});

    // Saved byte for byte, whatever the filter shows; the folder is remembered.
    const QString saved = fDir.filePath(QStringLiteral("saved.txt"));
    // The whole folder list is saved, "Cat" included: a UTF-8 byte order mark, then CRLF lines.
    ASSERT_TRUE(keywordCommands().saveKeywordsTo(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "Cat\r\ndog\r\n"));
    // The folder is remembered with a trailing slash.
    EXPECT_EQ(Settings().LastKeywordsFileFolder(), fDir.path() + QLatin1Char('/'));

    // Remove from the list: gone from the folder list too, so a new filter does not bring it back.
    ctrlClickKeyword(0);
    // Row 0 of the filtered view is "dog", the only row shown.
    commands().aRemoveKeywordFromList->trigger();
    fWindow->keywordPanel()->edFilter->clear();
    EXPECT_EQ(keywordList()->itemTexts(), QStringList{"Cat"});
    EXPECT_EQ(fWindow->statusPanel(0)->text(), QStringLiteral("Keywords: 1"));

    // Load replaces, append merges (cat and Cat are one keyword).
    const QString other = fDir.filePath(QStringLiteral("other.txt"));
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    // A UTF-16 little-endian byte order mark and "cat\nowl" with no final newline: 2 + 7 × 2 = 16
    // bytes, the length given because the literal holds zero bytes.
    otherFile.write(QByteArray("\xFF\xFE"
                               "c\0a\0t\0\n\0o\0w\0l\0",
                               16));
    otherFile.close();
    // Replacing from the saved file brings "dog" back and leaves "Cat" and "dog".
    ASSERT_TRUE(keywordCommands().loadKeywordsFrom(saved, false));
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Cat", "dog"}));
    // Appending merges: "cat" matches "Cat", so only "owl" is added.
    ASSERT_TRUE(keywordCommands().loadKeywordsFrom(other, true));
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Cat", "dog", "owl"}));
    EXPECT_EQ(keywordList()->itemTexts(), (QStringList{"Cat", "dog", "owl"}));

    // A photo chosen by mistake: a message, and the list stays as it was.
    EXPECT_FALSE(keywordCommands().loadKeywordsFrom(folder + QStringLiteral("/p1.jpg"), false));
    ASSERT_EQ(fPrompter.messages.size(), 1);
    EXPECT_TRUE(fPrompter.messages.at(0).contains(QStringLiteral("p1.jpg")));
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Cat", "dog", "owl"}));

    // Keywords of another folder's photos, read through ExifTool.
    const QString elsewhere = fDir.filePath(QStringLiteral("Elsewhere/sub"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The photo sits one folder down and has an upper-case extension, yet its keyword is found
    // from the parent folder.
    ASSERT_TRUE(WriteTestJpeg(elsewhere + QStringLiteral("/x.JPG"), 32, 32));
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords+=Elk"),
                 elsewhere + QStringLiteral("/x.JPG")});
    keywordCommands().appendKeywordsFromFolder(fDir.filePath(QStringLiteral("Elsewhere")));
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Cat", "dog", "Elk", "owl"}));
    // Appending from another folder does not change the folder the window has open.
    EXPECT_EQ(fWindow->currentFolderName(), folder);
}

// The views follow the session's announcements; a write that ends in the background must be
// announced again once its photos are read back, or the grid keeps showing the old keywords.
TEST_F(KeywordCommandsTest, ABackgroundWriteIsAnnouncedAgainOnceItsPhotosAreReadBack)
{
    openFolder(QStringLiteral("Announce"), {{"Old"}, {}});
    TFolderSession &session = fWindow->session();
    int announcements = 0;
    QStringList keywordsWhenAnnounced;
    // Records, at each announcement, the keywords the window then holds for p1.jpg.
    QObject::connect(&session, &TFolderSession::photosChanged, [&] {
        ++announcements;
        keywordsWhenAnnounced = photoKeywords(0);
    });
    select({0});
    // The session is asked directly, without any window action, to append "Sea" to the selected
    // photo.
    session.changeKeywords({QStringLiteral("Sea")}, koAddAppend);
    // Announcements made before changeKeywords returns, at least one; the wait below needs a later
    // one.
    const int atOnce = announcements;
    EXPECT_GE(atOnce, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announcements > atOnce; }, 20000));
    // By the later announcement the read-back record holds "Sea".
    EXPECT_EQ(keywordsWhenAnnounced, (QStringList{"Old", "Sea"}));
}

TEST_F(KeywordCommandsTest, AddNewKeywordIsShownAndSelectedDespiteTheFilter)
{
    openFolder(QStringLiteral("Add"), {{"apple", "pear"}});
    // The filter "p" matches "apple" and "pear", but not the keyword about to be added.
    fWindow->keywordPanel()->edFilter->setText(QStringLiteral("p"));
    const test::ModalScript<QDialog> script([](QDialog &modal) {
        QDialog *dialog = &modal;
        auto *edit = dialog->findChild<QLineEdit *>();
        // The surrounding spaces are dropped: "Kiwi" is stored.
        QTest::keyClicks(edit, QStringLiteral("  Kiwi "));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    commands().aAddNewKeyword->trigger();
    EXPECT_EQ(fWindow->session().keywords().Strings(), (QStringList{"apple", "Kiwi", "pear"}));
    EXPECT_EQ(keywordList()->itemTexts(), (QStringList{"apple", "Kiwi", "pear"}));
    EXPECT_EQ(keywordList()->selectedTexts(), QStringList{"Kiwi"});
    EXPECT_EQ(fWindow->statusPanel(0)->text(), QStringLiteral("Keywords: 3"));
}

TEST_F(KeywordCommandsTest, F2OpensThePickerOverThePhotoAndClosesIt)
{
    openFolder(QStringLiteral("Picker"), {{"b", "a"}, {}, {"c"}});
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    // Lays the grid out now that the window is shown, so cell rectangles are real.
    fWindow->UpdateGridSize();
    auto pickerVisible = [this] { return keywordCommands().isPickerVisible(); };

    // The picker opens only for exactly one selected photo with keywords: none selected, two
    // selected and one without keywords all leave it closed.
    select({});
    commands().aSelectKeywordsFromFile->trigger();
    EXPECT_FALSE(pickerVisible());
    select({0, 2});
    commands().aSelectKeywordsFromFile->trigger();
    EXPECT_FALSE(pickerVisible());
    select({1}); // no keywords
    commands().aSelectKeywordsFromFile->trigger();
    EXPECT_FALSE(pickerVisible());

    select({2});
    commands().aSelectKeywordsFromFile->trigger();
    ASSERT_TRUE(pickerVisible());
    TfmSelectFromFile *picker = keywordCommands().keywordPicker();
    EXPECT_EQ(picker->ListBoxKeywords->itemTexts(), QStringList{"c"});
    TThumbGrid *grid = fWindow->grid();
    const int columns = grid->colCount();
    // Cell of photo 2 by column and row: with 3 columns that is column 2 of row 0, with 2 columns
    // column 0 of row 1.
    const QRect cell = grid->cellRect(2 % columns, 2 / columns);
    // The picker covers that cell exactly, in screen coordinates.
    EXPECT_EQ(picker->geometry(), QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    EXPECT_EQ(picker->ListBoxKeywords->font(), keywordList()->font());

    // Copy and Select All work on the picker's list while it is up.
    commands().aCopyKeywords->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("c\r\n"));
    // Select All acts on the picker's list rather than on the photos.
    commands().aSelectAll->trigger();
    EXPECT_EQ(picker->ListBoxKeywords->selectedTexts(), QStringList{"c"});

    // Triggering F2 again closes the open picker.
    commands().aSelectKeywordsFromFile->trigger();
    EXPECT_FALSE(pickerVisible());
    select({0});
    commands().aSelectKeywordsFromFile->trigger();
    // The same picker is reused and refilled with p1.jpg's keywords in sorted order.
    EXPECT_EQ(keywordCommands().keywordPicker(), picker); // created once, kept
    EXPECT_EQ(picker->ListBoxKeywords->itemTexts(), (QStringList{"a", "b"}));
}

} // namespace
} // namespace orvane
