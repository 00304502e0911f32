// F5 and Ctrl+V pressed while ExifTool works (slowed down with its own -if pause) are refused: no
// second load or write starts, then or after the work has ended.
#include "ui/main/busyguard.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/platform/busystate.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/textdragobject.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace orvane {
namespace {

using test::ReadKeywordsWithExifTool;
using test::WriteTestJpeg;

// ExifTool pauses before every file of every command the program makes.
void SlowExifTool(double seconds)
{
    SetExtraExifToolArgumentsForTests({QStringLiteral("-common_args"), QStringLiteral("-if"),
                                       QStringLiteral("select(undef,undef,undef,%1);1").arg(seconds)});
}

class BusyGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFolder = fDir.filePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(fFolder));
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(WriteTestJpeg(photo(i), 64, 48));
        }
        fWindow = std::make_unique<TfmMain>();
        fWindow->show();
        fWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OpenFolder(fFolder, false);
        ASSERT_EQ(fWindow->session().fileSet().CountFiltered(), 2);
        grid()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid()->hasFocus(); }));
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(fWindow->session().fileSet().SelectedCount(), 2);
    }

    void TearDown() override
    {
        SetExtraExifToolArgumentsForTests({});
        fWindow.reset();
    }

    QString photo(int i) const { return fFolder + QStringLiteral("/p%1.jpg").arg(i); }
    TThumbGrid *grid() const { return fWindow->grid(); }
    TMainCommands &commands() const { return fWindow->commands(); }
    int loads() const { return int(fProgress.events.count(QStringLiteral("show:Creating thumbs..."))); }
    QToolButton *folderButton() const
    {
        for (QToolButton *button : fWindow->findChildren<QToolButton *>()) {
            if (button->text() == QStringLiteral("Select Folder")) {
                return button;
            }
        }
        return nullptr;
    }
    bool workCommandsEnabled() const
    {
        return commands().aRefresh->isEnabled() && commands().aPasteKeywords->isEnabled()
               && folderButton()->isEnabled();
    }
    // Whatever may still be queued (a deferred key press would be) gets its turn.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        QTest::qWait(200);
    }

    test::TestFolders fDir;
    QString fFolder;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
    std::unique_ptr<TfmMain> fWindow;
};

// A paste on two photos runs in the background: the window stays usable, but F5, another Ctrl+V
// and a keyword drop are refused until the write has been read back. Afterwards the same keys
// work again.
TEST_F(BusyGuardTest, BackgroundWriteRefusesRefreshPasteAndDropsUntilItEnds)
{
    ASSERT_EQ(loads(), 1);
    SlowExifTool(0.5);
    QGuiApplication::clipboard()->setText(QStringLiteral("First"));
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(ExifToolRunning());
    ASSERT_TRUE(BusyState().Busy());
    EXPECT_FALSE(BusyState().Waiting());
    EXPECT_FALSE(commands().aRefresh->isEnabled());
    EXPECT_FALSE(commands().aPasteKeywords->isEnabled());
    EXPECT_FALSE(commands().aDeleteFile->isEnabled());
    EXPECT_FALSE(folderButton()->isEnabled());
    // Reading commands stay.
    EXPECT_TRUE(commands().aCopyKeywords->isEnabled());
    EXPECT_TRUE(commands().aClearFilter->isEnabled());

    QGuiApplication::clipboard()->setText(QStringLiteral("Second"));
    QTest::keyClick(grid(), Qt::Key_F5);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    // A context-menu reset of the command does not lift the refusal either.
    commands().aPasteKeywords->setEnabled(true);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);

    // A keyword dropped on the first photo is not taken, and the selection stays.
    TTextDragObject payload(nullptr);
    payload.setKeywords({QStringLiteral("Dropped")});
    QSignalSpy dropped(grid(), &TThumbGrid::keywordsDropped);
    const QPoint cell = grid()->cellRect(0, 0).center();
    QDragEnterEvent enter(cell, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(cell), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(fWindow->session().fileSet().SelectedCount(), 2);

    ASSERT_TRUE(QTest::qWaitFor([this] { return workCommandsEnabled(); }, 60000));
    settle();
    EXPECT_FALSE(ExifToolRunning());
    EXPECT_EQ(loads(), 1);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(ReadKeywordsWithExifTool(photo(i)), QStringList{"First"}) << i;
        EXPECT_EQ(fWindow->session().fileSet().FilesFiltered(i - 1)->KeywordList.Strings(), QStringList{"First"}) << i;
    }

    // The keys were real: now they act.
    SetExtraExifToolArgumentsForTests({});
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(photo(1)), (QStringList{"First", "Second"}));
    QTest::keyClick(grid(), Qt::Key_F5);
    EXPECT_EQ(loads(), 2);
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
}

// F5 reloads the folder behind a wait on the main thread; F5 and Ctrl+V pressed while ExifTool
// reads the keywords start nothing, not even once the load has ended.
TEST_F(BusyGuardTest, KeysPressedDuringAFolderLoadAreDroppedNotDeferred)
{
    ASSERT_EQ(loads(), 1);
    SlowExifTool(0.4);
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted"));
    bool pressed = false;
    bool refusedMeanwhile = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!ExifToolRunning()) {
            return;
        }
        watcher.stop();
        refusedMeanwhile = BusyState().Waiting() && !commands().aRefresh->isEnabled()
                           && !commands().aPasteKeywords->isEnabled() && !folderButton()->isEnabled();
        QTest::keyClick(grid(), Qt::Key_F5);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        pressed = true;
    });
    watcher.start();
    QTest::keyClick(grid(), Qt::Key_F5);
    watcher.stop();

    ASSERT_TRUE(pressed);
    EXPECT_TRUE(refusedMeanwhile);
    EXPECT_EQ(loads(), 2);
    EXPECT_TRUE(workCommandsEnabled());
    EXPECT_FALSE(BusyState().Busy());
    settle();
    EXPECT_FALSE(ExifToolRunning());
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(fWindow->session().fileSet().CountFiltered(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(ReadKeywordsWithExifTool(photo(i)).isEmpty()) << i;
    }
}

} // namespace
} // namespace orvane
