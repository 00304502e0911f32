// Where the settings put the thumbnail cache: the user's own lasting cache folder, private, and
// never a folder someone else could have prepared, whatever the settings name.
#include "core/platform/privatefolder.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbcache.h"
#include "core/thumbs/thumbsbatch.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace orvane;

namespace {

using test::modeOf;
using test::readFile;
using test::writeFile;

constexpr uid_t kNobody = 65534;

// Gives a file, folder or link to the second user, as if that user had made it.
bool giveToNobody(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

class CacheRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.isValid());
        photo = folders.filePath(QStringLiteral("photos/a.jpg"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(photo).path()));
        ASSERT_TRUE(test::WriteTestJpeg(photo, 400, 300));
    }
    // One folder load through the settings, as "Select Folder" (or "Refresh thumbs") runs it.
    QString load(bool force)
    {
        TFileInfo record(photo);
        TThumbsBatch batch({&record}, force);
        batch.Start();
        EXPECT_TRUE(batch.WaitForFinished(-1));
        return record.BmpThumbFullName;
    }
    // Every entry below folder, links not followed, with its mode, for "nobody else can read it".
    void expectAllPrivate(const QString &folder)
    {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            EXPECT_EQ(modeOf(entry.filePath()), entry.isDir() ? 0700u : 0600u) << entry.filePath().toStdString();
        }
    }

    test::TestFolders folders;
    QString photo;
    test::RecordingPrompter prompter;
    test::ScopedPrompter scopedPrompter{&prompter};
};

} // namespace

TEST_F(CacheRoot, DefaultsToTheUsersOwnCacheFolderWhichOutlivesTheTemporaryFolder)
{
    // $XDG_CACHE_HOME/orvane/ for every program of the user, whatever it is called.
    const QString userCache = folders.filePath(QStringLiteral("cache/orvane/"));
    EXPECT_EQ(Settings().FolderTemp(), userCache);
    EXPECT_TRUE(Settings().UseWinTmpFolder());
    EXPECT_EQ(Settings().FolderThumbsRoot(), userCache + QStringLiteral("KW_CACHE/"));
    const QString thumb = load(false);
    ASSERT_TRUE(thumb.startsWith(userCache + QStringLiteral("KW_CACHE/T200_200/"))) << thumb.toStdString();
    expectAllPrivate(userCache);
    EXPECT_TRUE(QDir(folders.filePath(QStringLiteral("tmp"))).isEmpty());

    // After a reboot the temporary folder is a new, empty one; the cache is still there.
    FreeSettings();
    QTemporaryDir afterReboot;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(afterReboot.path()));
    const QString again = load(false);
    qputenv("TMPDIR", tmpdir);
    EXPECT_EQ(again, thumb);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CacheRoot, AnUntrustedCacheFolderIsReportedOnceAndReplacedByAPrivateOne)
{
    const QString elsewhere = folders.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char *name;
        std::function<bool(const QString &root)> plant;
    } cases[] = {
        {"a plain file", [](const QString &root) { return writeFile(root, "not a folder"); }},
        {"a link", [&](const QString &root) { return QFile::link(elsewhere, root); }},
        {"open to all",
         [](const QString &root) {
             return QDir().mkpath(root) && ::chmod(QFile::encodeName(root).constData(), 0777) == 0;
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        FreeSettings();
        const QString place = folders.filePath(QStringLiteral("place%1/").arg(++n));
        const QString wanted = place + QStringLiteral("KW_CACHE/");
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(c.plant(place + QStringLiteral("KW_CACHE")));
        Settings().setFolderThumbsRootPlace(place);
        Settings().setUseWinTmpFolder(false);

        const QString root = Settings().FolderThumbsRoot();
        EXPECT_NE(root, wanted);
        EXPECT_EQ(PrivateFolderProblem(root), QString());
        const QString thumb = load(false);
        EXPECT_TRUE(thumb.startsWith(root)) << thumb.toStdString();
        EXPECT_EQ(QImageReader(thumb).size(), QSize(200, 150));
        EXPECT_EQ(Settings().FolderThumbsRoot(), root);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_TRUE(prompter.messages[0].contains(wanted)) << prompter.messages[0].toStdString();
        EXPECT_TRUE(prompter.messages[0].contains(root)) << prompter.messages[0].toStdString();
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(CacheRoot, AnotherUsersPreparedCacheIsNeitherReadNorWrittenThrough)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (nobody)";
    }
    // The second user made the cache folder first, open to all, with an index for the victim's
    // photo that names a link to the victim's notes; then the victim runs "Refresh thumbs".
    const QString victim = folders.filePath(QStringLiteral("home/notes.txt"));
    ASSERT_TRUE(writeFile(victim, "my notes\n"));
    const QString place = folders.filePath(QStringLiteral("shared/"));
    const QString planted = place + QStringLiteral("KW_CACHE/T200_200/");
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_EQ(::chmod(QFile::encodeName(place + QStringLiteral("KW_CACHE")).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(victim, planted + QStringLiteral("x.bmp")));
    ASSERT_TRUE(
        writeFile(planted + TThumbCache::IndexFileName(photo), (photo + QStringLiteral("\r\nx.bmp\r\n")).toUtf8()));
    for (const QString &path : {place + QStringLiteral("KW_CACHE"), planted, planted + QStringLiteral("x.bmp"),
                                planted + TThumbCache::IndexFileName(photo)}) {
        ASSERT_TRUE(giveToNobody(path)) << path.toStdString();
    }
    Settings().setFolderThumbsRootPlace(place);
    Settings().setUseWinTmpFolder(false);

    for (const bool force : {false, true}) {
        const QString thumb = load(force);
        EXPECT_FALSE(thumb.startsWith(place)) << thumb.toStdString();
        EXPECT_EQ(QImageReader(thumb).size(), QSize(200, 150));
    }
    EXPECT_EQ(readFile(victim), QByteArray("my notes\n"));
    EXPECT_EQ(prompter.messages.size(), 1);
    expectAllPrivate(Settings().FolderThumbsRoot());

    // The same for the default place: the user's cache folder made by the second user.
    FreeSettings();
    prompter.messages.clear();
    const QString theirs = folders.filePath(QStringLiteral("cache/orvane"));
    QDir(theirs).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_TRUE(giveToNobody(theirs));
    const QString temp = Settings().FolderTemp();
    EXPECT_FALSE(temp.startsWith(theirs)) << temp.toStdString();
    EXPECT_EQ(PrivateFolderProblem(temp), QString());
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(Settings().FolderThumbsRoot().startsWith(temp));
    QDir(temp).removeRecursively();
}
