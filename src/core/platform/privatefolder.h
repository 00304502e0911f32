// Folders and files that belong to the user alone: the thumbnail cache, the temporary files and
// the ExifTool argument files hold photo paths and pictures, so nobody else may read them, and
// nobody else may have placed anything where the program writes.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace orvane {

// Why folder may not be trusted with private files, or empty when it may: it must be a real folder
// (not a link), owned by the user, writable by nobody else, and sit in a parent that only the user
// or the system can rename it out of (owned by the user or root, and not writable by others unless
// sticky). A trailing delimiter is ignored.
QString PrivateFolderProblem(const QString &folder);

// Creates folder with every missing parent, each with mode 0700, then checks it as above; a
// trusted folder that others could still read is closed to them (0700). Empty when the folder is
// ready, else why it cannot be used.
QString MakePrivateFolder(const QString &folder);

// A new, empty folder of mode 0700 with an unguessable name starting with prefix, made inside
// parent (or, when parent is not a trusted folder, in the system's temporary folder); with a
// trailing delimiter, or empty when none could be made.
QString NewPrivateFolder(const QString &parent, const QString &prefix);

// Writes a file that only the user can read (mode 0600). The content goes to a new file created
// exclusively beside path, which then replaces path by a rename, so an existing file, or a link
// someone left at path, is replaced and never written through. writer gets the new file open for
// writing and returns false on failure. False, with path untouched and nothing left behind, when
// anything failed.
// errorText, when given, receives why it failed (the system's words, "No space left on device").
bool WritePrivateFile(const QString &path, const std::function<bool(QIODevice &)> &writer,
                      QString *errorText = nullptr);
bool WritePrivateFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);
// The same, and on disk when it returns true: the content is synced before the rename and the
// folder after it, so that a power loss leaves either the old file or the whole new one.
bool WritePrivateFileSynced(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

} // namespace orvane
