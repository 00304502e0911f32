// Where the ExifTool program is, decided once at start-up and used by every ExifTool run.
#pragma once

#include <QString>

namespace orvane {

// The ExifTool program every run starts. Until SetExifToolPath or InitExifToolPath is called it is
// located on first use (beside the program, else on PATH).
QString ExifToolPath();
void SetExifToolPath(const QString &path);

// "exiftool" in the program's own folder.
QString ExifToolBesideProgram();

// The exiftool beside the program when it is there, else the one found on PATH; empty when neither
// exists.
QString LocateExifTool();

// The start-up check: sets ExifToolPath to LocateExifTool and returns true when it found one.
// When there is none, ExifToolPath becomes the path beside the program and the user is told once,
// with MissingExifToolWarning, what to install.
bool InitExifToolPath();

// That ExifTool is not installed, which package to install, and where it was looked for.
QString MissingExifToolWarning(const QString &path);

// Whether ExifToolPath names a program that can be run.
bool ExifToolAvailable();
// What to tell the user when an ExifTool run could not even start, reason saying why (the argument
// file could not be written, say). Where ExifTool is missing: MissingExifToolWarning, but only the
// first time for the ExifToolPath set, empty after that (the user was told, once is enough).
QString ExifToolFailureMessage(const QString &reason);

} // namespace orvane
