// The commands of orvane-cli, each a plain function over the same core the program uses.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// Runs one command line (without the program name). Writes results to out and messages to
// standard error through the prompter; returns the process exit status: 0 done, 1 done with photos
// that failed or a reported problem, 2 a usage error (told on standard error, nothing changed).
// Chooses the data folder and looks for ExifTool only for a command that needs them, so --help and
// --version never touch the disk.
int RunCliCommand(const QStringList &arguments, QTextStream &out);

QString CliUsage();
QString CliVersion();

} // namespace orvane
