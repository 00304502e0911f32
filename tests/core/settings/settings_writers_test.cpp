// Two writers of one settings file at once: the window and orvane-cli (or a second window). Each
// may write only what it changed itself, and never undo what the other saved meanwhile.
#include "core/settings/settings.h"

#include "support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace orvane {
namespace {

using test::readFile;
using test::writeFile;

class SettingsWritersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        ASSERT_TRUE(QDir().mkpath(tempFolder()));
    }
    QString iniPath() const { return fDir.filePath(QStringLiteral("orvane.ini")); }
    QString tempFolder() const { return fDir.filePath(QStringLiteral("tmp")) + QLatin1Char('/'); }
    std::unique_ptr<TSettings> open() const { return std::make_unique<TSettings>(iniPath(), tempFolder()); }

    QTemporaryDir fDir;
};

// The other process, driven line by line.
class Writer
{
public:
    Writer(const QString &ini, const QString &temp)
    {
        fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fProcess.start(QStringLiteral(SETTINGS_WRITER_PATH), {ini, temp});
        fReady = fProcess.waitForStarted(30000) && answer() == "ready";
    }
    ~Writer()
    {
        if (fProcess.state() != QProcess::NotRunning) {
            fProcess.kill();
            fProcess.waitForFinished(10000);
        }
    }
    bool ready() const { return fReady; }
    bool send(const QByteArray &command)
    {
        fProcess.write(command + '\n');
        return answer() == "done";
    }
    // Leaves as the programs do at exit: the settings object is destroyed.
    bool quit()
    {
        fProcess.write("quit\n");
        fProcess.closeWriteChannel();
        return fProcess.waitForFinished(30000) && fProcess.exitStatus() == QProcess::NormalExit
               && fProcess.exitCode() == 0;
    }

private:
    QByteArray answer()
    {
        while (!fProcess.canReadLine()) {
            if (!fProcess.waitForReadyRead(30000)) {
                return QByteArray();
            }
        }
        return fProcess.readLine().trimmed();
    }

    QProcess fProcess;
    bool fReady = false;
};

TEST_F(SettingsWritersTest, TwoProcessesKeepEachOthersChanges)
{
    open().reset(); // a complete file, as after the first run
    Writer other(iniPath(), tempFolder());
    ASSERT_TRUE(other.ready());
    auto window = open();

    // Both started from the same file; each now changes a different key.
    window->setGAP(42);
    ASSERT_TRUE(other.send("color 255"));
    window->AddToMRU(QStringLiteral("/photos/window"));
    ASSERT_TRUE(other.send("mru /photos/other"));
    // The other leaves first: its start-time copy must not come back.
    ASSERT_TRUE(other.quit());
    // The window's next change must not undo the other's either.
    window->setTEXT_COL_COUNT(3);
    window.reset();

    const auto after = open();
    EXPECT_EQ(after->GAP(), 42);
    EXPECT_EQ(after->COLOR(), 255u);
    EXPECT_EQ(after->TEXT_COL_COUNT(), 3);
    EXPECT_EQ(after->GetMRUList(), QStringList({QStringLiteral("/photos/other"), QStringLiteral("/photos/window")}));
}

TEST_F(SettingsWritersTest, AnObjectThatChangedNothingNeverWrites)
{
    open().reset();
    auto reader = open();
    auto writer = open();
    writer->setBMP_WIDTH(321);
    writer->AddToMRU(QStringLiteral("/photos"));
    const QByteArray written = readFile(iniPath());
    // Setting a value to what it already is changes nothing either.
    reader->setGAP(reader->GAP());
    reader.reset();
    EXPECT_EQ(readFile(iniPath()), written);
    writer.reset();
    EXPECT_EQ(open()->BMP_WIDTH(), 321);
}

// The real orvane-cli, reading the settings beside it, leaves the file as it found it.
TEST_F(SettingsWritersTest, OrvaneCliLeavesTheSettingsFileAlone)
{
    test::TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    const QString bin = fDir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString cli = bin + QStringLiteral("/orvane-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), cli));
    const QString ini = bin + QStringLiteral("/orvane.ini");
    {
        TSettings window(ini, tempFolder());
        window.setGAP(17);
    }
    const QByteArray before = readFile(ini);
    struct stat statBefore;
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &statBefore), 0);
    const QString photos = fDir.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(photos));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(cli, {QStringLiteral("list"), photos});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);

    struct stat statAfter;
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &statAfter), 0);
    EXPECT_EQ(readFile(ini), before);
    // Not even rewritten with the same bytes: a rewrite is what loses a concurrent change.
    EXPECT_EQ(statAfter.st_ino, statBefore.st_ino);
    EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
}

} // namespace
} // namespace orvane
