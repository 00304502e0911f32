// The installed tree: this build installed into a temporary prefix, checked by the desktop's own
// validators, and the installed programs started from there, away from the build folder.
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/dialogs/thumbnailoptionsdialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace orvane;
using namespace orvane::test;

namespace {

// The outcome of one child program run; exitCode stays -1 unless the program ended normally, so a
// crash or kill never looks like success.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with the given environment and waits up to 120 seconds. A timeout is recorded
// as a failure without stopping the test, and both output streams are then collected as UTF-8.
ProcessResult RunProgram(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ProcessResult result;
    // After a crash the exit code carries no meaning, so only a normal exit's code is kept and
    // anything else becomes -1, which every check for 0 rejects.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Every test gets a fresh temporary prefix with a complete install of the build in it. Tests
// therefore never see files another test left behind, and nothing runs from the build folder.
class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fPrefix.isValid());
        // Runs the CMake given at build time in install mode over the build folder. A non-zero
        // exit stops the test, with CMake's error output as the message.
        const ProcessResult install =
            RunProgram(QStringLiteral(ORVANE_CMAKE), {QStringLiteral("--install"), QStringLiteral(ORVANE_BUILD_DIR),
                                                      QStringLiteral("--prefix"), fPrefix.path()});
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }

    // Joins a path relative to the prefix, e.g. "bin/orvane" becomes the prefix path followed by
    // "/bin/orvane". Existence is not checked here.
    QString Installed(const QString &relative) const { return fPrefix.filePath(relative); }

    // Owned by the fixture, so the whole installed tree is removed when each test ends.
    QTemporaryDir fPrefix;
};

