// Opening files and addresses with the desktop's default application.
#include "core/platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace orvane {

namespace {

// An address such as "https://…" or "mailto:…" rather than a path; one-letter schemes would be
// drive letters of a path written the Windows way.
bool looksLikeAddress(const QString &file)
{
    if (file.startsWith(QLatin1Char('/'))) {
        return false;
    }
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

void ShellExecuteFile(const QString &file)
{
    Q_ASSERT_X(!file.isEmpty(), "ShellExecuteFile", "no file to open");
    if (file.isEmpty()) {
        throw EShellError(QStringLiteral("No file to open."));
    }

    QUrl url;
    if (looksLikeAddress(file)) {
        url = QUrl(file, QUrl::StrictMode);
    } else {
        const QFileInfo info(file);
        // The desktop opener runs detached and never reports a missing file, so check first.
        if (!info.exists()) {
            throw EShellError(QStringLiteral("Can't open \"%1\": the file does not exist.").arg(file));
        }
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    if (!QDesktopServices::openUrl(url)) {
        throw EShellError(QStringLiteral("Can't open \"%1\": no application is available for it.").arg(file));
    }
}

} // namespace orvane
