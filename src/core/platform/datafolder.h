// Where the settings file lives: beside the program when that folder is writable, else per user.
#pragma once

#include <QString>

namespace orvane {

// Folder of the settings file, with trailing delimiter; empty until ChooseDataFolder.
QString DataFolder();
// For tests and tools that keep their settings elsewhere.
void SetDataFolder(const QString &folder);

QString ProgramFolder();
// ~/.config/Vantrel/ (the generic config location), with trailing delimiter.
QString PerUserDataFolder();
// Sets DataFolder; tells the user through the prompter and ends the process when no folder is usable.
void ChooseDataFolder();
// The same choice between two given folders; ChooseDataFolder passes ProgramFolder and PerUserDataFolder.
void ChooseDataFolder(const QString &programFolder, const QString &perUserFolder);

} // namespace orvane
