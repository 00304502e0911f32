// File-system helpers shared by the whole program.
#include "core/platform/fileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace orvane {

namespace {

// The kernel's own file systems: their files are views of the kernel, and reading one can block
// for ever (/proc/kmsg) or never end.
bool IsSystemFileSystemType(const struct statfs &fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

bool IsUnderSystemFolder(const QByteArray &canonicalPath)
{
    for (const char *root : {"/proc", "/sys", "/dev"}) {
        const QByteArray prefix(root);
        if (canonicalPath == prefix || canonicalPath.startsWith(prefix + '/')) {
            return true;
        }
    }
    return false;
}

// fd may be an O_PATH descriptor; the path it was opened by is what /proc reports for it.
bool IsSystemFile(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0 && IsSystemFileSystemType(fs)) {
        return true;
    }
    char target[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
    return length > 0 && IsUnderSystemFolder(QByteArray(target, length));
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray CanonicalPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    QByteArray result = resolved ? QByteArray(resolved) : QByteArray();
    std::free(resolved);
    return result;
}

// Canonical paths of the folders on the way from the starting folder down to the one being
// listed. A directory link that resolves to one of them would lead into an endless walk.
using FolderChain = QSet<QString>;

// Calls visit(entry) for every entry of folder selected by filters, in file-system order.
template <typename Visit>
void forEachEntry(const QString &folder, const QStringList &nameFilters, QDir::Filters filters, Visit visit)
{
    QDirIterator it(folder, nameFilters, filters);
    while (it.hasNext()) {
        it.next();
        visit(it.fileInfo());
    }
}

// Returns false when subfolder resolves to a folder already on the chain (or cannot be resolved).
bool canEnter(const QFileInfo &subfolder, const FolderChain &chain, QString *canonical)
{
    *canonical = subfolder.canonicalFilePath();
    return !canonical->isEmpty() && !chain.contains(*canonical);
}

// One recursive listing. Paths are walked as raw bytes, so names that are not UTF-8 are still
// seen (and reported) rather than silently mangled.
class FolderWalker
{
public:
    FolderWalker(const QStringList &masks, qint64 maxFileSize) : fMaxFileSize(maxFileSize)
    {
        for (const QString &mask : masks) {
            fMasks.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                             QRegularExpression::CaseInsensitiveOption));
        }
    }

