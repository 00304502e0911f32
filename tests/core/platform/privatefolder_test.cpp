// Which folders are trusted with private files, how they are made, and how private files are
// written without ever writing through what someone else left at their names.
#include "core/platform/privatefolder.h"

#include "support/testfolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

using test::modeOf;
using test::readFile;
using test::setMode;
using test::writeFile;

// A user id that differs from the test user's; it is used only to give a folder to another user.
constexpr uid_t kNobody = 65534;

// Each test gets a fresh temporary folder, and path() joins a name onto it.
class PrivateFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// Only a real folder is trusted: not a link, file or missing path. It must also be the user's own,
// writable by neither group nor others, and sit in a parent where others cannot rename it away. A
// 0777 parent fails and a sticky 01777 parent passes. A trailing "/" changes nothing, even on a
// link.
TEST_F(PrivateFolder, TrustsOnlyTheUsersOwnRealFolderThatNobodyElseMayChange)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("own"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("open"))));
    ASSERT_TRUE(setMode(path(QStringLiteral("open")), 0777));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("groupwritable"))));
    ASSERT_TRUE(setMode(path(QStringLiteral("groupwritable")), 0770));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("own")), path(QStringLiteral("link"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("file")), "x"));
    // In a shared parent: only the sticky bit keeps others from renaming the folder away.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shared/inside"))));
    ASSERT_TRUE(setMode(path(QStringLiteral("shared")), 0777));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sticky/inside"))));
    ASSERT_TRUE(setMode(path(QStringLiteral("sticky")), 01777));

    const struct
    {
        const char *name;
        bool trusted;
    } cases[] = {
        {"own", true},    {"own/", true},  {"open", false},    {"groupwritable", false}, {"link", false},
        {"link/", false}, {"file", false}, {"missing", false}, {"shared/inside", false}, {"sticky/inside", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PrivateFolderProblem(path(QLatin1String(c.name))).isEmpty(), c.trusted) << c.name;
    }
}

// Only root can hand a folder to another user. Even at 0700, a folder owned by uid 65534 is
// rejected, and MakePrivateFolder refuses it too.
TEST_F(PrivateFolder, AnotherUsersFolderIsNotTrusted)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    const QString theirs = path(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_TRUE(setMode(theirs, 0700));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
    EXPECT_EQ(PrivateFolderProblem(theirs), QStringLiteral("it belongs to another user"));
    EXPECT_FALSE(MakePrivateFolder(theirs).isEmpty());
    // Their folder is no safe parent either.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 0, 0), 0);
    ASSERT_TRUE(QDir().mkpath(theirs + QStringLiteral("/mine")));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
    EXPECT_FALSE(PrivateFolderProblem(theirs + QStringLiteral("/mine")).isEmpty());
}

// An empty result means success. Every missing level is created with mode 0700, and a folder of
// the user's own at 0755 is tightened to 0700.
TEST_F(PrivateFolder, MakesMissingFoldersClosedAndClosesTheUsersOwn)
{
    const QString deep = path(QStringLiteral("a/b/c/"));
    EXPECT_EQ(MakePrivateFolder(deep), QString());
    for (const char *part : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(modeOf(path(QLatin1String(part))), 0700u) << part;
    }
    const QString readable = path(QStringLiteral("readable"));
    ASSERT_TRUE(QDir().mkpath(readable));
    ASSERT_TRUE(setMode(readable, 0755));
    EXPECT_EQ(MakePrivateFolder(readable), QString());
    EXPECT_EQ(modeOf(readable), 0700u);

    // What cannot be trusted is reported and left alone.
    ASSERT_TRUE(QFile::link(deep, path(QStringLiteral("link"))));
    EXPECT_EQ(MakePrivateFolder(path(QStringLiteral("link"))), QStringLiteral("it is a link"));
    // A folder that others may write to is reported, and its mode stays 0777 rather than being
    // tightened.
    ASSERT_TRUE(setMode(path(QStringLiteral("a/b")), 0777));
    EXPECT_FALSE(MakePrivateFolder(path(QStringLiteral("a/b"))).isEmpty());
    EXPECT_EQ(modeOf(path(QStringLiteral("a/b"))), 0777u);

    // The name starts with the prefix, ends with "/" and has mode 0700. A second call with the
    // same prefix gives a different folder.
    const QString fresh = NewPrivateFolder(readable, QStringLiteral("KW_CACHE-"));
    EXPECT_TRUE(fresh.startsWith(readable + QStringLiteral("/KW_CACHE-"))) << fresh.toStdString();
    EXPECT_TRUE(fresh.endsWith(QLatin1Char('/')));
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_NE(NewPrivateFolder(readable, QStringLiteral("KW_CACHE-")), fresh);
    // An untrusted parent is not used; the fresh folder goes to the temporary folder instead.
    const QString elsewhere = NewPrivateFolder(path(QStringLiteral("a/b")), QStringLiteral("orvane-test-"));
    EXPECT_FALSE(elsewhere.startsWith(path(QStringLiteral("a/b"))));
    EXPECT_EQ(PrivateFolderProblem(elsewhere), QString());
    QDir(elsewhere).removeRecursively();
}

// target is a link to notes.txt. Writing replaces the link itself with a new 0600 file, and
// notes.txt keeps its content.
TEST_F(PrivateFolder, PrivateFilesReplaceWhatWasThereAndLeaveNothingOnFailure)
{
    const QString victim = path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(victim, "notes"));
    const QString target = path(QStringLiteral("index"));
    ASSERT_TRUE(QFile::link(victim, target));

    ASSERT_TRUE(WritePrivateFile(target, QByteArray("new")));
    EXPECT_EQ(readFile(victim), QByteArray("notes"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(modeOf(target), 0600u);

    // A writer that fails, or a name held by a folder: the old content stays, no stray file.
    EXPECT_FALSE(WritePrivateFile(target, [](QIODevice &file) { return file.write("half") < 0; }));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("held"))));
    EXPECT_FALSE(WritePrivateFile(path(QStringLiteral("held")), QByteArray("x")));
    EXPECT_FALSE(WritePrivateFile(path(QStringLiteral("missing/file")), QByteArray("x")));
    // Hidden and system entries are listed too, so any temporary file left by the failed writes
    // would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("index"), QStringLiteral("notes.txt")}));
}
