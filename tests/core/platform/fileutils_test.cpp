// Tests of the file-system, shell and formatting helpers.
#include "core/model/values.h"
#include "core/platform/datafolder.h"
#include "core/platform/fileutils.h"
#include "core/platform/shell.h"
#include "core/platform/trash.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

// Sets an environment variable for one scope and restores the previous value after it.
class ScopedEnv
{
public:
    // Whether the variable was set is recorded on its own, because qgetenv returns an empty array
    // both for an unset variable and for one set to empty. The destructor needs that flag to tell
    // the two apart.
    ScopedEnv(const char *name, const QByteArray &value)
        : fName(name), fHadValue(qEnvironmentVariableIsSet(name)), fOldValue(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is unset again rather than set to empty, so code that
        // checks only for its presence sees the same state as before.
        if (fHadValue) {
            qputenv(fName, fOldValue);
        } else {
            qunsetenv(fName);
        }
    }

private:
    // Only the pointer is kept, not a copy; every caller in this file passes a string literal,
    // which outlives the object.
    const char *fName;
    bool fHadValue;
    QByteArray fOldValue;
};

// Restores DataFolder after a test that chooses it.
class ScopedDataFolder
{
public:
    // The current DataFolder is captured on construction and put back by SetDataFolder in the
    // destructor, so a ChooseDataFolder call in one test does not carry over into later tests.
    ScopedDataFolder() : fOld(DataFolder()) {}
    ~ScopedDataFolder() { SetDataFolder(fOld); }

private:
    QString fOld;
};

// A temporary folder that is removed with the object. Its helpers build files, folders and
// symbolic links inside it and return their full paths, so tests can compare them directly with
// what the code under test returns.
class FileTree
{
public:
    FileTree() { EXPECT_TRUE(fDir.isValid()); }

    // Folder path with trailing "/", as the program hands folders around.
    QString path() const { return fDir.path(); }
    // The same folder as path() with "/" appended, so relative names can be joined by plain
    // concatenation.
    QString root() const { return fDir.path() + QLatin1Char('/'); }

    // Parent folders are made first, so a name such as "sub/deeper/d.Jpg" works in one call. The
    // default content of one byte keeps the file non-empty, and the file is closed when f leaves
    // scope.
    QString file(const QString &relative, const QByteArray &content = "x")
    {
        const QString path = root() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
        return path;
    }

