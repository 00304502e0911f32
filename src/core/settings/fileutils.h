// File-system, shell and small formatting helpers shared by the whole program.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace orvane {

// A shell or platform failure that must reach the user as a message.
class EShellError : public std::runtime_error
{
public:
    explicit EShellError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Colours as the settings file stores them: 0x00BBGGRR, red in the low byte.
using TColor = quint32;

// Folder of the settings file, with trailing delimiter; empty until ChooseDataFolder.
QString DataFolder();
// For tests and tools that keep their settings elsewhere.
void SetDataFolder(const QString &folder);

QString ProgramFolder();
// ~/.config/Vantrel/ (the generic config location), with trailing delimiter.
QString PerUserDataFolder();
QString IncludeTrailingDelimiter(const QString &folder);
// The folder as an absolute, clean path (no ".", ".." or doubled delimiters; links kept), so that
// photo paths, the thumbnail cache and the recent folders mean the same from any working folder.
// Empty stays empty.
QString AbsoluteFolderPath(const QString &folder);
bool IsFolderWritable(const QString &folder);
// Sets DataFolder; tells the user through the prompter and ends the process when no folder is usable.
void ChooseDataFolder();
// The same choice between two given folders; ChooseDataFolder passes ProgramFolder and PerUserDataFolder.
void ChooseDataFolder(const QString &programFolder, const QString &perUserFolder);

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
};

// Lists the regular files matching any of masks (wildcards, letter case ignored) in folder and,
// depth first, its subfolders: a folder's own files first, each level in file-system order.
// Folders whose name begins with "." are hidden and not entered (trash folders of removable
// media, thumbnail and version stores); the folder given may itself be hidden. Every real folder
// and every real file is visited once, however many links lead to it, and a link to a folder that
// contains the starting folder is not followed. Links to anything other than a regular file or a
// folder, and pipes, sockets and devices, are left out. Unreadable folders are skipped.
// maxFileSize > 0 moves larger files to tooLarge.
TFolderListing ListFilesRecursive(const QString &folder, const QStringList &masks, qint64 maxFileSize = 0);
// ListFilesRecursive(folder, {mask}).files.
QStringList FindFilesRecursive(const QString &folder, const QString &mask);

enum class TReadFileResult { Read, Missing, NotRegular, TooLarge, Failed };
// Reads a whole file, but only a regular file of at most maxSize bytes: a pipe, device or socket
// is never opened for reading, so it cannot block the program. errorText says why it failed.
TReadFileResult ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, QString *errorText = nullptr);
quint64 FolderSize(const QString &folder);
QString FormatThousands(qint64 value);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; safe from any thread.
QString NewGuidString();
TColor InvertColor(TColor color);
TColor HalfColor(TColor color);
// Opens a file, folder or address with its default application; throws EShellError on failure.
void ShellExecuteFile(const QString &file);
// Moves the file to the desktop trash of its own file system (MoveFileToTrash); true on success.
bool MoveToRecycleBin(const QString &path);

} // namespace orvane
