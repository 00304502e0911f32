// The photo file commands on a real folder: copying paths, moving files to a temporary trash,
// and the window commands' wiring.
#include "ui/main/filecommands.h"

#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>

namespace orvane {
namespace {

// Each test gets a fresh temporary folder holding p1.jpg to p4.jpg (64x48), a new window opened on
// it, and recorders that capture prompts and progress instead of showing them.
class FileCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFolder = fDir.filePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(fFolder));
        for (int i = 1; i <= 4; ++i) {
            // Shown indexes 0 to 3 follow the names p1 to p4, which the tests' select() calls rely
            // on.
            ASSERT_TRUE(test::WriteTestJpeg(fFolder + QStringLiteral("/p%1.jpg").arg(i), 64, 48));
        }
        fWindow = std::make_unique<TfmMain>();
        fWindow->OpenFolder(fFolder, false);
        ASSERT_EQ(fWindow->session().fileSet().CountFiltered(), 4);
    }

    // The window goes first, while the recording prompter and progress sink are still installed.
    void TearDown() override { fWindow.reset(); }

    // Marks photos by their shown (filtered) index after clearing every selection; an empty list
    // leaves nothing selected.
    void select(const QList<int> &indexes)
    {
        fWindow->session().fileSet().ClearSelection();
        for (int index : indexes) {
            fWindow->session().fileSet().FilesFiltered(index)->Selected = true;
        }
    }

    QString photo(int number) const { return fFolder + QStringLiteral("/p%1.jpg").arg(number); }
    // Where a moved photo is expected to land in the test folders' trash.
    QString trashed(int number) const { return fDir.filePath(QStringLiteral("share/Trash/files/p%1.jpg").arg(number)); }

    test::TestFolders fDir;
    QString fFolder;
    test::RecordingPrompter fPrompter;
    // Declaration order matters: each scoped installer takes the address of the recorder declared
    // just before it. fWindow, declared last, is destroyed before them.
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
    std::unique_ptr<TfmMain> fWindow;
};

TEST_F(FileCommandsTest, EveryCommandIsEnabled)
{
    TMainCommands &c = fWindow->commands();
    for (QAction *action : {c.aViewStatistics, c.aCopyFilePath, c.aOpenInDefaultJPGEditor, c.aShowFileInFolder,
                            c.aDeleteFile, c.aOptions, c.aStyle, c.aAbout}) {
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
}

TEST_F(FileCommandsTest, CopyFilePathJoinsTheSelectedPathsInShownOrder)
{
    // Indexes 3 and 1 are p4 and p2. The clipboard lists p2 then p4, joined by CRLF, because the
    // text follows shown order, not the order of selection.
    select({3, 1});
    fWindow->commands().aCopyFilePath->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), photo(2) + QStringLiteral("\r\n") + photo(4));
    select({});
    fWindow->commands().aCopyFilePath->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(FileCommandsTest, DeleteFileMovesOnePhotoToTheTrashWithoutAsking)
{
    select({1});
    // Read before the delete, since the photo's entry leaves the file set with it.
    const QString thumbnail = fWindow->session().fileSet().FilesFiltered(1)->BmpThumbFullName;
    ASSERT_TRUE(QFile::exists(thumbnail));
    fWindow->commands().aDeleteFile->trigger();
    // A single photo is moved without any question or message.
    EXPECT_TRUE(fPrompter.questions.isEmpty());
    EXPECT_TRUE(fPrompter.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(photo(2)));
    EXPECT_TRUE(QFile::exists(trashed(2)));
    EXPECT_FALSE(QFile::exists(thumbnail));
    ASSERT_EQ(fWindow->session().fileSet().CountFiltered(), 3);
    // The photo that followed is selected now.
    EXPECT_EQ(fWindow->session().fileSet().GetIfSingleSelected()->JpgFullName, photo(3));
    EXPECT_EQ(fWindow->statusPanel(1)->text(), QStringLiteral("Files: 3"));
}

TEST_F(FileCommandsTest, DeleteFileAsksBeforeMovingSeveral)
{
    // Shown indexes 0 and 2 are p1 and p3. Declining the question moves neither and keeps all four
    // shown.
    select({0, 2});
    fPrompter.answers = {false};
    fWindow->commands().aDeleteFile->trigger();
    EXPECT_EQ(fPrompter.questions, QStringList{QStringLiteral("Move 2 files to the Recycle Bin?")});
    EXPECT_TRUE(QFile::exists(photo(1)));
    EXPECT_EQ(fWindow->session().fileSet().CountFiltered(), 4);

    fPrompter.answers = {true};
    fWindow->commands().aDeleteFile->trigger();
    EXPECT_TRUE(QFile::exists(trashed(1)));
    EXPECT_TRUE(QFile::exists(trashed(3)));
    EXPECT_TRUE(QFile::exists(photo(2)));
    EXPECT_EQ(fWindow->session().fileSet().CountFiltered(), 2);
    EXPECT_EQ(fWindow->statusPanel(1)->text(), QStringLiteral("Files: 2"));
}

TEST_F(FileCommandsTest, DeleteFileStopsAtAFileThatCannotBeMoved)
{
    // p2 is removed behind the window's back, so p1 is moved, p2 fails with a message, and p3 is
    // left in place. The count drops from 4 to 3.
    select({0, 1, 2});
    ASSERT_TRUE(QFile::remove(photo(2)));
    fPrompter.answers = {true};
    fWindow->commands().aDeleteFile->trigger();
    EXPECT_EQ(fPrompter.messages, QStringList{QStringLiteral("Can't delete file: ") + photo(2)});
    EXPECT_TRUE(QFile::exists(trashed(1)));
    EXPECT_TRUE(QFile::exists(photo(3)));
    EXPECT_EQ(fWindow->session().fileSet().CountFiltered(), 3);

    // With nothing selected, no further question is asked (the one recorded is from the earlier
    // trigger), no message is shown and no file moves.
    select({});
    fPrompter.messages.clear();
    fWindow->commands().aDeleteFile->trigger();
    EXPECT_TRUE(fPrompter.questions.size() == 1 && fPrompter.messages.isEmpty());
    EXPECT_EQ(fWindow->session().fileSet().CountFiltered(), 3);
}

} // namespace
} // namespace orvane