// Both programs must carry the execute bit after install, not merely exist at these paths.
TEST_F(InstallTest, EveryPieceLandsInItsPlace)
{
    for (const char *file : {"bin/orvane", "bin/orvane-cli"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(Installed(QLatin1String(file))).isExecutable());
    }
    // Sample data, launcher entry, metadata, both manual pages and the licence must be regular
    // files at exactly these paths. SCOPED_TRACE names the file that failed.
    for (const char *file : {"share/orvane/Sample.jpg", "share/applications/orvane.desktop",
                             "share/metainfo/com.vantrel.orvane.metainfo.xml", "share/man/man1/orvane.1",
                             "share/man/man1/orvane-cli.1", "share/doc/Orvane/LICENSE"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(Installed(QLatin1String(file))).isFile());
    }
    // The scalable icon is only checked to contain an svg tag, which is enough to catch an empty
    // or wrong file.
    EXPECT_TRUE(readFile(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/orvane.svg"))).contains("<svg"));
    // Each bitmap sits in the folder of its own size, or the desktop scales the wrong one.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        // A missing or undecodable file gives a null image of size 0x0, which fails the
        // comparison. For 48, the file in the 48x48 folder must be exactly 48 by 48 pixels.
        const QImage icon(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/orvane.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
    // The options dialog's preview finds the installed sample photo from the installed program.
    EXPECT_EQ(DefaultSampleFile(Installed(QStringLiteral("bin"))),
              Installed(QStringLiteral("share/orvane/Sample.jpg")));
    // The sample must also decode as an image, so a truncated or wrong copy fails even when the
    // path is right.
    EXPECT_FALSE(QImage(DefaultSampleFile(Installed(QStringLiteral("bin")))).isNull());
}

TEST_F(InstallTest, LauncherEntryAndMetadataPassTheValidators)
{
    const QString desktop = Installed(QStringLiteral("share/applications/orvane.desktop"));
    const ProcessResult entry = RunProgram(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(entry.exitCode, 0) << entry.out.toStdString() << entry.err.toStdString();
    // Any text the validator prints fails the test, even when it still exits with 0.
    EXPECT_TRUE(entry.out.isEmpty()) << entry.out.toStdString();
    const QString text = QString::fromUtf8(readFile(desktop));
    for (const char *line : {"Exec=orvane %f", "Icon=orvane", "Categories=Graphics;Photography;",
                             "MimeType=image/jpeg;inode/directory;"}) {
        // Each entry must equal a whole line of the file, so a line that merely starts the same
        // way, e.g. with extra categories, does not count.
        EXPECT_TRUE(text.split(QLatin1Char('\n')).contains(QLatin1String(line))) << line;
    }

    // With --no-net, appstreamcli skips network checks, so the result does not depend on
    // connectivity.
    const ProcessResult metainfo = RunProgram(
        QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         Installed(QStringLiteral("share/metainfo/com.vantrel.orvane.metainfo.xml"))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
    // The metadata must name the installed launcher file, which ties it to the desktop entry
    // checked above.
    EXPECT_TRUE(readFile(Installed(QStringLiteral("share/metainfo/com.vantrel.orvane.metainfo.xml")))
                    .contains("<launchable type=\"desktop-id\">orvane.desktop</launchable>"));
}

TEST_F(InstallTest, ManualPagesRender)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width of 100 columns keeps the rendered NAME line unwrapped, so the substring match
    // does not depend on the terminal.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
    const struct
    {
        const char *page;
        const char *nameLine;
    } pages[] = {{"orvane.1", "orvane - tag JPEG photos with IPTC keywords"},
                 {"orvane-cli.1", "orvane-cli - list, filter and change the keywords"}};
    for (const auto &page : pages) {
        SCOPED_TRACE(page.page);
        // With -l, man reads the given file instead of searching the manual path, and -P cat sends
        // the page to plain output where it can be captured.
        const ProcessResult man = RunProgram(QStringLiteral("man"),
                                             {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"),
                                              Installed(QStringLiteral("share/man/man1/") + QLatin1String(page.page))},
                                             env);
        EXPECT_EQ(man.exitCode, 0) << man.err.toStdString();
        EXPECT_TRUE(man.out.contains(QLatin1String(page.nameLine))) << man.out.toStdString();
        EXPECT_TRUE(man.out.contains(QStringLiteral("EXIT STATUS")));
    }
}

TEST_F(InstallTest, HelpAndVersionNeedNoDisplay)
{
    // A platform that cannot start here: any window system use would end the program with an error.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An xcb platform with both display variables removed cannot connect. A clean exit therefore
    // shows that --version and --help return before the window system is touched.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QString orvane = Installed(QStringLiteral("bin/orvane"));
    ProcessResult r = RunProgram(orvane, {QStringLiteral("--version")}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output must be exactly the name, a space, the version and one newline.
    EXPECT_EQ(r.out, QStringLiteral("orvane " ORVANE_VERSION "\n"));
    r = RunProgram(orvane, {QStringLiteral("--help")}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: orvane [FOLDER]")));

    r = RunProgram(Installed(QStringLiteral("bin/orvane-cli")), {QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("orvane-cli " ORVANE_VERSION "\n"));

    // With offscreen the platform can start, so the exit code 2 that follows comes from option
    // parsing and not from a display failure.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    r = RunProgram(orvane, {QStringLiteral("--no-such-option")}, env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unknown option --no-such-option"))) << r.err.toStdString();
}

TEST_F(InstallTest, InstalledProgramOpensAFolderAndQuitsOnRequest)
{
    TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    const QString photos = folders.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    ASSERT_TRUE(WriteTestJpeg(photos + QStringLiteral("/one.jpg"), 32, 24));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // Started elsewhere with a relative folder: the program must know its own place and the folder's.
    process.setWorkingDirectory(folders.path());
    // The relative folder argument is resolved against the working directory set above.
    process.start(Installed(QStringLiteral("bin/orvane")), {QStringLiteral("photos")});
    ASSERT_TRUE(process.waitForStarted(30000));

    // The settings live in the user's configuration folder, not beside the program even where its
    // folder is writable; the opened folder is remembered at once, after ExifTool was found (a
    // missing one would hold start-up in a message box).
    const QString settingsFile = folders.filePath(QStringLiteral("config/orvane/orvane.ini"));
    // Polls for up to 60 seconds until the settings file records the absolute photo path as the
    // first recent folder. This shows the relative argument was resolved.
    const bool opened = QTest::qWaitFor(
        [&] { return QString::fromUtf8(readFile(settingsFile)).contains(QStringLiteral("MRU1=") + photos); }, 60000);
    // On timeout the program is killed and reaped before the assertion ends the test, so it does
    // not outlive its folders.
    if (!opened) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(opened) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("bin/orvane.ini"))));

    // Sent while the folder may still be loading behind its progress window: the request must not
    // be lost to the window that refuses to close.
    ::kill(pid_t(process.processId()), SIGTERM);
    // The program must end normally with code 0 within 30 seconds. A program killed by the signal
    // would not report NormalExit.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
