// Where the settings file lives.
#include "core/platform/datafolder.h"

#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdlib>

namespace orvane {

namespace {

QString gDataFolder;

} // namespace

QString DataFolder()
{
    return gDataFolder;
}

void SetDataFolder(const QString &folder)
{
    gDataFolder = IncludeTrailingDelimiter(folder);
}

QString ProgramFolder()
{
    return IncludeTrailingDelimiter(QCoreApplication::applicationDirPath());
}

QString PerUserDataFolder()
{
    return IncludeTrailingDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
           + QStringLiteral("Vantrel/");
}

void ChooseDataFolder()
{
    ChooseDataFolder(ProgramFolder(), PerUserDataFolder());
}

void ChooseDataFolder(const QString &programFolder, const QString &perUserFolder)
{
    if (IsFolderWritable(programFolder)) {
        SetDataFolder(programFolder);
        return;
    }
    QDir().mkpath(perUserFolder);
    SetDataFolder(perUserFolder);
    if (!IsFolderWritable(perUserFolder)) {
        ShowMessage(QStringLiteral("Error. Can't access folder ") + perUserFolder);
        // Nothing else may start without a place for the settings.
        std::exit(1);
    }
}

} // namespace orvane
