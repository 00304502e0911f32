// Closing the program while it works ends the process: the window of the probe program closed
// during a folder load and during a large keyword write, and the real orvane sent SIGTERM during a
// load. Each runs as a child process on the offscreen platform, in this test's folders; a process
// that does not end within the (generous) wait has hung.
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace orvane {
namespace {

using test::ReadKeywordsWithExifTool;
using test::WriteTestJpeg;

constexpr int kPatienceMs = 180000;

class ShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFolder = fDir.filePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(fFolder));
    }

    void makePhotos(int count)
    {
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(WriteTestJpeg(fFolder + QStringLiteral("/p%1.jpg").arg(i), 320, 240));
        }
    }

    // Runs the probe to its end; false when it did not end.
    bool runProbe(const QString &mode, QProcess &probe)
    {
        probe.start(QStringLiteral(ORVANE_CLOSE_PROBE_PATH), {mode, fFolder, fDir.filePath(QStringLiteral("data"))});
        if (!probe.waitForStarted(kPatienceMs)) {
            return false;
        }
        const bool ended = probe.waitForFinished(kPatienceMs);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        return ended;
    }

    test::TestFolders fDir;
    QString fFolder;
};

TEST_F(ShutdownTest, ClosingTheWindowDuringAFolderLoadEndsTheProcess)
{
    makePhotos(300);
    QProcess probe;
    ASSERT_TRUE(runProbe(QStringLiteral("load"), probe)) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("closing\n"));
}

TEST_F(ShutdownTest, ClosingTheWindowDuringALargeWriteFinishesTheWriteAndEndsTheProcess)
{
    makePhotos(24);
    QProcess probe;
    ASSERT_TRUE(runProbe(QStringLiteral("write"), probe)) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("closing\n"));
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(ReadKeywordsWithExifTool(fFolder + QStringLiteral("/p%1.jpg").arg(i)), QStringList{"Closed"}) << i;
    }
}

// The real program: SIGTERM closes its windows as the user would, while the load is under way.
TEST_F(ShutdownTest, TerminatingTheProgramDuringAFolderLoadEndsIt)
{
    makePhotos(300);
    // A private copy: the settings file goes beside it.
    ASSERT_TRUE(QDir().mkpath(fDir.filePath(QStringLiteral("bin"))));
    const QString program = fDir.filePath(QStringLiteral("bin/orvane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_PATH), program));
    QProcess orvane;
    orvane.start(program, {fFolder});
    ASSERT_TRUE(orvane.waitForStarted(kPatienceMs));
    // Under way once the first thumbnails are in the cache.
    const auto thumbnailMade = [&] {
        QDirIterator it(fDir.filePath(QStringLiteral("cache")), {QStringLiteral("*.bmp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext();
    };
    const bool underWay = QTest::qWaitFor(thumbnailMade, kPatienceMs);
    ::kill(pid_t(orvane.processId()), SIGTERM);
    const bool ended = orvane.waitForFinished(kPatienceMs);
    if (!ended) {
        orvane.kill();
        orvane.waitForFinished();
    }
    ASSERT_TRUE(underWay);
    ASSERT_TRUE(ended) << orvane.readAllStandardError().toStdString();
    EXPECT_EQ(orvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvane.exitCode(), 0);
}

} // namespace
} // namespace orvane
