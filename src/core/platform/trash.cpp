// The freedesktop.org trash: home trash, volume trashes ($topdir/.Trash/$uid, $topdir/.Trash-$uid).
#include "core/platform/trash.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// EEXIST counts as success whatever the existing entry is; callers find out afterwards whether it
// is a folder of theirs.
bool makeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Creates each missing folder of an absolute path with mode 0700, private as the user's data
// folder must be.
bool makePrivatePath(const QByteArray &path)
{
    // Starting past the leading slash makes the first part "/home" rather than an empty string:
    // "/home/u/.local/share/Trash" gives "/home", "/home/u" and so on, and finally the whole path.
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = path.indexOf('/', from);
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (!part.isEmpty() && !makeFolder(part)) {
            return false;
        }
        if (slash < 0) {
            break;
        }
        from = slash + 1;
    }
    struct stat st;
    // The last mkdir may have met EEXIST on something that is not a folder, so the whole path is
    // checked once more; stat follows a link here.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder another user cannot have planted: a real folder (no link) owned by us.
bool isOwnPrivateFolder(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool makeTrashSubfolders(const QByteArray &trash)
{
    return makeFolder(trash + "/files") && makeFolder(trash + "/info");
}

// The device that the home trash lives on, or would live on once created.
bool homeTrashDevice(const QByteArray &trash, dev_t *device)
{
    // Walks up to the nearest ancestor that exists and takes its device: for a missing
    // "/home/u/.local/share/Trash" it tries "/home/u/.local/share", then "/home/u/.local", and so
    // on.
    QByteArray path = trash;
    while (!path.isEmpty()) {
        struct stat st;
        if (::stat(path.constData(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        const qsizetype slash = path.lastIndexOf('/');
        // A name without a slash, or "/home", goes on to "/"; after "/" the path becomes empty and
        // the loop ends.
        path = slash <= 0 ? (path == "/" ? QByteArray() : QByteArray("/")) : path.left(slash);
    }
    return false;
}

struct TrashPlace
{
    QByteArray folder;
    // Empty for the home trash, whose records hold absolute paths.
    QByteArray topdir;
};

// The trash of the volume whose top folder is topdir, for the user uid; empty when neither
// $topdir/.Trash/$uid (with its checks) nor $topdir/.Trash-$uid can be used.
QByteArray volumeTrash(const QByteArray &topdir, QString *why)
{
    const QByteArray uid = QByteArray::number(quint64(::getuid()));
    // Adds a '/' only when topdir lacks one, so a root topdir "/" gives "/.Trash", not "//.Trash".
    const QByteArray base = topdir.endsWith('/') ? topdir : topdir + '/';

    // An administrator's shared trash: a real folder with the sticky bit, never a link.
    const QByteArray shared = base + ".Trash";
    struct stat st;
    // lstat keeps a link named .Trash from being used, and without the sticky bit any user could
    // rename another user's folder inside it.
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        const QByteArray own = shared + '/' + uid;
        // makeFolder accepts an entry that is already there, so isOwnPrivateFolder must reject one
        // made by someone else.
        if (makeFolder(own) && isOwnPrivateFolder(own) && makeTrashSubfolders(own)) {
            return own;
        }
    }

    // The per-user trash on the volume, used when the shared one is absent or unusable.
    const QByteArray own = base + ".Trash-" + uid;
    if (makeFolder(own) && isOwnPrivateFolder(own) && makeTrashSubfolders(own)) {
        return own;
    }
    *why = QStringLiteral("No usable trash folder on the volume %1.").arg(QFile::decodeName(topdir));
    return QByteArray();
}

bool findTrash(const QByteArray &file, TrashPlace *place, QString *why)
{
    struct stat fileStat;
    // lstat gives the device of the entry itself, so a link is placed by where the link lives, not
    // by its target.
    if (::lstat(file.constData(), &fileStat) != 0) {
        *why = errnoText(errno);
        return false;
    }
    const QByteArray home = QFile::encodeName(HomeTrashFolder());
    dev_t homeDevice = 0;
    // The home trash is used only on the same device as the file, since a rename cannot move the
    // file across file systems.
    if (!home.isEmpty() && homeTrashDevice(home, &homeDevice) && homeDevice == fileStat.st_dev) {
        if (!makePrivatePath(home) || !makeTrashSubfolders(home)) {
            *why = QStringLiteral("The trash folder %1 cannot be created: %2")
                       .arg(QFile::decodeName(home), errnoText(errno));
            return false;
        }
        place->folder = home;
        place->topdir.clear();
        return true;
    }

    const QString parent = QFileInfo(QFile::decodeName(file)).absolutePath();
    const QStorageInfo storage(parent);
    // The mount root that holds the file's folder serves as the volume's top folder.
    const QByteArray topdir = QFile::encodeName(storage.rootPath());
    struct stat topStat;
    // The top folder must be on the file's own device; otherwise a trash found there would be on
    // another file system.
    if (!storage.isValid() || topdir.isEmpty() || ::stat(topdir.constData(), &topStat) != 0
        || topStat.st_dev != fileStat.st_dev) {
        *why = QStringLiteral("The volume of the file cannot be found.");
        return false;
    }
    place->folder = volumeTrash(topdir, why);
    place->topdir = topdir;
    return !place->folder.isEmpty();
}

// "name.jpg", then "name.2.jpg", "name.3.jpg", ...
QByteArray candidateName(const QByteArray &name, int n)
{
    // Examples: ("name.jpg", 2) gives "name.2.jpg"; ".bashrc" has its only dot at 0, so it gives
    // ".bashrc.2"; "README" gives "README.2".
    if (n == 1) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) {
        return name + '.' + QByteArray::number(n);
    }
    return name.left(dot) + '.' + QByteArray::number(n) + name.mid(dot);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    // Loops because write may take only part of the bytes; an interrupted call is retried, and a
    // return of 0 is taken as failure so the loop cannot spin.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

QString HomeTrashFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Empty when Qt knows no data location, and findTrash then skips the home trash.
    return data.isEmpty() ? QString() : data + QStringLiteral("/Trash");
}

QByteArray TrashInfoText(const QByteArray &originalPath, const QDateTime &deletionDate)
{
    // Every byte but letters, digits, "-._~" and '/' is %-encoded: "/home/u/a b.jpg" is stored as
    // "Path=/home/u/a%20b.jpg"; the date is written without a time zone.
    return QByteArray("[Trash Info]\nPath=") + QUrl::toPercentEncoding(originalPath, "/")
           + "\nDeletionDate=" + deletionDate.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

bool MoveFileToTrash(const QString &path, QString *errorText)
{
    QString why;
    const auto fail = [&](const QString &reason) {
        if (errorText != nullptr) {
            *errorText = reason;
        }
        return false;
    };
    if (path.isEmpty()) {
        return fail(QStringLiteral("No file given."));
    }
    // The file's folder resolved, its own name kept: a link is trashed as the link itself.
    const QFileInfo info(path);
    // The folder is resolved through links, and it comes back empty when the folder does not
    // exist.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // A path ending in '/' has no file name and is refused here.
    if (folder.isEmpty() || info.fileName().isEmpty()) {
        return fail(QStringLiteral("The file does not exist."));
    }
    const QByteArray name = QFile::encodeName(info.fileName());
    // Under the root folder no second '/' is added, so the path is "/name" and not "//name".
    const QByteArray file = QFile::encodeName(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) + name;

    TrashPlace place;
    if (!findTrash(file, &place, &why)) {
        return fail(why);
    }
    QByteArray original = file;
    if (!place.topdir.isEmpty()) {
        const QByteArray top = place.topdir.endsWith('/') ? place.topdir : place.topdir + '/';
        // A volume trash records the path from the top folder: topdir "/media/disk" and file
        // "/media/disk/photos/a.jpg" give "photos/a.jpg".
        original = file.mid(top.size());
    }
    const QByteArray record = TrashInfoText(original, QDateTime::currentDateTime());

    // At most 9999 names are tried: the plain name, then ".2" up to ".9999".
    for (int n = 1; n < 10000; ++n) {
        const QByteArray trashName = candidateName(name, n);
        const QByteArray infoPath = place.folder + "/info/" + trashName + ".trashinfo";
        const QByteArray target = place.folder + "/files/" + trashName;
        // Made exclusively: the record claims the name against every other program trashing now.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return fail(errnoText(errno));
        }
        struct stat st;
        // A file already in files/ under this name, even without a record, keeps the name taken:
        // the claim is released and the next number is tried.
        if (::lstat(target.constData(), &st) == 0) {
            ::close(fd);
            ::unlink(infoPath.constData());
            continue;
        }
        const bool written = writeAll(fd, record);
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            // errno is saved before unlink can overwrite it.
            const int error = errno;
            ::unlink(infoPath.constData());
            return fail(errnoText(error));
        }
        // Trash and file are on the same device, so the rename moves the entry without copying;
        // when it fails, the record is taken back.
        if (::rename(file.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(infoPath.constData());
            return fail(errnoText(error));
        }
        return true;
    }
    return fail(QStringLiteral("The trash holds too many files of this name."));
}

bool MoveToRecycleBin(const QString &path)
{
    // Passes no errorText, so the reason for a failure is lost.
    return MoveFileToTrash(path);
}

} // namespace orvane
