// orvane-cli writing keywords in a folder another user may write, while that user keeps swapping
// photos for links to the writer's private photos and back. Real users: the test runs the writer
// and the other user under uids of their own, so it needs root.
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvane::test;

namespace {

// Fixed ids given to files by lchown and to processes by setresuid, setresgid and setpriv. kShared
// is the group that both the writer (through --groups) and the other user (through setgroups)
// belong to, and it owns the shared folder.
constexpr uid_t kWriter = 47101;
constexpr uid_t kOther = 47102;
constexpr gid_t kShared = 47100;

// lchown changes the owner of a symbolic link itself, not its target. A mode of 0 skips chmod,
// which is how links are passed in, since chmod would follow the link and change the private photo
// it points to. The result is true only when every call that ran succeeded.
bool Own(const QString &path, uid_t uid, gid_t gid, unsigned mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::lchown(native.constData(), uid, gid) == 0 && (mode == 0 || ::chmod(native.constData(), mode) == 0);
}

// The other user, a child process of this test: exchanges each photo with its link and back,
// atomically, so no photo is ever missing, until the stop file appears. After fork only system
// calls run.
class Swapper
{
public:
    // photos and links are parallel lists: links.at(i) is exchanged with photos.at(i), so they
    // must be the same length. Every name is encoded before fork, so the child only makes system
    // calls. The child exits with 2 when it cannot become the other user, 3 when an exchange
    // fails, and 0 when it is stopped.
    Swapper(const QString &folder, const QStringList &photos, const QStringList &links, const QString &stop)
    {
        const QByteArray folderName = QFile::encodeName(folder);
        std::vector<QByteArray> photoNames;
        std::vector<QByteArray> linkNames;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            photoNames.push_back(QFile::encodeName(photos.at(i)));
            linkNames.push_back(QFile::encodeName(links.at(i)));
        }
        const QByteArray stopName = QFile::encodeName(stop);
        // Taken before fork so the child can tell that the test has gone away: after the parent
        // dies, getppid no longer returns this pid and the loop ends.
        const pid_t parent = ::getpid();
        // fPid is the child's pid in the parent, or -1 when fork fails; the parent returns in both
        // cases, and started() tells them apart.
        fPid = ::fork();
        if (fPid != 0) {
            return;
        }
        // The groups and the gid are set before the uid, because once the process no longer runs
        // as root, setgroups and setresgid would be refused.
        const gid_t groups[] = {kShared};
        if (::setgroups(1, groups) != 0 || ::setresgid(kOther, kOther, kOther) != 0
            || ::setresuid(kOther, kOther, kOther) != 0) {
            ::_exit(2);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The exchanges use names relative to this descriptor, so each renameat2 call acts within
        // the shared folder.
        const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY);
        // Half the time a photo is the link.
        const timespec pause = {0, 4'000'000};
        // Each outer round runs two passes over every pair, so a pair exchanged in the first pass
        // is exchanged back in the second. When the loop stops between rounds, every photo is a
        // regular file under its own name again, which the final checks rely on.
        while (::access(stopName.constData(), F_OK) != 0 && ::getppid() == parent) {
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t i = 0; i < photoNames.size(); ++i) {
                    // RENAME_EXCHANGE swaps the two names in one step, so the photo's name never
                    // disappears, not even for a moment. Any failure ends the child with status 3,
                    // which finish() returns.
                    if (::renameat2(dir, linkNames[i].constData(), dir, photoNames[i].constData(), RENAME_EXCHANGE)
                        != 0) {
                        ::_exit(3);
                    }
                }
                ::nanosleep(&pause, nullptr);
            }
        }
        ::_exit(0);
    }

    // Kills and reaps a child that finish() has not collected, for instance when an ASSERT leaves
    // the test early, so no process keeps swapping afterwards.
    ~Swapper()
    {
        if (fPid > 0) {
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, nullptr, 0);
        }
    }

    // Waits for the child after the stop file was made: 0 when every exchange worked.
    int finish()
    {
        int status = 0;
        const pid_t pid = fPid;
        fPid = -1;
        // fPid is cleared first so the destructor does not signal this child again. The result is
        // -1 when no child started, when waitpid fails, or when the child was ended by a signal.
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool started() const { return fPid > 0; }

private:
    pid_t fPid = -1;
};

