// ExifTool argument files: one argument per line, UTF-8 with byte-order mark, every line ended
// by CR LF, named by a fresh GUID in the private cache folder and created by this process alone.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The text ExifTool joins and splits keyword lists with.
inline QString KeywordSeparator()
{
    return QStringLiteral("*!separator!*");
}

// The folder argument files go to: the thumbnail cache root. The first call for a folder removes
// argument files that a killed run left there. Main thread (reads the settings).
QString ArgumentFileFolder();
// Removes the argument files in folder older than ten minutes.
void RemoveStaleArgumentFiles(const QString &folder);
// folder + a new GUID + ".txt"; safe from any thread.
QString NewArgumentFileName(const QString &folder);

// The argument-file line that ExifTool reads back as exactly this one argument, or nothing when
// no line can carry it. ExifTool takes each line as one argument but strips leading blanks, drops
// lines that begin with "#" and ends a line at every line feed; such arguments go as C-escaped
// "#[CSTR]" lines. ExifTool's C-string lines turn "$" and "@" into "\$" and "\@", so an argument
// that needs escaping and holds either has no line: the caller passes it on the command line.
// An empty argument becomes an empty line, which ExifTool skips: the blank line after a group.
std::optional<QString> ArgumentFileLine(const QString &argument);

// Creates the file exclusively (mode 0600, never through an existing name or link) and writes one
// line per argument; false when it could not be written or an argument has no line (nothing is
// left behind then).
// errorText, when given, receives why the file could not be written, naming its folder.
bool WriteArgumentFile(const QString &fileName, const QStringList &arguments, QString *errorText = nullptr);

// Splits arguments into those an argument file carries and, in order, the groups that must go on
// the command line after it. A group is a run of arguments that ends with "-execute" (or the end);
// a group with any argument that has no line goes whole to the command line.
void SplitArgumentGroups(const QStringList &arguments, QStringList &fileArguments, QStringList &commandLineTail);

} // namespace orvane
