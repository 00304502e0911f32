// Where the ExifTool program is.
#include "core/exiftool/exiftoolpath.h"

#include "core/platform/datafolder.h"
#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace orvane {

namespace {

// One mutex guards all three globals, so the first-use lookup in ExifToolPath and a
// SetExifToolPath on another thread never see them half-set.
QMutex gPathMutex;
QString gExifToolPath;
// Once true, an empty gExifToolPath means the lookup found nothing, and the disk is not searched
// again.
bool gPathSet = false;
// The user was told that the ExifTool of gExifToolPath is missing.
bool gMissingTold = false;

} // namespace

QString ExifToolPath()
{
    QMutexLocker locker(&gPathMutex);
    // LocateExifTool runs under the lock, so two first calls search once and both get the same
    // path.
    if (!gPathSet) {
        gExifToolPath = LocateExifTool();
        gPathSet = true;
    }
    return gExifToolPath;
}

void SetExifToolPath(const QString &path)
{
    QMutexLocker locker(&gPathMutex);
    gExifToolPath = path;
    gPathSet = true;
    // A newly set path may be missing too, and the user is then told again.
    gMissingTold = false;
}

QString ExifToolBesideProgram()
{
    return IncludeTrailingDelimiter(ProgramFolder()) + QStringLiteral("exiftool");
}

QString LocateExifTool()
{
    const QString beside = ExifToolBesideProgram();
    const QFileInfo info(beside);
    // The copy beside the program wins only as an executable regular file; a folder or a
    // non-executable file of that name falls through to the PATH search.
    if (info.isFile() && info.isExecutable()) {
        return beside;
    }
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

bool InitExifToolPath()
{
    const QString found = LocateExifTool();
    if (!found.isEmpty()) {
        SetExifToolPath(found);
        return true;
    }
    const QString beside = ExifToolBesideProgram();
    // With nothing found, the path beside the program is kept: ExifToolAvailable stays false and
    // the warning names where it looked.
    SetExifToolPath(beside);
    // SetExifToolPath just cleared gMissingTold, so this first call returns the missing-program
    // warning.
    const QString message = ExifToolFailureMessage(QString());
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
    return false;
}

QString MissingExifToolWarning(const QString &path)
{
    return QStringLiteral("ExifTool is not installed, so no keyword can be read or written. Install the package "
                          "libimage-exiftool-perl (for example: sudo apt install libimage-exiftool-perl) and "
                          "start again.\nLooked for %1 and for exiftool on the PATH.")
        .arg(path);
}

bool ExifToolAvailable()
{
    const QFileInfo info(ExifToolPath());
    return info.isFile() && info.isExecutable();
}

QString ExifToolFailureMessage(const QString &reason)
{
    if (!ExifToolAvailable()) {
        const QString path = ExifToolPath();
        // The lock is taken only after ExifToolPath has returned, since that call locks the same
        // non-recursive QMutex and would otherwise deadlock.
        QMutexLocker locker(&gPathMutex);
        if (gMissingTold) {
            return QString();
        }
        gMissingTold = true;
        return MissingExifToolWarning(path);
    }
    return QStringLiteral("ExifTool could not be run: %1.")
        .arg(reason.isEmpty() ? QStringLiteral("the program %1 could not be started").arg(ExifToolPath()) : reason);
}

} // namespace orvane