    void run(const QString &folder)
    {
        const QByteArray start = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
        struct stat st;
        if (folder.isEmpty() || ::stat(start.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return;
        }
        // The starting folder and everything above it count as visited, so that a link up to a
        // parent or to "/" does not lead the walk out over the disk.
        QByteArray real = canonical(start);
        for (;;) {
            struct stat up;
            if (!real.isEmpty() && ::stat(real.constData(), &up) == 0) {
                fFolders.insert(idOf(up));
            }
            if (real.isEmpty() || real == "/") {
                break;
            }
            const qsizetype slash = real.lastIndexOf('/');
            real = slash <= 0 ? QByteArray("/") : real.left(slash);
        }
        fFolders.insert(idOf(st));
        const int fd = ::open(start.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        walk(fd, withSlash(start), IncludeTrailingDelimiter(QFileInfo(folder).absoluteFilePath()), true);
    }

    TFolderListing listing;

private:
    using Id = QPair<quint64, quint64>;

    static Id idOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }
    static QByteArray withSlash(const QByteArray &path) { return path.endsWith('/') ? path : path + '/'; }
    static QByteArray canonical(const QByteArray &path) { return CanonicalPath(path); }

    // Strict: a name that does not survive decoding and encoding again cannot be opened by path.
    static bool decodeName(const QByteArray &raw, QString *name)
    {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        *name = decoder.decode(raw);
        return !decoder.hasError();
    }

    // What a link among the entries leads to, looked at without opening it for reading.
    static bool leadsToSystemFile(int dirFd, const char *name)
    {
        const int fd = ::openat(dirFd, name, O_PATH | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool system = IsSystemFile(fd);
        ::close(fd);
        return system;
    }

    bool matches(const QString &name) const
    {
        for (const QRegularExpression &mask : fMasks) {
            if (mask.match(name).hasMatch()) {
                return true;
            }
        }
        return false;
    }

    // Lists the folder open as dirFd (and takes the descriptor) and then its subfolders. Entries are
    // reached through the folder's descriptor, never by their full path, so depth has no limit.
    void walk(int dirFd, const QByteArray &rawBase, const QString &base, bool baseNamable)
    {
        DIR *dir = ::fdopendir(dirFd);
        if (dir == nullptr) {
            ::close(dirFd);
            return;
        }
        struct Folder
        {
            QByteArray rawName;
            QString name;
            bool namable;
        };
        QList<Folder> folders;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray rawName(entry->d_name);
            if (rawName == "." || rawName == "..") {
                continue;
            }
            // Follows links: what counts is the kind of thing a link leads to.
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) {
                continue;
            }
            QString name;
            const bool namable = decodeName(rawName, &name) && baseNamable;
            if (S_ISDIR(st.st_mode)) {
                if (!rawName.startsWith('.')) {
                    folders.append(Folder{rawName, name, namable});
                }
                continue;
            }
            if (!S_ISREG(st.st_mode) || !matches(name) || fFiles.contains(idOf(st))) {
                continue;
            }
            fFiles.insert(idOf(st));
            const QString path = base + name;
            // The entry's own kind comes with it; only where the file system does not say costs a stat.
            bool isLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat linkSt;
                isLink = ::fstatat(::dirfd(dir), entry->d_name, &linkSt, AT_SYMLINK_NOFOLLOW) == 0
                         && S_ISLNK(linkSt.st_mode);
            }
            if (!namable) {
                listing.unnamable.append(path);
            } else if (rawBase.size() + rawName.size() >= PATH_MAX) {
                listing.tooLong.append(path);
            } else if (isLink && leadsToSystemFile(::dirfd(dir), entry->d_name)) {
                listing.systemFiles.append(path);
            } else if (fMaxFileSize > 0 && st.st_size > fMaxFileSize) {
                listing.tooLarge.append(path);
            } else {
                listing.files.append(path);
            }
        }

        for (const Folder &folder : folders) {
            struct stat st;
            // Checked again here: a fan of links reaches the same folder under many names.
            if (::fstatat(::dirfd(dir), folder.rawName.constData(), &st, 0) != 0 || !S_ISDIR(st.st_mode)
                || fFolders.contains(idOf(st))) {
                continue;
            }
            fFolders.insert(idOf(st));
            const int fd = ::openat(::dirfd(dir), folder.rawName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            if (IsSystemFile(fd)) {
                ::close(fd);
                continue;
            }
            walk(fd, rawBase + folder.rawName + '/', base + folder.name + QLatin1Char('/'), folder.namable);
        }
        ::closedir(dir);
    }

    QList<QRegularExpression> fMasks;
    qint64 fMaxFileSize = 0;
    QSet<Id> fFolders;
    QSet<Id> fFiles;
};

quint64 folderSize(const QString &folder, FolderChain &chain)
{
    const QString base = IncludeTrailingDelimiter(folder);
    quint64 total = 0;
    forEachEntry(base, {}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                 [&](const QFileInfo &entry) {
                     if (!entry.isDir()) {
                         total += static_cast<quint64>(qMax<qint64>(entry.size(), 0));
                         return;
                     }
                     QString canonical;
                     if (!canEnter(entry, chain, &canonical)) {
                         return;
                     }
                     chain.insert(canonical);
                     total += folderSize(base + entry.fileName(), chain);
                     chain.remove(canonical);
                 });
    return total;
}

// Walks start only when it is a folder that can be resolved; the folder itself heads the chain.
bool startChain(const QString &folder, FolderChain &chain)
{
    if (folder.isEmpty()) {
        return false;
    }
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    if (!info.isDir() || canonical.isEmpty()) {
        return false;
    }
    chain.insert(canonical);
    return true;
}

} // namespace

