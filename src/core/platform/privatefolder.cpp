// Folders and files that belong to the user alone.
#include "core/platform/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Cleans the path so that a trailing delimiter and "." or ".." parts are gone, for example
// "/a/b/../c/" becomes "/a/c"; an empty result becomes ".", the current folder.
QString withoutDelimiter(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    return path.isEmpty() ? QStringLiteral(".") : path;
}

// Adds one '/' unless the text already ends with one, so "/tmp/x" becomes "/tmp/x/" and "/tmp/x/"
// stays as it is.
QString withDelimiter(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder holding path, made absolute against the current folder when path is relative; links
// are not resolved.
QString parentOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath();
}

} // namespace

// The checks run in order and the first one that fails gives the reason, so a link owned by
// another user is reported as a link.
QString PrivateFolderProblem(const QString &folder)
{
    const QString path = withoutDelimiter(folder);
    struct stat st
    {};
    // lstat looks at the entry itself, not at what a link points to; any failure, a denied search
    // included, is reported as missing.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return QStringLiteral("it does not exist");
    }
    if (S_ISLNK(st.st_mode)) {
        return QStringLiteral("it is a link");
    }
    if (!S_ISDIR(st.st_mode)) {
        return QStringLiteral("it is not a folder");
    }
    // Compared with the effective user, the one whose rights the process writes with.
    if (st.st_uid != ::geteuid()) {
        return QStringLiteral("it belongs to another user");
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("other users may write to it");
    }
    // Whoever may rename entries of the parent could put a link in the folder's place later.
    struct stat parent
    {};
    // The root folder has no parent to check; when the parent cannot be stat'ed, this check is
    // skipped and the folder is still accepted.
    if (path != QLatin1String("/") && ::stat(QFile::encodeName(parentOf(path)).constData(), &parent) == 0) {
        const bool ownedSafely = parent.st_uid == ::geteuid() || parent.st_uid == 0;
        // With the sticky bit only an entry's owner may rename it, so a root-owned parent of mode
        // 1777 such as /tmp passes: ownedSafely is true and othersMayRename is false.
        const bool othersMayRename = (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (parent.st_mode & S_ISVTX) == 0;
        if (!ownedSafely || othersMayRename) {
            return QStringLiteral("other users may replace it");
        }
    }
    return {};
}

QString MakePrivateFolder(const QString &folder)
{
    // Relative folders are taken from the current folder, so every part below can be built from
    // '/'.
    const QString path = QDir(withoutDelimiter(folder)).absolutePath();
    // Every missing part is made by us with 0700; parts that exist are left as they are.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString &part : parts) {
        // For "/home/u/cache" the prefixes are "/home", "/home/u" and "/home/u/cache", each tried
        // with mkdir in turn; EEXIST means the part is already there and is left untouched.
        prefix += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(prefix).constData(), 0700) != 0 && errno != EEXIST) {
            return QStringLiteral("it cannot be created");
        }
    }
    // Checked only after creation, because parts that already existed keep whatever owner and mode
    // they had.
    const QString problem = PrivateFolderProblem(path);
    if (!problem.isEmpty()) {
        return problem;
    }
    struct stat st
    {};
    // Keeps the owner's bits only: a folder of 0755 becomes 0700; a folder that is already 0700 is
    // not touched.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0077) != 0
        && ::chmod(QFile::encodeName(path).constData(), st.st_mode & 0700) != 0) {
        return QStringLiteral("it cannot be closed to other users");
    }
    return {};
}

QString NewPrivateFolder(const QString &parent, const QString &prefix)
{
    QStringList parents;
    // The caller's parent is tried first, and only when it passes every check; otherwise it is
    // left out of the list.
    if (!parent.isEmpty() && PrivateFolderProblem(parent).isEmpty()) {
        parents.append(withoutDelimiter(parent));
    }
    parents.append(withoutDelimiter(QDir::tempPath()));
    parents.append(QStringLiteral("/tmp"));
    // Bases are tried in order until mkdtemp succeeds; the system temporary folder may be /tmp
    // itself, which then only means one more try.
    for (const QString &base : std::as_const(parents)) {
        // mkdtemp replaces the trailing six X's in place, so the buffer must be writable: "/tmp"
        // with prefix "orvane-" gives "/tmp/orvane-XXXXXX" before the call.
        QByteArray name = QFile::encodeName(base + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
        // mkdtemp makes the folder with mode 0700 under a name nobody could have guessed.
        if (::mkdtemp(name.data()) != nullptr) {
            return withDelimiter(QFile::decodeName(name));
        }
    }
    return {};
}

namespace {

// Writes a new file beside path and renames it over path; with sync, the content is on disk before
// the rename and the rename before the return.
bool WritePrivate(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *errorText, bool sync)
{
    const auto fail = [errorText](const QString &why) {
        if (errorText) {
            *errorText = why;
        }
        return false;
    };
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // The temporary file sits in the target's own folder, so the final rename stays within one
    // file system.
    QByteArray temporary = folder + "/.orvane-XXXXXX";
    // mkostemp creates the file exclusively (O_EXCL) with mode 0600.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    bool written = false;
    QString why;
    {
        QFile file;
        // AutoCloseHandle hands the descriptor to QFile, so file.close() below closes fd as well.
        if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            // The writer's own answer, the flush of QFile's buffer and the file's error state must
            // all succeed.
            written = writer(file) && file.flush() && file.error() == QFileDevice::NoError;
            if (!written) {
                why = file.errorString();
            } else if (sync && ::fsync(fd) != 0) {
                written = false;
                why = QString::fromLocal8Bit(std::strerror(errno));
            }
            file.close();
        } else {
            // QFile did not take the descriptor, so it is closed here.
            why = file.errorString();
            ::close(fd);
        }
    }
    // rename replaces whatever entry path names, a link included, without following it.
    if (written && ::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) == 0) {
        if (sync) {
            // Syncing the folder makes the rename itself durable; a failure to open or sync it is
            // ignored and the write still counts.
            const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folderFd >= 0) {
                ::fsync(folderFd);
                ::close(folderFd);
            }
        }
        return true;
    }
    // Only here does errno come from the failed rename; otherwise why already holds the write
    // error.
    if (written) {
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::unlink(temporary.constData());
    return fail(why);
}

// The returned function refers to bytes rather than a copy, so it may only run while bytes lives;
// both callers below use it within the same call.
std::function<bool(QIODevice &)> BytesWriter(const QByteArray &bytes)
{
    // A short write counts as a failure, as does -1.
    return [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); };
}

} // namespace

bool WritePrivateFile(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *errorText)
{
    return WritePrivate(path, writer, errorText, false);
}

bool WritePrivateFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    return WritePrivate(path, BytesWriter(bytes), errorText, false);
}

bool WritePrivateFileSynced(const QString &path, const QByteArray &bytes, QString *errorText)
{
    return WritePrivate(path, BytesWriter(bytes), errorText, true);
}

} // namespace orvane
