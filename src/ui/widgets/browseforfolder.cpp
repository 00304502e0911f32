// The folder browser on Qt's directory dialog.
#include "ui/widgets/browseforfolder.h"

#include <QDir>
#include <QFileDialog>

namespace orvane {

QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, prompt, initialFolder,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    // A cancelled dialog gives an empty result, returned as a null string; a chosen folder gets
    // the platform's separators, such as backslashes on Windows.
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

} // namespace orvane
