// Where the settings file lives: the user's own configuration folder ($XDG_CONFIG_HOME/orvane/),
// or, for a portable setup, beside the program where a settings file already sits there.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Folder of the settings file, with trailing delimiter; empty until ChooseDataFolder.
QString DataFolder();
// For tests and tools that keep their settings elsewhere.
void SetDataFolder(const QString &folder);
// Why the settings folder cannot hold the settings (it could not be made private, say), or empty.
// Set by ChooseDataFolder; the settings store tells the user once that changes will not be kept.
QString DataFolderProblem();

QString ProgramFolder();
// $XDG_CONFIG_HOME/orvane/ (normally ~/.config/orvane/), with trailing delimiter.
QString PerUserDataFolder();
// Where earlier versions kept the settings file and where it is taken from once: the per-user
// folder they used (~/.config/Vantrel/) and, when the program is installed in a shared program
// folder such as /usr/bin or ~/.local/bin, the program's folder.
QStringList OlderDataFolders(const QString &programFolder);
// True for the folders programs are installed in (/usr/bin, /usr/local/bin, ~/.local/bin, ...):
// a settings file there is an earlier version's, never a portable setup.
bool IsSharedProgramFolder(const QString &folder);

// Sets DataFolder and never ends the process: the settings then live in memory only and the
// settings store says so once. settingsFileName is the settings file's name (e.g. "orvane.ini").
void ChooseDataFolder(const QString &settingsFileName = QStringLiteral("orvane.ini"));
// The same choice with the folders given: programFolder is portable when settingsFileName already
// sits there (and it is no shared program folder); otherwise perUserFolder, made private (0700),
// which takes an older settings file from olderFolders once when it has none.
void ChooseDataFolder(const QString &settingsFileName, const QString &programFolder, const QString &perUserFolder,
                      const QStringList &olderFolders);

} // namespace orvane
