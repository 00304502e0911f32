// Opening files and addresses with the desktop's default application.
#pragma once

#include <QString>

#include <stdexcept>

namespace orvane {

// A shell or platform failure that must reach the user as a message.
class EShellError : public std::runtime_error
{
public:
    explicit EShellError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Opens a file, folder or address with its default application; throws EShellError on failure.
void ShellExecuteFile(const QString &file);

} // namespace orvane