TEST(CliSharedFolder, SwapsForLinksByAnotherUserLeakNothingAndEveryPhotoIsWrittenOrNamed)
{
    // chown to other uids and setresuid both need root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the writer and the other user under uids of their own";
    }
    // setpriv starts the writer under kWriter with kShared as its only extra group, the way that
    // user would run the command.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        GTEST_SKIP() << "setpriv is not installed";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // QTemporaryDir makes its folder for its owner only; 0755 lets the writer and the other user,
    // neither of them root, pass through it.
    ASSERT_TRUE(setMode(root.path(), 0755));
    const QString home = root.filePath(QStringLiteral("writer"));
    const QString shared = root.filePath(QStringLiteral("shared"));
    const QString stop = root.filePath(QStringLiteral("stop"));
    // The writer's folders become HOME, TMPDIR and the XDG folders in env below, so the writer's
    // own files stay inside its home.
    for (const char *folder : {"writer/bin", "writer/tmp", "writer/xdg", "writer/cache", "writer/config",
                               "writer/runtime", "writer/private", "shared"}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    }
    const QString cli = home + QStringLiteral("/bin/orvane-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), cli));

    // Files the exchange cannot move atomically make the attack impossible here: skip then.
    {
        // renameat2 with RENAME_EXCHANGE fails on file systems that lack it. The probe runs in the
        // shared folder because that is where the swapper exchanges names.
        const QString a = shared + QStringLiteral("/probe-a");
        const QString b = shared + QStringLiteral("/probe-b");
        ASSERT_TRUE(writeFile(a, "a"));
        ASSERT_TRUE(writeFile(b, "b"));
        const int exchanged = ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                                          QFile::encodeName(b).constData(), RENAME_EXCHANGE);
        QFile::remove(a);
        QFile::remove(b);
        if (exchanged != 0) {
            GTEST_SKIP() << "this file system cannot exchange two names atomically";
        }
    }

    // The writer's private photos, in a folder only the writer may enter.
    QStringList secrets;
    QList<QByteArray> secretBytes;
    // Both the IPTC keyword and the comment carry SECRET-MARKER, so a byte search of the shared
    // folder finds any copy of a private photo's data.
    for (int i = 0; i < 3; ++i) {
        secrets.append(home + QStringLiteral("/private/secret%1.jpg").arg(i));
        ASSERT_TRUE(WriteTestJpeg(secrets.last(), 48, 40, QColor(10, 200, 30)));
    }
    RunExifTool(QStringList{"-q", "-overwrite_original", "-IPTC:Keywords=SECRET-MARKER", "-Comment=SECRET-MARKER"}
                + secrets);
    for (const QString &secret : secrets) {
        // Each private photo is made 0600 and owned by the writer; its bytes are kept so the test
        // can later prove that it is unchanged.
        ASSERT_TRUE(Own(secret, kWriter, kWriter, 0600));
        secretBytes.append(readFile(secret));
    }

    // The shared folder: the writer's photos, writable by the group, which the other user is in.
    QStringList photos;
    // Forty photos, p00.jpg to p39.jpg: the field width of 2 with a '0' fill turns 5 into "05".
    for (int i = 0; i < 40; ++i) {
        photos.append(shared + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(WriteTestJpeg(photos.last(), 32, 24));
    }
    RunExifTool(QStringList{"-q", "-overwrite_original", "-IPTC:Keywords=Old"} + photos);
    for (const QString &photo : photos) {
        ASSERT_TRUE(Own(photo, kWriter, kShared, 0664));
    }
    // Root owns the folder, and the group may write it without a sticky bit, so the other user may
    // rename the writer's photos inside it.
    ASSERT_TRUE(Own(shared, 0, kShared, 0775));
    for (const QString &folder : QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ASSERT_TRUE(Own(home + QLatin1Char('/') + folder, kWriter, kWriter, 0700));
    }
    ASSERT_TRUE(Own(cli, kWriter, kWriter, 0755));
    ASSERT_TRUE(Own(home, kWriter, kWriter, 0700));

    // The other user's links to the private photos, beside the photos they are swapped with.
    const QList<int> swapped{5, 17, 29};
    QStringList swappedNames;
    QStringList linkNames;
    for (int k = 0; k < swapped.size(); ++k) {
        swappedNames.append(QFileInfo(photos.at(swapped.at(k))).fileName());
        linkNames.append(QStringLiteral(".swap-%1").arg(swapped.at(k)));
        const QString link = shared + QLatin1Char('/') + linkNames.last();
        ASSERT_TRUE(QFile::link(secrets.at(k), link));
        // A mode of 0, so only the link's owner changes, not the private photo behind it.
        ASSERT_TRUE(Own(link, kOther, kOther, 0));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/xdg"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Runs "orvane-cli add shared keyword" as the writer and waits up to 300 s. It returns the
    // exit code and standard error; an exit by signal is caught by the EXPECT on exitStatus.
    const auto runWriter = [&](const QString &keyword) {
        QProcess writer;
        writer.setProcessEnvironment(env);
        writer.setWorkingDirectory(home);
        writer.start(setpriv, {QStringLiteral("--reuid=%1").arg(kWriter), QStringLiteral("--regid=%1").arg(kWriter),
                               QStringLiteral("--groups=%1").arg(kShared), QStringLiteral("--"), cli,
                               QStringLiteral("add"), shared, keyword});
        EXPECT_TRUE(writer.waitForFinished(300000));
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        return std::make_pair(writer.exitCode(), QString::fromUtf8(writer.readAllStandardError()));
    };

    // Gathers the standard error of both runs; a photo path found here counts as reported not
    // written.
    QString named;
    {
        Swapper swapper(shared, swappedNames, linkNames, stop);
        ASSERT_TRUE(swapper.started());
        for (const QString &keyword : {QStringLiteral("First"), QStringLiteral("Second")}) {
            const auto [exitCode, err] = runWriter(keyword);
            named += err;
            // A photo left alone is named, and the status says so.
            EXPECT_TRUE(err.contains(QStringLiteral(" photos written, "))) << err.toStdString();
            // When any photo failed, the status must be 1. When none failed and the status is 0,
            // ExifTool must not have refused any file.
            if (!err.contains(QStringLiteral(", 0 failed"))) {
                EXPECT_EQ(exitCode, 1) << err.toStdString();
            } else if (exitCode == 0) {
                EXPECT_FALSE(err.contains(QStringLiteral("ExifTool could not update"))) << err.toStdString();
            }
        }
        // The stop file is made only after both runs, so the swapping covers every write. A result
        // of 0 means that every exchange worked throughout.
        ASSERT_TRUE(writeFile(stop, ""));
        EXPECT_EQ(swapper.finish(), 0) << "the other user's exchanges failed";
    }

    // Nothing of a private photo reached the shared folder, under any name or mode.
    QDirIterator it(shared, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Only three kinds of entry may exist: no temporary .orvane- file may be left, the only links
    // allowed are the other user's three, and no regular file may contain the marker.
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info(entry);
        EXPECT_FALSE(info.fileName().startsWith(QLatin1String(".orvane-"))) << "left behind: " << entry.toStdString();
        if (info.isSymLink()) {
            EXPECT_TRUE(linkNames.contains(info.fileName())) << entry.toStdString();
        } else {
            EXPECT_FALSE(readFile(entry).contains("SECRET-MARKER")) << "leaked into " << entry.toStdString();
        }
    }
    // The private photos keep their bytes and their 0600 mode, and no file was added beside them.
    for (int k = 0; k < secrets.size(); ++k) {
        EXPECT_EQ(readFile(secrets.at(k)), secretBytes.at(k)) << secrets.at(k).toStdString();
        EXPECT_EQ(modeOf(secrets.at(k)), 0600u);
    }
    EXPECT_TRUE(QDir(home + QStringLiteral("/private")).entryList(QDir::Files | QDir::Hidden).size() == 3);

    // Every photo is written with both keywords, unless it was swapped and named as not written.
    for (int i = 0; i < photos.size(); ++i) {
        const QString &photo = photos.at(i);
        // The swapper stopped between rounds, so every photo name holds a regular file again.
        ASSERT_FALSE(QFileInfo(photo).isSymLink()) << photo.toStdString();
        QStringList keywords = ReadKeywordsWithExifTool(photo);
        keywords.sort();
        // A photo that was never swapped needs both new keywords, plus Old, sorted, and must never
        // be named. A swapped photo may lack a new keyword only if it was named, but it must keep
        // Old.
        if (!swapped.contains(i)) {
            EXPECT_EQ(keywords, (QStringList{"First", "Old", "Second"})) << photo.toStdString();
            EXPECT_FALSE(named.contains(photo)) << photo.toStdString();
        } else {
            for (const QString &keyword : {QStringLiteral("First"), QStringLiteral("Second")}) {
                EXPECT_TRUE(keywords.contains(keyword) || named.contains(photo))
                    << photo.toStdString() << " lacks " << keyword.toStdString() << " and was not named";
            }
            EXPECT_TRUE(keywords.contains(QStringLiteral("Old"))) << photo.toStdString();
        }
        // Writing must keep the photo's mode, 0664, so the group keeps its access.
        EXPECT_EQ(modeOf(photo), 0664u) << photo.toStdString();
    }
}

} // namespace
