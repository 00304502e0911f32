// Moving files to the desktop trash the way file managers expect to find them: the home trash for
// files on its own file system, the trash of the file's own volume otherwise.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace orvane {

// Moves the file (or link) at path into a trash on its own file system, with its .trashinfo
// record, creating the trash folders (mode 0700) when they are missing. The file is never copied
// and never moved anywhere but into a trash: when no usable trash exists on its file system, it
// stays where it is and the result is false, with the reason in errorText.
bool MoveFileToTrash(const QString &path, QString *errorText = nullptr);

// The home trash: $XDG_DATA_HOME/Trash, normally ~/.local/share/Trash.
QString HomeTrashFolder();

// The contents of a .trashinfo file. originalPath is the file's path as bytes, absolute for the
// home trash and relative to the volume's top folder for a volume trash; it is stored %-encoded.
QByteArray TrashInfoText(const QByteArray &originalPath, const QDateTime &deletionDate);

// Moves the file to the desktop trash of its own file system (MoveFileToTrash); true on success.
bool MoveToRecycleBin(const QString &path);

} // namespace orvane
