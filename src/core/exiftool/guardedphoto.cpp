// A photo held open through its keyword write.
#include "core/exiftool/guardedphoto.h"

#include "core/platform/fileutils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString DescriptorPath(int descriptor)
{
    return QStringLiteral("/proc/self/fd/%1").arg(descriptor);
}

// A program killed after ExifTool wrote a new file but before it took the photo's place leaves that
// file beside the photo. Removed on the next write in the folder: only our own new files (our name,
// our owner, readable by us alone, no other link) untouched for an hour, so no live write's file is
// taken. Once per folder and run.
void RemoveStaleNewFiles(int folder, const QString &folderPath)
{
    static QMutex lock;
    static QSet<QString> swept;
    {
        QMutexLocker locker(&lock);
        if (swept.contains(folderPath)) {
            return;
        }
        swept.insert(folderPath);
    }
    constexpr qint64 kStaleSeconds = 60 * 60;
    static const QRegularExpression name(
        QStringLiteral("^\\.orvane-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.tmp$"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QStringList entries =
        QDir(folderPath).entryList({QStringLiteral(".orvane-*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (!name.match(entry).hasMatch()) {
            continue;
        }
        const QByteArray native = QFile::encodeName(entry);
        struct stat st = {};
        if (::fstatat(folder, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && st.st_nlink == 1
            && now - qint64(st.st_mtim.tv_sec) > kStaleSeconds) {
            ::unlinkat(folder, native.constData(), 0);
        }
    }
}

} // namespace

TGuardedPhoto::~TGuardedPhoto()
{
    Close();
}

QString TGuardedPhoto::ChangedReason()
{
    return QStringLiteral("it changed while it was being written");
}

bool TGuardedPhoto::Open(const QString &path, const QString &target, const TFileIdentity &identity,
                         const QString &linkFolder, QString &reason)
{
    Close();
    fPath = path;
    fIdentity = identity;
    const QFileInfo info(target);
    fName = info.fileName();
    const auto fail = [this, &reason](const QString &text) {
        reason = text;
        Close();
        return false;
    };
    const auto openFailure = [](int error) {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("the file is missing");
        case ELOOP: // a link where the photo was
            return ChangedReason();
        default:
            return QStringLiteral("it could not be opened (%1)").arg(ErrorText(error));
        }
    };
    // The folder stays open too: the new file is made and renamed in this very folder, even if
    // a folder on the way is swapped meanwhile.
    fFolder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fFolder < 0) {
        return fail(openFailure(errno));
    }
    RemoveStaleNewFiles(fFolder, info.absolutePath());
    // Not blocking: a pipe put where the photo was must not hold the write up.
    fPhoto = ::openat(fFolder, QFile::encodeName(fName).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fPhoto < 0) {
        return fail(openFailure(errno));
    }
    struct stat st = {};
    if (::fstat(fPhoto, &st) != 0 || !S_ISREG(st.st_mode) || !FileIdentityOf(st).SameFile(identity)
        || !(ReadFileIdentity(path) == identity)) {
        return fail(ChangedReason());
    }
    fOutputName = QStringLiteral(".orvane-%1.tmp").arg(NewGuidString());
    fOutput = DescriptorPath(fFolder) + QLatin1Char('/') + fOutputName;
    // ExifTool takes the file type from the name it is given, so the descriptor gets a ".jpg" one.
    const QString link = IncludeTrailingDelimiter(linkFolder) + NewGuidString() + QStringLiteral(".jpg");
    if (::symlink(QFile::encodeName(DescriptorPath(fPhoto)).constData(), QFile::encodeName(link).constData()) != 0) {
        return fail(QStringLiteral("it could not be handed to ExifTool (%1)").arg(ErrorText(errno)));
    }
    fSource = link;
    return true;
}

TGuardedPhoto::TInstallResult TGuardedPhoto::Install(QString &reason)
{
    const QByteArray outputName = QFile::encodeName(fOutputName);
    const QByteArray name = QFile::encodeName(fName);
    const auto fail = [this, &reason, &outputName](TInstallResult result, const QString &text) {
        reason = text;
        ::unlinkat(fFolder, outputName.constData(), 0);
        return result;
    };
    if (fFolder < 0 || fPhoto < 0) {
        return fail(irFailed, QStringLiteral("it was not opened"));
    }
    const int output = ::openat(fFolder, outputName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (output < 0) {
        return fail(irFailed, QStringLiteral("ExifTool made no new file"));
    }
    struct stat outputStat = {};
    struct stat photoStat = {};
    // Others may write the folder: only the file ExifTool made for us may take the photo's place.
    const bool ours = ::fstat(output, &outputStat) == 0 && S_ISREG(outputStat.st_mode)
                      && outputStat.st_uid == ::geteuid() && outputStat.st_nlink == 1;
    bool attributes = ours && ::fstat(fPhoto, &photoStat) == 0;
    if (attributes) {
        // As ExifTool keeps them when it replaces a file itself: the owner only for root, the
        // group where the user belongs to it, the permission bits always.
        if (::fchown(output, photoStat.st_uid, photoStat.st_gid) != 0
            && ::fchown(output, static_cast<uid_t>(-1), photoStat.st_gid) != 0) {
            // The new file keeps the user's group, as any file the user makes there.
        }
        attributes = ::fchmod(output, photoStat.st_mode & 07777) == 0;
    }
    const int attributeError = errno;
    ::close(output);
    if (!ours) {
        return fail(irFailed, QStringLiteral("its new file was replaced by someone else"));
    }
    if (!attributes) {
        return fail(
            irFailed,
            QStringLiteral("its new file could not get the photo's permissions (%1)").arg(ErrorText(attributeError)));
    }
    // Right before the rename: the file read is unchanged, still under its name in this folder,
    // still a regular file there, and the photo's path still leads to it as it did.
    struct stat atName = {};
    const bool unchanged = ::fstat(fPhoto, &photoStat) == 0 && FileIdentityOf(photoStat).SameFile(fIdentity)
                           && ::fstatat(fFolder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISREG(atName.st_mode) && FileIdentityOf(atName).SameFile(fIdentity)
                           && ReadFileIdentity(fPath) == fIdentity;
    if (!unchanged) {
        return fail(irChanged, ChangedReason());
    }
    if (::renameat(fFolder, outputName.constData(), fFolder, name.constData()) != 0) {
        return fail(irFailed, QStringLiteral("its new file could not take its place (%1)").arg(ErrorText(errno)));
    }
    fInstalled = true;
    return irInstalled;
}

void TGuardedPhoto::Close()
{
    if (fFolder >= 0 && !fInstalled && !fOutputName.isEmpty()) {
        ::unlinkat(fFolder, QFile::encodeName(fOutputName).constData(), 0);
    }
    if (!fSource.isEmpty()) {
        ::unlink(QFile::encodeName(fSource).constData());
    }
    for (int *descriptor : {&fPhoto, &fFolder}) {
        if (*descriptor >= 0) {
            ::close(*descriptor);
            *descriptor = -1;
        }
    }
    fOutputName.clear();
    fSource.clear();
    fOutput.clear();
    fInstalled = false;
}

} // namespace orvane
