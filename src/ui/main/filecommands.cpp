// Photo file commands and the commands that open the program's other windows.
#include "ui/main/filecommands.h"

#include "core/platform/prompter.h"
#include "core/platform/shell.h"
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/stylesdialog.h"
#include "ui/dialogs/thumbnailoptionsdialog.h"
#include "ui/dialogs/viewstatisticsdialog.h"
#include "ui/main/commands.h"
#include "ui/main/filtercommands.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainview.h"

#include <QAction>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace orvane {

// Binds each command to its handler through a table of action and member-function pairs, then
// enables the action. The object is a child of the window, so the connections end when the window
// destroys it, and fMain is the parent handed to every dialog.
TFileCommands::TFileCommands(TFolderSession &session, TMainView &view, TMainCommands &c, TFilterCommands &filter,
                             QWidget *window)
    : QObject(window), fSession(session), fView(view), fFilter(filter), fMain(window)
{
    const struct
    {
        QAction *action;
        void (TFileCommands::*handler)();
    } commands[] = {
        {c.aViewStatistics, &TFileCommands::ViewStatistics},
        {c.aCopyFilePath, &TFileCommands::CopyFilePath},
        {c.aOpenInDefaultJPGEditor, &TFileCommands::OpenInDefaultJPGEditor},
        {c.aShowFileInFolder, &TFileCommands::ShowFileInFolder},
        {c.aDeleteFile, &TFileCommands::DeleteFile},
        {c.aOptions, &TFileCommands::Options},
        {c.aStyle, &TFileCommands::Styles},
        {c.aAbout, &TFileCommands::About},
    };
    for (const auto &command : commands) {
        connect(command.action, &QAction::triggered, this, command.handler);
        command.action->setEnabled(true);
    }
}

void TFileCommands::ViewStatistics()
{
    // ShowStatistics may edit the session's filter in place and reports that through
    // filterChanged; only then is the filter applied, so the grid shows the photos the edited
    // filter keeps.
    bool filterChanged = false;
    ShowStatistics(fMain, fSession.fileSet(), fView.shownFolder(), fSession.filter(), filterChanged);
    if (filterChanged) {
        fSession.applyFilter();
    }
}

void TFileCommands::CopyFilePath()
{
    // Paths of the selected photos in shown order, joined with CR LF and no trailing break: two
    // selected photos give "a.jpg\r\nb.jpg". With none selected the clipboard gets an empty
    // string.
    QStringList paths;
    for (const TFileInfo *photo : fSession.fileSet().FilteredList()) {
        if (photo->Selected) {
            paths.append(photo->JpgFullName);
        }
    }
    QGuiApplication::clipboard()->setText(paths.join(QStringLiteral("\r\n")));
}

void TFileCommands::OpenInDefaultJPGEditor()
{
    // Without a photo from GetIfSingleSelected the command does nothing.
    const TFileInfo *photo = fSession.fileSet().GetIfSingleSelected();
    if (!photo) {
        return;
    }
    // ShellExecuteFile reports failure by throwing EShellError; its message is shown here instead
    // of leaving the slot.
    try {
        ShellExecuteFile(photo->JpgFullName);
    } catch (const EShellError &error) {
        ShowMessage(error.message());
    }
}

void TFileCommands::ShowFileInFolder()
{
    if (const TFileInfo *photo = fSession.fileSet().GetIfSingleSelected()) {
        ShowFileInFileManager(photo->JpgFullName);
    }
}

void TFileCommands::DeleteFile()
{
    TFileSet &fileSet = fSession.fileSet();
    // One photo goes without a question, two or more are confirmed first: with 3 selected the
    // question reads "Move 3 files to the Recycle Bin?", and No leaves every file in place.
    const int n = fileSet.SelectedCount();
    if (n == 0) {
        return;
    }
    if (n > 1 && !AskYesNo(QStringLiteral("Move %1 files to the Recycle Bin?").arg(n))) {
        return;
    }
    QString failedPath;
    // The focus cell still means what it did before the grid takes the smaller set.
    fSession.deleteSelectedFiles(failedPath, [this] { fFilter.RememberFirstSelected(); });
    // Focus returns to the grid before scrolling, and the grid scrolls whether or not a file
    // failed.
    fView.focusPhotos();
    fFilter.ScrollToFirstSelected();
    if (!failedPath.isEmpty()) {
        ShowMessage(QStringLiteral("Can't delete file: ") + failedPath);
    }
}

void TFileCommands::Options()
{
    // applySettings gets true only when the dialog was confirmed and reported a size change.
    bool sizeChanged = false;
    // Also after Cancel: the grid may have painted with the settings being tried; it shows the
    // restored ones.
    const bool confirmed = ShowOptionsDialog(fMain, sizeChanged);
    fView.applySettings(confirmed && sizeChanged);
}

void TFileCommands::Styles()
{
    ShowStylesDialog(fMain);
}

void TFileCommands::About()
{
    ShowAboutDialog(fMain);
}

void ShowFileInFileManager(const QString &fileName)
{
    // Calls ShowItems of the freedesktop FileManager1 interface, which takes a list of URIs and a
    // startup id, here empty.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URI is fully encoded, so a space in the path becomes %20.
    call << QStringList{QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A file manager that is started on demand may take a moment; one that never answers must not
    // hang the window for long.
    const QDBusMessage reply = bus.isConnected() ? bus.call(call, QDBus::Block, 5000) : QDBusMessage();
    // An error reply, a timeout after 5000 ms or no session bus (an invalid message) all fall
    // through to opening the containing folder, without the file selected.
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath()));
}

} // namespace orvane