    // mkpath builds every missing level. The returned path keeps any trailing "/" the caller gave,
    // so "bin/" yields root() + "bin/".
    QString folder(const QString &relative)
    {
        const QString path = root() + relative;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // The link is made at the relative name and points at target, which may lie outside the tree
    // or not exist at all. The link's own path is returned, not the target's.
    QString link(const QString &target, const QString &relativeLink)
    {
        EXPECT_TRUE(QFile::link(target, root() + relativeLink)) << relativeLink.toStdString();
        return root() + relativeLink;
    }

private:
    QTemporaryDir fDir;
};

// Used where the order of results is left open. Duplicates collapse in a set, so checks that count
// copies must use the list itself.
QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

// Groups are counted from the right, so 1234567 splits as 1 | 234 | 567, and a leading group of
// one or two digits gets no padding. The last case is the largest qint64, the top of the range.
TEST(FormatThousandsTest, PutsOneBlankBeforeEveryFullGroupOfThree)
{
    const struct
    {
        qint64 value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {99999, "99 999"},
        {123456, "123 456"},
        {1234567, "1 234 567"},
        {100000000, "100 000 000"},
        {Q_INT64_C(9223372036854775807), "9 223 372 036 854 775 807"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatThousands(c.value), QString::fromLatin1(c.expected)) << c.value;
    }
}

TEST(ColorTest, InvertAndHalveEachChannel)
{
    // Each byte becomes 0xFF minus itself: 0x12 gives 0xED, 0x34 gives 0xCB and 0x56 gives 0xA9.
    EXPECT_EQ(InvertColor(0x000000u), 0xFFFFFFu);
    EXPECT_EQ(InvertColor(0xFFFFFFu), 0x000000u);
    EXPECT_EQ(InvertColor(0x123456u), 0xEDCBA9u);

    // Each 8-bit channel is halved on its own, rounding down: 0xFF gives 0x7F and 0x80 gives 0x40.
    EXPECT_EQ(HalfColor(0xFFFFFFu), 0x7F7F7Fu);
    EXPECT_EQ(HalfColor(0x806040u), 0x403020u);
    // Low bits must not spill into the neighbouring channel.
    EXPECT_EQ(HalfColor(0x010203u), 0x000101u);
    // Shifting 0x010203 as one number would give 0x008101, with red's low bit landing in green's
    // top bit. Channel by channel the result is 0x000101, and a lone low bit of blue simply
    // vanishes.
    EXPECT_EQ(HalfColor(0x000001u), 0x000000u);
}

TEST(PathTest, TrailingDelimiterAndPerUserFolder)
{
    // The delimiter is appended only when it is missing, and an empty string stays empty rather
    // than becoming "/".
    EXPECT_EQ(IncludeTrailingDelimiter(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(IncludeTrailingDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(IncludeTrailingDelimiter(QString()), QString());

    // XDG_CONFIG_HOME and HOME both point into a temporary folder, so the per-user folder and the
    // older "Vantrel" folder resolve there. The per-user folder is XDG_CONFIG_HOME plus "orvane/".
    QTemporaryDir config;
    ScopedEnv xdgConfig("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    EXPECT_EQ(PerUserDataFolder(), config.path() + QStringLiteral("/orvane/"));
    ScopedEnv home("HOME", config.path().toLocal8Bit());
    // The user's ~/.local/bin and /usr/bin count as shared program folders. A portable folder
    // elsewhere under home does not.
    EXPECT_TRUE(IsSharedProgramFolder(config.path() + QStringLiteral("/.local/bin/")));
    EXPECT_TRUE(IsSharedProgramFolder(QStringLiteral("/usr/bin")));
    EXPECT_FALSE(IsSharedProgramFolder(config.path() + QStringLiteral("/portable/")));
    // The older per-user "Vantrel/" folder comes first, followed by the program folder only when
    // that folder is shared. /opt/orvane/ is not shared, so only the config folder is listed for
    // it.
    EXPECT_EQ(OlderDataFolders(QStringLiteral("/usr/bin/")),
              QStringList({config.path() + QStringLiteral("/Vantrel/"), QStringLiteral("/usr/bin/")}));
    EXPECT_EQ(OlderDataFolders(QStringLiteral("/opt/orvane/")),
              QStringList{config.path() + QStringLiteral("/Vantrel/")});
}

// Three ways to get an empty list: no files at all; only a file of another kind next to an empty
// subfolder; and a folder that does not exist, which gives an empty list rather than an error.
TEST(FindFilesRecursiveTest, EmptyOrMissingFolderGivesEmptyList)
{
    FileTree tree;
    EXPECT_TRUE(FindFilesRecursive(tree.root(), QStringLiteral("*.jpg")).isEmpty());
    tree.file(QStringLiteral("notes.txt"));
    tree.folder(QStringLiteral("sub"));
    EXPECT_TRUE(FindFilesRecursive(tree.root(), QStringLiteral("*.jpg")).isEmpty());
    EXPECT_TRUE(FindFilesRecursive(tree.root() + QStringLiteral("missing"), QStringLiteral("*.jpg")).isEmpty());
}

// The pattern is matched regardless of case (CAMERA.JPG, d.Jpg), and hidden files count.
// "a.jpg.txt" and a file named just "jpg" do not match, so the pattern has to cover the whole
// name.
TEST(FindFilesRecursiveTest, OwnFilesFirstThenSubfoldersDepthFirst)
{
    FileTree tree;
    const QString a = tree.file(QStringLiteral("a.jpg"));
    const QString upper = tree.file(QStringLiteral("CAMERA.JPG"));
    const QString hidden = tree.file(QStringLiteral(".hidden.jpg"));
    tree.file(QStringLiteral("a.jpg.txt"));
    tree.file(QStringLiteral("jpg"));
    const QString c = tree.file(QStringLiteral("sub/c.jpg"));
    const QString d = tree.file(QStringLiteral("sub/deeper/d.Jpg"));
    const QString e = tree.file(QStringLiteral("x.jpg/e.jpg"));

    // Without the trailing delimiter the paths must come out the same.
    QString folder = tree.root();
    // The trailing "/" is removed so the folder is passed in its bare form.
    folder.chop(1);
    const QStringList found = FindFilesRecursive(folder, QStringLiteral("*.jpg"));

    // Six matches: three in the root, then c, d and e from the subfolders. Order within one folder
    // is not fixed, which is why sets are compared.
    ASSERT_EQ(found.size(), 6) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(toSet(found.mid(0, 3)), (QSet<QString>{a, upper, hidden}));
    EXPECT_EQ(toSet(found.mid(3)), (QSet<QString>{c, d, e}));
    // A folder's own files come before those of its subfolders.
    EXPECT_EQ(found.indexOf(d), found.indexOf(c) + 1);
    // The folder named like a photo is walked into, never listed itself.
    EXPECT_FALSE(found.contains(tree.root() + QStringLiteral("x.jpg")));
}

// The tree has link cycles (up, self, parent, the root of the disk), a link to a folder named like
// a photo, a 24-level fan and two routes to one outside folder. The walk must recognise a folder
// it has already entered, whatever path leads there. Otherwise the fan alone would take 2^24
// visits and the link to "/" would walk the whole disk.
TEST(FindFilesRecursiveTest, EachRealFolderAndPhotoOnceHowEverManyLinksLeadThere)
{
    FileTree tree;
    const QString top = tree.file(QStringLiteral("walk/top.jpg"));
    const QString inner = tree.file(QStringLiteral("walk/sub/inner.jpg"));
    tree.file(QStringLiteral("outside/o.jpg"));
    const QString walk = tree.root() + QStringLiteral("walk/");
    tree.link(walk, QStringLiteral("walk/sub/up"));
    tree.link(walk + QStringLiteral("sub"), QStringLiteral("walk/sub/self"));
    // This link to a folder ends in ".jpg": it is entered as a folder, where sub is already known,
    // and is never returned as a photo.
    tree.link(walk + QStringLiteral("sub"), QStringLiteral("walk/sub/x.jpg"));
    // Links to folders that hold the starting folder: its parent and the root of the disk.
    tree.link(tree.root(), QStringLiteral("walk/parent"));
    tree.link(QStringLiteral("/"), QStringLiteral("walk/root"));
    // A fan: each level holds two links to the next, so following links naively reaches the last
    // level 2^24 times.
    const int levels = 24;
    // This makes folders fan/0 to fan/23. Only the last holds deep.jpg, and each of the first 23
    // gets links "a" and "b" to the next one.
    for (int i = 0; i < levels; ++i) {
        tree.folder(QStringLiteral("walk/fan/%1").arg(i));
    }
    tree.file(QStringLiteral("walk/fan/%1/deep.jpg").arg(levels - 1));
    for (int i = 0; i + 1 < levels; ++i) {
        const QString next = walk + QStringLiteral("fan/%1").arg(i + 1);
        tree.link(next, QStringLiteral("walk/fan/%1/a").arg(i));
        tree.link(next, QStringLiteral("walk/fan/%1/b").arg(i));
    }
    // A folder beside the walk is followed once, and its photo counted once.
    tree.link(tree.root() + QStringLiteral("outside"), QStringLiteral("walk/out1"));
    tree.link(tree.root() + QStringLiteral("outside"), QStringLiteral("walk/sub/out2"));

    const QStringList found = FindFilesRecursive(walk, QStringLiteral("*.jpg"));

    EXPECT_EQ(found.count(top), 1);
    EXPECT_EQ(found.count(inner), 1);
    EXPECT_EQ(found.filter(QStringLiteral("/deep.jpg")).size(), 1);
    EXPECT_EQ(found.filter(QStringLiteral("/o.jpg")).size(), 1);
    // Exactly four results: top, inner, one deep.jpg and one o.jpg. The latter two are checked by
    // name suffix, because which route reaches them first depends on the order of the walk.
    EXPECT_EQ(found.size(), 4) << found.join(QLatin1Char('\n')).toStdString();
}

// Walks a copy of what a memory card or USB stick holds.
TEST(ListFilesRecursiveTest, PhotosOnlyFromVisibleFoldersAndRegularFiles)
{
    // Each match is sorted into one of several lists: files to read, names that cannot be written
    // as a path string, files over the size limit, and files of kernel file systems. Hidden
    // folders below the start are not entered.
    FileTree tree;
    const QString root = tree.root();
    const QString plain = tree.file(QStringLiteral("DCIM/a.JPEG"));
    const QString lower = tree.file(QStringLiteral("DCIM/b.jpeg"));
    const QString jpg = tree.file(QStringLiteral("DCIM/c.jpg"));
    // Deleted photos and program stores: never photos of the folder.
    tree.file(QStringLiteral(".Trash-1000/files/deleted.jpg"));
    tree.file(QStringLiteral(".Trash-1000/info/deleted.jpg.trashinfo"));
    tree.file(QStringLiteral(".dtrash/files/gone.jpg"));
    tree.file(QStringLiteral("DCIM/.thumbnails/t.jpg"));
    // A link to a photo is a photo; links to devices, pipes and nowhere are not.
    const QString viaLink = root + QStringLiteral("DCIM/link.jpg");
    // The link is made before its target exists. By the time of the walk the target is a regular
    // file, so the link counts as a photo and is listed under the link's own path.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("elsewhere.dat"), viaLink));
    tree.file(QStringLiteral("elsewhere.dat"));
    // /dev/zero, a dangling link and a named pipe all match the pattern, yet none of them appears
    // in the checked lists. Reading them would block, run on for ever, or fail.
    tree.link(QStringLiteral("/dev/zero"), QStringLiteral("DCIM/zero.jpg"));
    tree.link(root + QStringLiteral("missing.jpg"), QStringLiteral("DCIM/dangling.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("DCIM/pipe.jpg")).constData(), 0600), 0);
    // A name that is not UTF-8 ("\xFF.jpg") cannot be named by a path string again.
    const QByteArray rawName = QFile::encodeName(root + QStringLiteral("DCIM/")) + "bad\xFF.jpg";
    // The file is created from raw bytes through open(), because the name cannot be built as a
    // QString.
    const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Sparse: huge on paper, nothing on disk.
    const QString huge = tree.file(QStringLiteral("DCIM/huge.jpg"));
    // This gives a sparse file of 2 GiB. The limit passed below is 512 MiB, so the file lands in
    // tooLarge by its reported size even though it takes no space on disk.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), qint64(2048) * 1024 * 1024), 0);

    // Both patterns are needed, since "*.jpg" alone would miss a.JPEG and b.jpeg. The third
    // argument is the size limit in bytes.
    const TFolderListing listing =
        ListFilesRecursive(root, {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, qint64(512) * 1024 * 1024);

    EXPECT_EQ(toSet(listing.files), (QSet<QString>{plain, lower, jpg, viaLink}))
        << listing.files.join(QLatin1Char('\n')).toStdString();
    // Only a prefix is checked, because the returned path string cannot reproduce the undecodable
    // byte.
    ASSERT_EQ(listing.unnamable.size(), 1);
    EXPECT_TRUE(listing.unnamable.first().startsWith(root + QStringLiteral("DCIM/bad")));
    EXPECT_EQ(listing.tooLarge, QStringList{huge});

    // Links into the kernel's file systems are named, never handed on to be read.
    const QString kmsg = tree.link(QStringLiteral("/proc/kmsg"), QStringLiteral("DCIM/kmsg.jpg"));
    const QString status = tree.link(QStringLiteral("/proc/self/status"), QStringLiteral("DCIM/status.jpg"));
    // This call passes no size limit. The two /proc links land in systemFiles rather than in
    // files.
    const TFolderListing withSystemFiles = ListFilesRecursive(root, {QStringLiteral("*.jpg")});
    EXPECT_EQ(toSet(withSystemFiles.systemFiles), (QSet<QString>{kmsg, status}));
    EXPECT_FALSE(withSystemFiles.files.contains(kmsg));

    // The hidden folder that the user opens on purpose is walked.
    EXPECT_EQ(FindFilesRecursive(root + QStringLiteral(".dtrash"), QStringLiteral("*.jpg")).size(), 1);
}

// Each level is made relative to the previous folder's descriptor, with mkdirat and openat, so no
// call ever needs the full path. Each level adds 251 bytes, and 17 × 251 = 4267 passes 4096. The
// photo at the bottom must come back in tooLong under its full path, not be dropped.
TEST(ListFilesRecursiveTest, PhotosBeyondTheLongestPathAreNamedNotDropped)
{
    FileTree tree;
    const QString shallow = tree.file(QStringLiteral("shallow.jpg"));
    // Seventeen folders of 250-byte names: the path passes PATH_MAX (4096 bytes) on the way down,
    // so only descriptors reach the bottom.
    const QByteArray level(250, 'd');
    // fd always holds the deepest folder made so far. The previous descriptor is closed once the
    // next one is open.
    int fd = ::open(QFile::encodeName(tree.root()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QString deep = tree.root();
    for (int i = 0; i < 17; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.constData(), 0700), 0);
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        deep += QString::fromLatin1(level) + QLatin1Char('/');
    }
    const int photo = ::openat(fd, "deep.jpg", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(photo, 0);
    ::close(photo);
    ::close(fd);
    deep += QStringLiteral("deep.jpg");
    // This checks the test's own premise, that the path really is longer than PATH_MAX.
    ASSERT_GT(QFile::encodeName(deep).size(), 4096);

    const TFolderListing listing = ListFilesRecursive(tree.root(), {QStringLiteral("*.jpg")});
    EXPECT_EQ(listing.files, QStringList{shallow});
    EXPECT_EQ(listing.tooLong, QStringList{deep});
}

// The bound here is 10 bytes, so big.txt, with 11, is one byte over.
TEST(ReadRegularFileTest, ReadsOnlyRegularFilesWithinTheBound)
{
    FileTree tree;
    const QString text = tree.file(QStringLiteral("list.txt"), "abc");
    const QString big = tree.file(QStringLiteral("big.txt"), QByteArray(11, 'x'));
    const QString pipe = tree.root() + QStringLiteral("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString deviceLink = tree.root() + QStringLiteral("zero.txt");
    tree.link(QStringLiteral("/dev/zero"), QStringLiteral("zero.txt"));

    struct Case
    {
        QString path;
        TReadFileResult result;
        QByteArray bytes;
    };
    const Case cases[] = {
        {text, TReadFileResult::Read, "abc"},
        {big, TReadFileResult::TooLarge, {}},
        // Neither may block or run on for ever.
        {pipe, TReadFileResult::NotRegular, {}},
        {deviceLink, TReadFileResult::NotRegular, {}},
        {tree.root(), TReadFileResult::NotRegular, {}},
        {tree.root() + QStringLiteral("missing.txt"), TReadFileResult::Missing, {}},
        // Files of the kernel look regular but may block for ever (kmsg) or never end.
        {tree.link(QStringLiteral("/proc/kmsg"), QStringLiteral("kmsg.txt")), TReadFileResult::NotRegular, {}},
        {tree.link(QStringLiteral("/proc/self/status"), QStringLiteral("status.txt")), TReadFileResult::NotRegular, {}},
    };
    for (const Case &c : cases) {
        // The output starts with stale content, which shows that every result other than Read
        // leaves it empty instead of keeping the old bytes.
        QByteArray bytes = "stale";
        QString error;
        EXPECT_EQ(ReadRegularFile(c.path, 10, bytes, &error), c.result) << c.path.toStdString();
        EXPECT_EQ(bytes, c.bytes) << c.path.toStdString();
        // An error text is set exactly when nothing was read, and stays empty on success.
        EXPECT_EQ(error.isEmpty(), c.result == TReadFileResult::Read) << c.path.toStdString();
    }
}

// With every permission removed, a normal user cannot list the folder. The walk skips it and still
// reaches open/c.jpg.
TEST(FindFilesRecursiveTest, UnreadableFolderIsSkipped)
{
    FileTree tree;
    const QString a = tree.file(QStringLiteral("a.jpg"));
    const QString locked = tree.folder(QStringLiteral("locked"));
    tree.file(QStringLiteral("locked/b.jpg"));
    const QString after = tree.file(QStringLiteral("open/c.jpg"));

    const QFile::Permissions old = QFile::permissions(locked);
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions()));
    // For root the permissions have no effect and the folder still lists. In that case the walk is
    // not run and the test is skipped.
    const bool stillReadable = !QDir(locked).entryList(QDir::Files).isEmpty();
    QStringList found;
    if (!stillReadable) {
        found = FindFilesRecursive(tree.root(), QStringLiteral("*.jpg"));
    }
    // Permissions are restored before any skip or check ends the test, so the temporary tree can
    // be removed afterwards.
    QFile::setPermissions(locked, old);
    if (stillReadable) {
        GTEST_SKIP() << "permissions do not restrict this user (root)";
    }
    EXPECT_EQ(toSet(found), (QSet<QString>{a, after}));
}

// 10 + 200 + 3000 = 3210: the hidden file counts, the empty folder adds nothing, and the link back
// to the root is not counted a second time.
TEST(FolderSizeTest, SumsNestedFilesOnceDespiteLoops)
{
    FileTree tree;
    tree.file(QStringLiteral("a.bin"), QByteArray(10, 'a'));
    tree.file(QStringLiteral(".hidden"), QByteArray(200, 'b'));
    tree.file(QStringLiteral("sub/deeper/c.bin"), QByteArray(3000, 'c'));
    tree.folder(QStringLiteral("empty"));
    tree.link(tree.root(), QStringLiteral("sub/deeper/up"));

    EXPECT_EQ(FolderSize(tree.root()), 3210u);
    // From sub the link leads out to the whole tree, which is counted once.
    EXPECT_EQ(FolderSize(tree.root() + QStringLiteral("sub")), 3210u);
    // An empty folder and a missing one both give 0.
    EXPECT_EQ(FolderSize(tree.root() + QStringLiteral("empty")), 0u);
    EXPECT_EQ(FolderSize(tree.root() + QStringLiteral("missing")), 0u);
}

// The check must not create the folder it tests, so a missing path stays missing. A plain file
// also gives false.
TEST(IsFolderWritableTest, MissingFolderIsNotWritableAndStaysMissing)
{
    FileTree tree;
    const QString missing = tree.root() + QStringLiteral("missing/");
    EXPECT_FALSE(IsFolderWritable(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A file is not a folder.
    EXPECT_FALSE(IsFolderWritable(tree.file(QStringLiteral("plain.txt"))));
}

// A file named test.tmp placed beforehand must survive with its content, and the check must leave
// no entry behind, whether or not the path has a trailing "/".
TEST(IsFolderWritableTest, WritableFolderLeavesNothingAndTouchesNoFileOfAnother)
{
    FileTree tree;
    // Whatever someone keeps there, under any name, stays.
    tree.file(QStringLiteral("test.tmp"), "mine");
    QString withoutDelimiter = tree.root();
    withoutDelimiter.chop(1);
    EXPECT_TRUE(IsFolderWritable(tree.root()));
    EXPECT_TRUE(IsFolderWritable(withoutDelimiter));
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("test.tmp")});
    QFile kept(tree.root() + QStringLiteral("test.tmp"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
}

// lstat reads the path itself, so a link is not followed, and the mask keeps permission and
// special bits. 0xFFFF lies outside that range and marks a path that could not be examined.
unsigned PermissionBits(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// The settings folder for each way the program can be installed: which folder holds the settings,
// which older file is taken over, and what stays where it was.
TEST(ChooseDataFolderTest, SettingsLiveInTheUsersConfigFolderUnlessPortable)
{
    struct Case
    {
        const char *name;
        bool iniBesideProgram;
        bool programFolderShared;
        bool olderPerUserFile;
        bool newFileExists;
        // True when the settings must stay in the program folder; otherwise the per-user folder is
        // chosen.
        bool expectPortable;
        // What the settings file in the chosen folder must hold afterwards ("" for none).
        QByteArray expectContent;
        bool expectBesideProgramKept;
        bool expectOlderPerUserKept;
    };
    // In the case "both older files", the per-user copy ("older") is taken into the new folder and
    // removed from the older folder, while the file beside the shared program folder stays. In
    // "already moved", the new file wins and the older one is left alone.
    const Case cases[] = {
        {"fresh writable program folder", false, false, false, false, false, "", false, false},
        {"portable setup", true, false, false, false, true, "beside", true, false},
        {"system-wide install with an older file", true, true, false, false, false, "beside", false, false},
        {"older per-user file", false, false, true, false, false, "older", false, false},
        {"both older files: the per-user one wins", true, true, true, false, false, "older", true, false},
        {"already moved", false, false, true, true, false, "new", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own restore and its own tree, so no case sees the folder or files of
        // an earlier one.
        ScopedDataFolder restore;
        FileTree tree;
        // The folder keeps its trailing "/", matching the form DataFolder returns, which is
        // compared below.
        const QString program = tree.folder(QStringLiteral("bin/"));
        const QString perUser = tree.root() + QStringLiteral("config/orvane/");
        const QString older = tree.root() + QStringLiteral("config/Vantrel/");
        if (c.iniBesideProgram) {
            tree.file(QStringLiteral("bin/orvane.ini"), "beside");
            tree.file(QStringLiteral("bin/orvane_tmp.ini"), "backup");
        }
        if (c.olderPerUserFile) {
            tree.file(QStringLiteral("config/Vantrel/orvane.ini"), "older");
        }
        if (c.newFileExists) {
            tree.file(QStringLiteral("config/orvane/orvane.ini"), "new");
        }
        QStringList olderFolders{older};
        if (c.programFolderShared) {
            olderFolders.append(program);
        }
        // Whether the program folder counts as shared is decided by its place; a temporary folder
        // never is one, so the shared case is told by handing it in as an older folder and
        // checking the portable rule on a real shared folder below.
        if (c.programFolderShared) {
            // "/usr/bin/" makes the program folder shared. The file beside the temporary program
            // folder is found only because that folder is among the older folders.
            ChooseDataFolder(QStringLiteral("orvane.ini"), QStringLiteral("/usr/bin/"), perUser, olderFolders);
        } else {
            ChooseDataFolder(QStringLiteral("orvane.ini"), program, perUser, olderFolders);
        }
        EXPECT_TRUE(DataFolderProblem().isEmpty());
        EXPECT_EQ(DataFolder(), c.expectPortable ? program : perUser);
        if (!c.expectPortable) {
            // The per-user folder is made 0700 and a settings file taken over into it 0600.
            EXPECT_EQ(PermissionBits(perUser), 0700u);
            // No settings file is created beside the program unless one was already there.
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("orvane.ini")) && !c.iniBesideProgram);
        }
        QFile settings(DataFolder() + QStringLiteral("orvane.ini"));
        if (c.expectContent.isEmpty()) {
            EXPECT_FALSE(settings.exists());
        } else {
            ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
            EXPECT_EQ(settings.readAll(), c.expectContent);
            if (!c.expectPortable) {
                EXPECT_EQ(PermissionBits(settings.fileName()), 0600u);
            }
        }
        EXPECT_EQ(QFileInfo::exists(program + QStringLiteral("orvane.ini")), c.expectBesideProgramKept);
        EXPECT_EQ(QFileInfo::exists(older + QStringLiteral("orvane.ini")), c.expectOlderPerUserKept);
    }
}

TEST(ChooseDataFolderTest, UnusableFolderIsReportedAndTheProgramGoesOn)
{
    ScopedDataFolder restore;
    FileTree tree;
    // A folder below a plain file can never be created.
    const QString blocked = tree.file(QStringLiteral("plain")) + QStringLiteral("/orvane/");
    // Even when the folder cannot be made, DataFolder is still set to the chosen path and the
    // reason goes into DataFolderProblem; the program does not stop.
    ChooseDataFolder(QStringLiteral("orvane.ini"), tree.root() + QStringLiteral("missing/"), blocked, {});
    EXPECT_EQ(DataFolder(), blocked);
    EXPECT_FALSE(DataFolderProblem().isEmpty());

    // A folder others may write to is not taken either.
    const QString open = tree.folder(QStringLiteral("open/orvane"));
    // The parent of "orvane" is made writable by everyone, so others could rename or replace the
    // folder. That is reported as a problem too.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.root() + QStringLiteral("open")).constData(), 0777), 0);
    ChooseDataFolder(QStringLiteral("orvane.ini"), tree.root() + QStringLiteral("missing/"), open, {});
    EXPECT_FALSE(DataFolderProblem().isEmpty());
}

// 4 threads × 500 = 2000 values, each 38 characters long: 32 hex digits, 4 hyphens and 2 braces.
// All of them must be distinct, so calls made at the same time must never repeat a value.
TEST(NewGuidStringTest, UpperCaseBracedAndUniqueAcrossThreads)
{
    const QRegularExpression format(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    constexpr int threadCount = 4;
    constexpr int perThread = 500;
    std::vector<QStringList> results(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread appends only to its own list, so results needs no lock.
        threads.emplace_back([&results, t] {
            for (int i = 0; i < perThread; ++i) {
                results[t].append(NewGuidString());
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }

    QSet<QString> all;
    for (const QStringList &list : results) {
        for (const QString &guid : list) {
            EXPECT_EQ(guid.size(), 38);
            EXPECT_TRUE(format.match(guid).hasMatch()) << guid.toStdString();
            all.insert(guid);
        }
    }
    EXPECT_EQ(all.size(), threadCount * perThread);
}

TEST(MoveToRecycleBinTest, MovesIntoTheDesktopTrash)
{
    FileTree home;
    FileTree photos;
    // The trash is chosen by the volume of the home folder, so both point into temporary folders.
    ScopedEnv xdgData("XDG_DATA_HOME", home.folder(QStringLiteral("data")).toLocal8Bit());
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    const QString photo = photos.file(QStringLiteral("unwanted.jpg"), "photo");

    // On success the file is gone from its folder and lies under $XDG_DATA_HOME/Trash/files with
    // its name kept.
    EXPECT_TRUE(MoveToRecycleBin(photo));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(home.root() + QStringLiteral("data/Trash/files/unwanted.jpg")));

    // A missing file and an empty path both give false rather than raising an error.
    EXPECT_FALSE(MoveToRecycleBin(photos.root() + QStringLiteral("missing.jpg")));
    EXPECT_FALSE(MoveToRecycleBin(QString()));
}

TEST(ShellExecuteFileTest, MissingFileRaisesErrorNamingIt)
{
    FileTree tree;
    const QString missing = tree.root() + QStringLiteral("missing.jpg");
    // Failure is reported by throwing EShellError, whose message must contain the missing path.
    try {
        ShellExecuteFile(missing);
        FAIL() << "no error raised";
    } catch (const EShellError &error) {
        EXPECT_TRUE(error.message().contains(missing)) << error.what();
    }
}

} // namespace
} // namespace orvane
