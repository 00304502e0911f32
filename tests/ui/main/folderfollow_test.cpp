// The main window follows what other programs write to the photos of its folder: orvane-cli (a
// private copy of the real binary) and ExifTool change photos while the window is open, and the
// window shows what the files hold once it is activated again or has written photos itself.
#include "core/exiftool/exiftoolcommand.h"
#include "core/model/kwstringlist.h"
#include "core/platform/busystate.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/keywordlistbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace orvane {
namespace {

using test::ReadKeywordsWithExifTool;
using test::RunExifTool;
using test::WriteTestJpeg;

// Long enough for a slow machine; a hang check, not a measure.
constexpr int kPatienceMs = 120000;

class FolderFollowWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Its own folder, so the settings beside it are the test's.
        ASSERT_TRUE(QDir().mkpath(fDir.filePath(QStringLiteral("bin"))));
        fCli = fDir.filePath(QStringLiteral("bin/orvane-cli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), fCli));
        fFolder = fDir.filePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(fFolder));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(WriteTestJpeg(photo(i), 64, 48));
        }
        RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Old"),
                     photo(1)});
        fWindow = std::make_unique<TfmMain>();
        fWindow->show();
        fWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OpenFolder(fFolder, false);
        ASSERT_EQ(fWindow->session().fileSet().CountAll(), 3);
        ASSERT_EQ(panelKeywords(), QStringList{"Old"});
        // A look at the files asked for during the load (the activation) is taken now.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    void TearDown() override
    {
        SetExtraExifToolArgumentsForTests({});
        fWindow.reset();
    }

    QString photo(int i) const { return fFolder + QStringLiteral("/p%1.jpg").arg(i); }
    const TFileInfo *record(int i) const { return fWindow->session().fileSet().RecordsByPath().value(photo(i)); }
    QStringList keywordsShown(int i) const { return record(i)->KeywordList.Strings(); }
    QStringList panelKeywords() const { return fWindow->keywordPanel()->ListBoxKeywords->itemTexts(); }
    QString keywordCount() const { return fWindow->statusPanel(0)->text(); }

    // orvane-cli add, in this test's environment (settings, cache and write lock).
    void cliAdd(const QStringList &only, const QString &keyword)
    {
        QStringList arguments{QStringLiteral("add"), fFolder};
        for (const QString &path : only) {
            arguments << QStringLiteral("--only") << path;
        }
        arguments << keyword;
        QProcess cli;
        cli.start(fCli, arguments);
        ASSERT_TRUE(cli.waitForFinished(kPatienceMs));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    }

    // The window goes to the background and comes back, as when the user returns from another
    // program.
    void reactivate()
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        fWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    }

    // Selects the first photo with a click and pastes keyword onto it with Ctrl+V.
    void pasteOnFirstPhoto(const QString &keyword)
    {
        TThumbGrid *grid = fWindow->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        ASSERT_EQ(fWindow->session().fileSet().GetIfSingleSelected(), record(1));
        QGuiApplication::clipboard()->setText(keyword);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    }

    test::TestFolders fDir;
    QString fCli;
    QString fFolder;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
    std::unique_ptr<TfmMain> fWindow;
};

TEST_F(FolderFollowWindowTest, ActivationShowsWhatAnotherProgramWroteAndWhatVanished)
{
    cliAdd({photo(1), photo(2)}, QStringLiteral("Fresh"));
    ASSERT_TRUE(QFile::remove(photo(3)));
    // Nothing looks while the window stays in front.
    QCoreApplication::processEvents();
    EXPECT_EQ(keywordsShown(2), QStringList());

    reactivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keywordsShown(2) == QStringList{"Fresh"}; }, kPatienceMs));
    EXPECT_EQ(keywordsShown(1), (QStringList{"Fresh", "Old"}));
    EXPECT_FALSE(record(3)->KeywordsRead);
    EXPECT_EQ(panelKeywords(), (QStringList{"Fresh", "Old"}));
    EXPECT_EQ(keywordCount(), QStringLiteral("Keywords: 2"));
    EXPECT_EQ(fWindow->statusPanel(1)->text(), QStringLiteral("Files: 3"));
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();

    // The next write starts from what the files hold: nothing of "Fresh" is lost.
    pasteOnFirstPhoto(QStringLiteral("Mine"));
    WaitForExifToolIdle();
    EXPECT_EQ(TKwStringList(ReadKeywordsWithExifTool(photo(1))).Strings(), (QStringList{"Fresh", "Mine", "Old"}));
}

TEST_F(FolderFollowWindowTest, AWriteOfItsOwnAlsoShowsWhatAnotherProgramWroteMeanwhile)
{
    cliAdd({photo(2)}, QStringLiteral("Fresh"));
    pasteOnFirstPhoto(QStringLiteral("Mine"));
    // The window never left the front: only the end of its own write makes it look.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keywordsShown(2) == QStringList{"Fresh"}; }, kPatienceMs));
    EXPECT_EQ(keywordsShown(1), (QStringList{"Mine", "Old"}));
    // A paste onto photos leaves the list alone; what others wrote joins it.
    EXPECT_EQ(panelKeywords(), (QStringList{"Fresh", "Old"}));
    EXPECT_EQ(keywordCount(), QStringLiteral("Keywords: 2"));
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
}

// While its own write runs, the window reads nothing, even when it is activated; it catches up
// once the write is over.
TEST_F(FolderFollowWindowTest, ActivationDuringAWriteIsFollowedOnceTheWriteIsOver)
{
    // ExifTool pauses before each photo of the window's runs, not of the test's own.
    SetExtraExifToolArgumentsForTests(
        {QStringLiteral("-common_args"), QStringLiteral("-if"), QStringLiteral("select(undef,undef,undef,2);1")});
    pasteOnFirstPhoto(QStringLiteral("Mine"));
    ASSERT_TRUE(BusyState().Busy());
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Outside"),
                 photo(2)});
    reactivate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(BusyState().Busy());
    EXPECT_EQ(keywordsShown(2), QStringList());

    ASSERT_TRUE(QTest::qWaitFor([&] { return keywordsShown(2) == QStringList{"Outside"}; }, kPatienceMs));
    EXPECT_EQ(keywordsShown(1), (QStringList{"Mine", "Old"}));
    EXPECT_EQ(panelKeywords(), (QStringList{"Old", "Outside"}));
}

} // namespace
} // namespace orvane
