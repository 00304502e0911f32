// Where the settings file lives.
#include "core/platform/datafolder.h"

#include "core/platform/fileutils.h"
#include "core/platform/privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace orvane {

namespace {

// Folder chosen for the settings file, always with a trailing delimiter; empty until SetDataFolder
// or ChooseDataFolder runs.
QString gDataFolder;
// Filled only by ChooseDataFolder when the per-user folder cannot be made private; every
// SetDataFolder call clears it.
QString gDataFolderProblem;

// lstat does not follow links, so a link named like the settings file counts as no regular file
// here.
bool IsRegularFile(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Moves an earlier version's settings file to its new place, private to the user. A file that
// cannot be removed from the old place (a system folder, say) is copied and left there.
void TakeOlderSettings(const QString &from, const QString &to)
{
    QByteArray bytes;
    // Missing, non-regular or larger-than-16-MiB files leave both places untouched.
    if (ReadRegularFile(from, 16 * 1024 * 1024, bytes) != TReadFileResult::Read) {
        return;
    }
    // The old file is removed only after the new one is written and synced; if that write fails,
    // the old file stays and the target stays absent.
    if (WritePrivateFileSynced(to, bytes)) {
        QFile::remove(from);
        // The options dialog's backup of the old version is of no use any more.
        const QFileInfo old(from);
        QFile::remove(old.path() + QLatin1Char('/') + old.completeBaseName() + QStringLiteral("_tmp.ini"));
    }
}

} // namespace

QString DataFolder()
{
    return gDataFolder;
}

void SetDataFolder(const QString &folder)
{
    gDataFolder = IncludeTrailingDelimiter(folder);
    gDataFolderProblem.clear();
}

QString DataFolderProblem()
{
    return gDataFolderProblem;
}

QString ProgramFolder()
{
    return IncludeTrailingDelimiter(QCoreApplication::applicationDirPath());
}

QString PerUserDataFolder()
{
    return IncludeTrailingDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
           + QStringLiteral("orvane/");
}

bool IsSharedProgramFolder(const QString &folder)
{
    // Cleaned first, so "/usr/bin/" and "/usr//bin" match the list below.
    const QString path = QDir::cleanPath(folder);
    static const QStringList system = {QStringLiteral("/bin"),           QStringLiteral("/sbin"),
                                       QStringLiteral("/usr/bin"),       QStringLiteral("/usr/sbin"),
                                       QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/sbin"),
                                       QStringLiteral("/usr/games"),     QStringLiteral("/usr/local/games")};
    if (system.contains(path)) {
        return true;
    }
    const QString home = QDir::homePath();
    return !home.isEmpty() && path == QDir::cleanPath(home + QStringLiteral("/.local/bin"));
}

QStringList OlderDataFolders(const QString &programFolder)
{
    QStringList folders{
        IncludeTrailingDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        + QStringLiteral("Vantrel/")};
    // A settings file beside the program counts as an earlier version's only in a shared program
    // folder.
    if (IsSharedProgramFolder(programFolder)) {
        folders.append(IncludeTrailingDelimiter(programFolder));
    }
    return folders;
}

void ChooseDataFolder(const QString &settingsFileName)
{
    ChooseDataFolder(settingsFileName, ProgramFolder(), PerUserDataFolder(), OlderDataFolders(ProgramFolder()));
}

void ChooseDataFolder(const QString &settingsFileName, const QString &programFolder, const QString &perUserFolder,
                      const QStringList &olderFolders)
{
    const QString program = IncludeTrailingDelimiter(programFolder);
    // A portable setup needs a real regular file, not a link, in a program folder that is not
    // shared.
    if (!program.isEmpty() && !IsSharedProgramFolder(program) && IsRegularFile(program + settingsFileName)) {
        SetDataFolder(program);
        return;
    }
    // SetDataFolder clears the problem, so it must run before the problem is recorded; DataFolder
    // stays the per-user folder even when that fails.
    SetDataFolder(perUserFolder);
    const QString problem = MakePrivateFolder(perUserFolder);
    if (!problem.isEmpty()) {
        gDataFolderProblem = problem;
        return;
    }
    const QString target = gDataFolder + settingsFileName;
    struct stat st
    {};
    // Anything already at the target, even a link, stops the migration; lstat keeps a link from
    // being chmodded. Mode 0644, for example, has 0044 in the 0077 bits and becomes 0600.
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0) {
        // Settings hold the recent folders: nobody else reads them.
        if (S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) {
            ::chmod(QFile::encodeName(target).constData(), 0600);
        }
        return;
    }
    for (const QString &older : olderFolders) {
        const QString from = IncludeTrailingDelimiter(older) + settingsFileName;
        // The first regular file found, in olderFolders order, is taken; the loop stops there even
        // if that copy fails.
        if (from != target && IsRegularFile(from)) {
            TakeOlderSettings(from, target);
            return;
        }
    }
}

} // namespace orvane
