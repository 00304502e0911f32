// The desktop trash: home trash made when missing, records as file managers read them, and the
// trash of another file system or a refusal, never a move anywhere else.
#include "core/platform/trash.h"

#include "support/testfolders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using test::modeOf;
using test::readFile;
using test::writeFile;

QString pathKey(const QByteArray &record)
{
    const QRegularExpression key(QStringLiteral("^Path=(.*)$"), QRegularExpression::MultilineOption);
    return key.match(QString::fromLatin1(record)).captured(1);
}

TEST(TrashInfoTest, TheStandardExampleRecord)
{
    const QDateTime when(QDate(2004, 8, 31), QTime(22, 32, 8));
    EXPECT_EQ(TrashInfoText("foo/bar/meow.bmp", when),
              QByteArray("[Trash Info]\nPath=foo/bar/meow.bmp\nDeletionDate=2004-08-31T22:32:08\n"));
    // Bytes outside the plain set are %-escaped as in URLs; "/" stays.
    EXPECT_EQ(pathKey(TrashInfoText("/p/50% off\xC3\xA9.jpg", when)), QStringLiteral("/p/50%25%20off%C3%A9.jpg"));
}

// The user's data folder does not exist yet: the trash is made there (private), nowhere else.
TEST(MoveFileToTrashTest, MakesTheHomeTrashAndRecordsTheEncodedPath)
{
    test::TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    const QString dataHome = folders.filePath(QStringLiteral("fresh/share"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    // Where a careless implementation puts "files/" and "info/".
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folders.filePath(QStringLiteral("tmp"))));
    const QString photo = folders.filePath(QStringLiteral("home/50% off.jpg"));
    ASSERT_TRUE(writeFile(photo, "photo"));
    const QString twin = folders.filePath(QStringLiteral("home/sub/50% off.jpg"));
    QDir().mkpath(QFileInfo(twin).path());
    ASSERT_TRUE(writeFile(twin, "twin"));

    const QString expectedPath = QFileInfo(photo).canonicalFilePath();
    QString error;
    const bool moved = MoveFileToTrash(photo, &error);
    const bool movedTwin = MoveFileToTrash(twin, &error);
    QDir::setCurrent(oldCurrent);

    ASSERT_TRUE(moved) << error.toStdString();
    ASSERT_TRUE(movedTwin) << error.toStdString();
    const QString trash = dataHome + QStringLiteral("/Trash");
    EXPECT_EQ(HomeTrashFolder(), trash);
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_EQ(readFile(trash + QStringLiteral("/files/50% off.jpg")), "photo");
    // The same name again gets a name of its own, with a record of its own.
    EXPECT_EQ(readFile(trash + QStringLiteral("/files/50% off.2.jpg")), "twin");
    for (const QString &folder : {dataHome, trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
    EXPECT_TRUE(QDir(folders.filePath(QStringLiteral("tmp"))).isEmpty());

    const QByteArray record = readFile(trash + QStringLiteral("/info/50% off.jpg.trashinfo"));
    EXPECT_TRUE(record.startsWith("[Trash Info]\n")) << record.constData();
    const QString stored = pathKey(record);
    EXPECT_FALSE(stored.contains(QLatin1Char(' '))) << stored.toStdString();
    // A file manager decodes the key back to the very path.
    EXPECT_EQ(QUrl::fromPercentEncoding(stored.toLatin1()), expectedPath);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"))
                    .match(QString::fromLatin1(record))
                    .hasMatch())
        << record.constData();
    EXPECT_EQ(pathKey(readFile(trash + QStringLiteral("/info/50% off.2.jpg.trashinfo"))),
              pathKey(record).replace(QStringLiteral("50%25%20off.jpg"), QStringLiteral("sub/50%25%20off.jpg")));

    EXPECT_FALSE(MoveFileToTrash(photo, &error));
    EXPECT_FALSE(MoveFileToTrash(QString(), &error));
}

// A scratch folder on a file system other than the one of the home trash, and the trash folders
// that the test makes at its top, removed again afterwards.
class OtherVolume
{
public:
    OtherVolume() : fDir(QStringLiteral("/dev/shm/orvane-trash-test-XXXXXX")) {}
    ~OtherVolume()
    {
        for (const QString &made : fMade) {
            QDir(made).removeRecursively();
        }
    }

    // Empty when no such file system can be used here.
    QString unusableReason(const QString &homeTrash) const
    {
        if (!fDir.isValid()) {
            return QStringLiteral("no writable /dev/shm");
        }
        struct stat here, home;
        if (::stat("/dev/shm", &here) != 0 || ::stat(QFile::encodeName(homeTrash).constData(), &home) != 0
            || here.st_dev == home.st_dev) {
            return QStringLiteral("/dev/shm is on the home trash's file system");
        }
        if (QStorageInfo(fDir.path()).rootPath() != QStringLiteral("/dev/shm")) {
            return QStringLiteral("/dev/shm is not the top of its file system");
        }
        for (const QString &name : {QStringLiteral(".Trash"), uidTrashName()}) {
            if (QFileInfo::exists(top() + name) || QFileInfo(top() + name).isSymLink()) {
                return QStringLiteral("/dev/shm already holds ") + name;
            }
        }
        return QString();
    }

    static QString top() { return QStringLiteral("/dev/shm/"); }
    static QString uidTrashName() { return QStringLiteral(".Trash-%1").arg(::getuid()); }
    QString photo(const QString &name)
    {
        const QString path = fDir.filePath(name);
        EXPECT_TRUE(writeFile(path, name.toUtf8()));
        return path;
    }
    QString relative(const QString &path) const { return path.mid(top().size()); }
    void willRemove(const QString &path) { fMade.append(path); }

private:
    QTemporaryDir fDir;
    QStringList fMade;
};

TEST(MoveFileToTrashTest, AnotherFileSystemUsesItsOwnTrashOrRefuses)
{
    test::TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    OtherVolume volume;
    const QString why = volume.unusableReason(folders.filePath(QStringLiteral("share")));
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const QString uidTrash = OtherVolume::top() + OtherVolume::uidTrashName();
    const QString shared = OtherVolume::top() + QStringLiteral(".Trash");
    volume.willRemove(uidTrash);
    volume.willRemove(shared);
    QString error;

    // A planted link in place of the user's trash: refused, and the photo stays where it is.
    const QString planted = folders.filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_TRUE(QFile::link(planted, uidTrash));
    const QString kept = volume.photo(QStringLiteral("kept.jpg"));
    EXPECT_FALSE(MoveFileToTrash(kept, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(kept), "kept.jpg");
    EXPECT_TRUE(QDir(planted).isEmpty());
    EXPECT_TRUE(QDir(folders.filePath(QStringLiteral("share"))).isEmpty());
    ASSERT_TRUE(QFile::remove(uidTrash));

    // A shared .Trash without the sticky bit fails its checks: $topdir/.Trash-$uid is used.
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0777), 0);
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    const QString first = volume.photo(QStringLiteral("first.jpg"));
    ASSERT_TRUE(MoveFileToTrash(first, &error)) << error.toStdString();
    EXPECT_EQ(readFile(uidTrash + QStringLiteral("/files/first.jpg")), "first.jpg");
    EXPECT_EQ(modeOf(uidTrash), 0700u);
    // Records on a volume hold the path from its top folder.
    EXPECT_EQ(pathKey(readFile(uidTrash + QStringLiteral("/info/first.jpg.trashinfo"))), volume.relative(first));

    // With the sticky bit it is the place: $topdir/.Trash/$uid, made private.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString second = volume.photo(QStringLiteral("second.jpg"));
    ASSERT_TRUE(MoveFileToTrash(second, &error)) << error.toStdString();
    const QString sharedOwn = shared + QStringLiteral("/%1").arg(::getuid());
    EXPECT_EQ(readFile(sharedOwn + QStringLiteral("/files/second.jpg")), "second.jpg");
    EXPECT_EQ(modeOf(sharedOwn), 0700u);
    EXPECT_EQ(pathKey(readFile(sharedOwn + QStringLiteral("/info/second.jpg.trashinfo"))), volume.relative(second));
    // Nothing of either went to the home trash.
    EXPECT_TRUE(QDir(folders.filePath(QStringLiteral("share"))).isEmpty());
}

} // namespace
} // namespace orvane
