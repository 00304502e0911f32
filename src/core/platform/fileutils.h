// File-system helpers shared by the whole program.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

QString IncludeTrailingDelimiter(const QString &folder);
// The folder as an absolute, clean path (no ".", ".." or doubled delimiters; links kept), so that
// photo paths, the thumbnail cache and the recent folders mean the same from any working folder.
// Empty stays empty.
QString AbsoluteFolderPath(const QString &folder);
bool IsFolderWritable(const QString &folder);

// What a recursive listing found. files holds full paths; the other two lists hold matching
// files that must not be handed on, for the user to be told about.
struct TFolderListing
{
    QStringList files;
    // Names that are not valid UTF-8: no QString path names them again. Shown with replacement
    // characters where the bytes could not be decoded.
    QStringList unnamable;
    // Regular files larger than the size bound given to the listing.
    QStringList tooLarge;
    // Links to files of the kernel's own file systems (/proc, /sys, /dev and their kind): such a
    // "file" may never end, or block its reader for ever.
    QStringList systemFiles;
    // Paths longer than the system lets a program open (PATH_MAX, 4096 bytes).
    QStringList tooLong;
};

// True when path, links resolved, is under /proc, /sys or /dev, or lies on one of the kernel's
// pseudo file systems wherever it is mounted. Such files are never read as photos or data.
bool IsOnSystemFileSystem(const QString &path);

// Lists the regular files matching any of masks (wildcards, letter case ignored) in folder and,
// depth first, its subfolders: a folder's own files first, each level in file-system order.
// Folders whose name begins with "." are hidden and not entered (trash folders of removable
// media, thumbnail and version stores); the folder given may itself be hidden. Every real folder
// and every real file is visited once, however many links lead to it, and a link to a folder that
// contains the starting folder is not followed. Links to anything other than a regular file or a
// folder, and pipes, sockets and devices, are left out; links to files of the kernel's file
// systems go to systemFiles, and folders there are not entered. Unreadable folders are skipped.
// maxFileSize > 0 moves larger files to tooLarge. Folders are walked by descriptor, so a tree
// deeper than PATH_MAX is still walked; its files that no path can name go to tooLong.
TFolderListing ListFilesRecursive(const QString &folder, const QStringList &masks, qint64 maxFileSize = 0);
// ListFilesRecursive(folder, {mask}).files.
QStringList FindFilesRecursive(const QString &folder, const QString &mask);

enum class TReadFileResult { Read, Missing, NotRegular, TooLarge, Failed };
// Opens a file for reading without ever waiting: non-blocking, so that a pipe or device put in its
// place cannot hold the open, and checked after opening (fstat) to be a regular file that is not on
// a system file system (IsOnSystemFileSystem). The descriptor (close-on-exec) is the caller's;
// -1 when the file cannot be used, with the reason in result and errorText.
int OpenRegularFileForReading(const QString &path, TReadFileResult &result, QString *errorText = nullptr);
// Reads a whole file, but only a regular file of at most maxSize bytes, opened as above, so that
// nothing can block the program. errorText says why it failed.
TReadFileResult ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, QString *errorText = nullptr);
quint64 FolderSize(const QString &folder);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; safe from any thread.
QString NewGuidString();

// Raises the process's limit of open files to the most the system allows it; the programs call it
// at start-up, as a large write holds one photo open per file.
void RaiseOpenFileLimit();
// How many files the process may have open at once.
qint64 OpenFileLimit();

} // namespace orvane
