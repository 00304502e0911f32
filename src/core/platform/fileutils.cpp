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

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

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
        walk(withSlash(start), IncludeTrailingDelimiter(QFileInfo(folder).absoluteFilePath()), true);
    }

    TFolderListing listing;

private:
    using Id = QPair<quint64, quint64>;

    static Id idOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }
    static QByteArray withSlash(const QByteArray &path) { return path.endsWith('/') ? path : path + '/'; }
    static QByteArray canonical(const QByteArray &path)
    {
        char *resolved = ::realpath(path.constData(), nullptr);
        QByteArray result = resolved ? QByteArray(resolved) : QByteArray();
        std::free(resolved);
        return result;
    }

    // Strict: a name that does not survive decoding and encoding again cannot be opened by path.
    static bool decodeName(const QByteArray &raw, QString *name)
    {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        *name = decoder.decode(raw);
        return !decoder.hasError();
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

    void walk(const QByteArray &rawBase, const QString &base, bool baseNamable)
    {
        DIR *dir = ::opendir(rawBase.constData());
        if (dir == nullptr) {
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
            if (!namable) {
                listing.unnamable.append(path);
            } else if (fMaxFileSize > 0 && st.st_size > fMaxFileSize) {
                listing.tooLarge.append(path);
            } else {
                listing.files.append(path);
            }
        }
        ::closedir(dir);

        for (const Folder &folder : folders) {
            const QByteArray rawPath = rawBase + folder.rawName;
            struct stat st;
            // Checked again here: a fan of links reaches the same folder under many names.
            if (::stat(rawPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || fFolders.contains(idOf(st))) {
                continue;
            }
            fFolders.insert(idOf(st));
            walk(rawPath + '/', base + folder.name + QLatin1Char('/'), folder.namable);
        }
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
    const QString testFile = IncludeTrailingDelimiter(folder) + QStringLiteral("test.tmp");
    if (QFileInfo::exists(testFile)) {
        QFile::remove(testFile);
        if (QFileInfo::exists(testFile)) {
            return false;
        }
    }

    QFile file(testFile);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        written = file.write("123\r\n") == 5;
        written = file.flush() && written;
        file.close();
        written = written && file.error() == QFileDevice::NoError;
    }
    bool readBack = false;
    if (written && file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.readAll();
        readBack = file.error() == QFileDevice::NoError;
        file.close();
        if (readBack && !content.isEmpty()) {
            const QByteArray firstLine = content.left(content.indexOf('\n')).split('\r').first();
            readBack = firstLine == "123";
        }
    }

    // Removed on every path, so a failed attempt leaves nothing behind either.
    QFile::remove(testFile);
    return written && readBack && !QFileInfo::exists(testFile);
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

TReadFileResult ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, QString *errorText)
{
    bytes.clear();
    const auto fail = [errorText](TReadFileResult result, const QString &text) {
        if (errorText != nullptr) {
            *errorText = text;
        }
        return result;
    };
    const QByteArray rawPath = QFile::encodeName(path);
    // Looked at before opening: opening a device can have effects of its own.
    struct stat st;
    if (path.isEmpty() || ::stat(rawPath.constData(), &st) != 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        return fail(error == ENOENT ? TReadFileResult::Missing : TReadFileResult::Failed,
                    QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(TReadFileResult::NotRegular, QStringLiteral("This is not a regular file."));
    }
    // Non-blocking, so that a file swapped for a pipe meanwhile cannot hang the open either.
    const int fd = ::open(rawPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail(errno == ENOENT ? TReadFileResult::Missing : TReadFileResult::Failed,
                    QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(TReadFileResult::NotRegular, QStringLiteral("This is not a regular file."));
    }
    if (st.st_size > maxSize) {
        ::close(fd);
        return fail(TReadFileResult::TooLarge, QStringLiteral("The file is too large."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