QString AbsoluteFolderPath(const QString &folder)
{
    if (folder.isEmpty()) {
        return folder;
    }
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

QString IncludeTrailingDelimiter(const QString &folder)
{
    // An empty folder stays empty: turning it into "/" would point every caller at the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

bool IsFolderWritable(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    // A name of our own, made exclusively: a file someone else keeps there is never touched.
    QByteArray name = QFile::encodeName(IncludeTrailingDelimiter(folder) + QStringLiteral(".orvane-write-test-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const char probe[] = "123\r\n";
    const auto length = static_cast<ssize_t>(sizeof(probe) - 1);
    bool ok = ::write(fd, probe, sizeof(probe) - 1) == length;
    char back[sizeof(probe)] = {};
    ok = ok && ::lseek(fd, 0, SEEK_SET) == 0 && ::read(fd, back, sizeof(back)) == length
         && std::memcmp(back, probe, sizeof(probe) - 1) == 0;
    ok = ::close(fd) == 0 && ok;
    // Removed on every path, so a failed attempt leaves nothing behind either.
    return ::unlink(name.constData()) == 0 && ok;
}

TFolderListing ListFilesRecursive(const QString &folder, const QStringList &masks, qint64 maxFileSize)
{
    FolderWalker walker(masks, maxFileSize);
    walker.run(folder);
    return walker.listing;
}

QStringList FindFilesRecursive(const QString &folder, const QString &mask)
{
    return ListFilesRecursive(folder, {mask}).files;
}

bool IsOnSystemFileSystem(const QString &path)
{
    const QByteArray rawPath = QFile::encodeName(path);
    const int fd = ::open(rawPath.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return IsUnderSystemFolder(CanonicalPath(rawPath));
    }
    const bool system = IsSystemFile(fd);
    ::close(fd);
    return system;
}

int OpenRegularFileForReading(const QString &path, TReadFileResult &result, QString *errorText)
{
    const auto fail = [&](TReadFileResult why, const QString &text) {
        result = why;
        if (errorText != nullptr) {
            *errorText = text;
        }
        return -1;
    };
    if (path.isEmpty()) {
        return fail(TReadFileResult::Missing, ErrorText(ENOENT));
    }
    // Looked at before opening: opening a device can have effects of its own.
    const QByteArray rawPath = QFile::encodeName(path);
    struct stat st;
    if (::stat(rawPath.constData(), &st) != 0) {
        const int error = errno;
        return fail(error == ENOENT ? TReadFileResult::Missing : TReadFileResult::Failed, ErrorText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(TReadFileResult::NotRegular, QStringLiteral("This is not a regular file."));
    }
    // Non-blocking: opening a pipe for reading waits for a writer, and some devices wait too.
    const int fd = ::open(rawPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? TReadFileResult::Missing : TReadFileResult::Failed, ErrorText(error));
    }
    // Checked again on what was opened, not on the name, which another program may point elsewhere.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IsSystemFile(fd)) {
        ::close(fd);
        return fail(TReadFileResult::NotRegular, QStringLiteral("This is not a regular file."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result = TReadFileResult::Read;
    return fd;
}

TReadFileResult ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, QString *errorText)
{
    bytes.clear();
    const auto fail = [errorText](TReadFileResult result, const QString &text) {
        if (errorText != nullptr) {
            *errorText = text;
        }
        return result;
    };
    TReadFileResult opened = TReadFileResult::Failed;
    const int fd = OpenRegularFileForReading(path, opened, errorText);
    if (fd < 0) {
        return opened;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size > maxSize) {
        ::close(fd);
        return fail(TReadFileResult::TooLarge, QStringLiteral("The file is too large."));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(TReadFileResult::Failed, file.errorString());
    }
    // A file growing while it is read is still held to the bound.
    bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return fail(TReadFileResult::Failed, file.errorString());
    }
    if (bytes.size() > maxSize) {
        bytes.clear();
        return fail(TReadFileResult::TooLarge, QStringLiteral("The file is too large."));
    }
    return TReadFileResult::Read;
}

quint64 FolderSize(const QString &folder)
{
    FolderChain chain;
    return startChain(folder, chain) ? folderSize(folder, chain) : 0;
}

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void RaiseOpenFileLimit()
{
    // Enough for the largest write; beyond it, children that close every descriptor up to the
    // limit would take long on systems whose hard limit is near a billion.
    constexpr rlim_t kEnough = 65536;
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kEnough && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min(limit.rlim_max, kEnough);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

qint64 OpenFileLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(limit.rlim_cur);
}

} // namespace orvane
