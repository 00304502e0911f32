// Start-up, opening folders, the keyword drop and shutdown of the main window.
#include "ui/main/mainwindow.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/platform/busystate.h"
#include "core/platform/datafolder.h"
#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"
#include "core/platform/shell.h"
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbcache.h"
#include "ui/main/busyguard.h"
#include "ui/main/commands.h"
#include "ui/main/filecommands.h"
#include "ui/main/filtercommands.h"
#include "ui/main/foldersession.h"
#include "ui/main/imageviewer.h"
#include "ui/main/keywordcommands.h"
#include "ui/main/keywordlistmodel.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/thumbgrid.h"
#include "ui/main/windowrestore.h"
#include "ui/widgets/browseforfolder.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/keywordlistbox.h"
#include "ui/widgets/textdragobject.h"
#include "ui/widgets/themes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace orvane {

namespace {

const QSize DesignedClientSize(1028, 636);

} // namespace

QString FolderTitle(const QString &folder)
{
    QString path = folder;
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
        path.chop(1);
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The root folder "/" leaves nothing after the delimiter; it keeps its own name.
    if (path.isEmpty()) {
        return folder;
    }
    return slash < 0 ? path : path.mid(slash + 1);
}

TfmMain::TfmMain(const QStringList &arguments, QWidget *parent) : QMainWindow(parent), fArguments(arguments)
{
    // Tests and tools may have chosen the data folder already.
    if (DataFolder().isEmpty()) {
        ChooseDataFolder();
    }
    InitExifToolPath();

    fSession = new TFolderSession(this);
    fKeywordModel = new TKeywordListModel(fSession, this);
    createCommands();
    createLayout();
    createMenus();
    createPopupMenus();

    ListBoxKeywordsDefaultFont = TFont(PanelKeywords->ListBoxKeywords->font());
    PanelKeywords->setKeywordListFont(Settings().KeywordListFont());

    fCurrentFolderName.clear();
    // The application title (what a task bar shows for the program) is the window's icon text. It
    // is never the application display name: the toolkit appends that to every window title,
    // dialogs and the viewer included.
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIconText(QStringLiteral("Orvane"));

    CreateCacheFolders();
    ResetKeywordDragState();

    DrawGrid->setFileSet(&fSession->fileSet());
    DrawGrid->resetGrid();
    PanelKeywords->setKeywordModel(fKeywordModel);

    UpdateStatusBar();
    colourSplitter();
    ApplyTheme(Settings().StyleName());
    FirstRun = true;

    connectSignals();
    PanelKeywords->edFilter->installEventFilter(this);
    edFolder->installEventFilter(this);
    fKeywordCommands = new TKeywordCommands(*fSession, *this, *fCommands, this);
    fFilterCommands = new TFilterCommands(*fSession, *this, *fCommands, this);
    new TFileCommands(*fSession, *this, *fCommands, *fFilterCommands, this);
    connect(fKeywordCommands, &TKeywordCommands::keywordDragFinished, DrawGrid, &TThumbGrid::refresh);
    // Opening a folder by the button or its recent-folder menu is refused while work runs, as are
    // the commands that start work.
    new TBusyGuard(fCommands->startsWork(), {btSelectFolder}, this);
    resize(DesignedClientSize);
}

TfmMain::~TfmMain()
{
    // A keyword write may still run in the background: let it finish before its records go.
    WaitForExifToolIdle();
    if (DrawGrid) {
        DrawGrid->setFileSet(nullptr);
    }
    // The views go with the window's children; nothing may hear the session's last words.
    fSession->disconnect(this);
    delete fKeywordModel;
    fKeywordModel = nullptr;
    delete fSession;
    fSession = nullptr;
    FreeSettings();
}

QLabel *TfmMain::statusPanel(int index) const
{
    return fStatusPanels[index];
}

void TfmMain::OpenFolder(const QString &folderName, bool ForceRecreateThumbs)
{
    // Every way into a folder (command line, folder edit, recent list, refresh) passes here.
    const QString folder = AbsoluteFolderPath(folderName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // No message box, but an empty window explains itself.
        if (fCurrentFolderName.isEmpty() && !folderName.isEmpty()) {
            fMissingFolder = folder.isEmpty() ? folderName : folder;
            UpdateStatusBar();
        }
        return;
    }
    fMissingFolder.clear();
    edFolder->setText(folder);
    fCurrentFolderName = folder;
    setWindowIconText(FolderTitle(folder));
    Settings().AddToMRU(folder);

    DrawGrid->resetGrid();
    fLoadingFolder = true;
    fSession->openFolder(folder, ForceRecreateThumbs);
    fLoadingFolder = false;
    UpdateStatusBar();
}

void TfmMain::UpdateGridSize()
{
    DrawGrid->UpdateGridSize();
}

void TfmMain::showPhotos()
{
    UpdateGridSize();
    DrawGrid->refresh();
    UpdateStatusBar();
}

void TfmMain::showSelection()
{
    DrawGrid->refresh();
}

void TfmMain::UpdateStatusBar()
{
    const TFileSet &photos = fSession->fileSet();
    fStatusPanels[0]->setText(QStringLiteral("Keywords: %1").arg(PanelKeywords->ListBoxKeywords->count()));
    fStatusPanels[1]->setText(QStringLiteral("Files: %1").arg(photos.CountFiltered()));
    const int all = photos.CountAll();
    const int shown = photos.CountFiltered();
    // Panel 1 alone cannot tell a filtered view from a small folder.
    fStatusPanels[2]->setText(QStringLiteral("Filtered: %1 of %2").arg(shown).arg(all));
    fStatusPanels[2]->setVisible(shown < all);

    QString empty;
    if (fCurrentFolderName.isEmpty()) {
        // A first start says how to begin rather than show a blank grid.
        empty = fMissingFolder.isEmpty()
                    ? QStringLiteral("Open a folder of JPG photos: File > Open Folder... (Ctrl+O) or the "
                                     "Select Folder button above.")
                    : QStringLiteral("The folder \"%1\" does not exist.").arg(fMissingFolder);
    } else if (all == 0 && !fLoadingFolder) {
        empty = QStringLiteral("There are no JPG photos in this folder or its subfolders.");
    } else if (shown == 0) {
        empty = QStringLiteral("No photo matches the filter.");
    }
    DrawGrid->setEmptyText(empty);
}

void TfmMain::UpdateRecentList(const QStringList &keywords)
{
    PanelKeywords->UpdateRecentList(keywords, Settings().RecentCount());
}

void TfmMain::dropKeywords(const QStringList &keywords)
{
    fSession->addKeywordsToSelected(TKwStringList(keywords));
    DrawGrid->setFocus(Qt::OtherFocusReason);
    UpdateRecentList(keywords);
}

void TfmMain::rebuildRecentFolderMenu()
{
    PopupMenuMRU->clear();
    const QStringList folders = Settings().GetMRUList();
    ArrayMRU.clear();
    for (const QString &folder : folders) {
        if (folder.isEmpty()) {
            continue;
        }
        const int index = int(ArrayMRU.size());
        ArrayMRU.append(folder);
        QString caption = folder;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = PopupMenuMRU->addAction(QStringLiteral("%1 %2").arg(index + 1).arg(caption));
        connect(item, &QAction::triggered, this, [this, index] { openRecentFolder(index); });
    }
}

void TfmMain::openRecentFolder(int index)
{
    if (index >= 0 && index < ArrayMRU.size()) {
        OpenFolder(ArrayMRU.at(index), false);
    }
    DrawGrid->setFocus(Qt::OtherFocusReason);
}

void TfmMain::selectFolder()
{
    const QString folder = BrowseForFolder(this, QStringLiteral("Select folder with JPG files"), Settings().GetMRU(1));
    if (!folder.isEmpty()) {
        OpenFolder(folder, false);
    }
    DrawGrid->setFocus(Qt::OtherFocusReason);
}

void TfmMain::selectAll()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == PanelKeywords->ListBoxKeywords) {
        PanelKeywords->ListBoxKeywords->selectAll();
    } else if (focus == PanelKeywords->ListBoxRecent) {
        PanelKeywords->ListBoxRecent->selectAll();
    } else if (fKeywordCommands->selectAllInPicker()) {
        return;
    } else {
        DrawGrid->selectAllPhotos();
    }
}

void TfmMain::changeKeywordListFont()
{
    // The chooser presets the face the list actually shows, also where the stored family is missing.
    TFont font = Settings().KeywordListFont();
    font.font = PanelKeywords->ListBoxKeywords->font();
    if (!ChooseFont(this, font, QStringLiteral("Select Font"), QColor(), TFontChooser::crHidden)) {
        return;
    }
    TFont stored = Settings().KeywordListFont();
    stored.font = font.font;
    Settings().setKeywordListFont(stored);
    PanelKeywords->setKeywordListFont(stored);
}

void TfmMain::resetKeywordListFont()
{
    Settings().setKeywordListFont(ListBoxKeywordsDefaultFont);
    PanelKeywords->setKeywordListFont(ListBoxKeywordsDefaultFont);
}

void TfmMain::showGridMenu(TFileInfo *photo, bool many, const QPoint &globalPos)
{
    fCommands->aDeleteKeyWord->setEnabled(many || photo);
    fCommands->aOpenInDefaultJPGEditor->setEnabled(photo && !many);
    fCommands->aShowFileInFolder->setEnabled(photo && !many);
    PopupMenuGrid->exec(globalPos);
    // The menu's rule holds only while it is open; the shortcuts and the main menu act on the selection.
    fCommands->aDeleteKeyWord->setEnabled(true);
    fCommands->aOpenInDefaultJPGEditor->setEnabled(true);
    fCommands->aShowFileInFolder->setEnabled(true);
}

void TfmMain::viewPhoto(int index)
{
    const int last = ShowImageViewer(this, &fSession->fileSet(), index);
    if (last >= 0 && last < fSession->fileSet().CountFiltered()) {
        DrawGrid->focusPhoto(last);
    }
}

void TfmMain::openInEditor(TFileInfo *photo)
{
    if (!photo) {
        return;
    }
    try {
        ShellExecuteFile(photo->JpgFullName);
    } catch (const EShellError &error) {
        ShowMessage(error.message());
    }
}

TKeywordListId TfmMain::focusedKeywordList() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus == PanelKeywords->ListBoxKeywords) {
        return TKeywordListId::Keywords;
    }
    if (focus == PanelKeywords->ListBoxRecent) {
        return TKeywordListId::Recent;
    }
    return TKeywordListId::None;
}

QStringList TfmMain::selectedKeywords(TKeywordListId list) const
{
    switch (list) {
    case TKeywordListId::Keywords:
        return PanelKeywords->ListBoxKeywords->selectedTexts();
    case TKeywordListId::Recent:
        return PanelKeywords->ListBoxRecent->selectedTexts();
    case TKeywordListId::None:
        break;
    }
    return {};
}

void TfmMain::selectKeywords(const QStringList &keywords)
{
    PanelKeywords->ListBoxKeywords->selectKeywords(keywords);
}

void TfmMain::keepKeywordVisible(const QString &keyword)
{
    PanelKeywords->keepKeywordVisible(keyword);
}

void TfmMain::clearKeywordFilterText()
{
    PanelKeywords->edFilter->clear();
}

QFont TfmMain::keywordListFont() const
{
    return PanelKeywords->ListBoxKeywords->font();
}

TFileInfo *TfmMain::focusedPhoto() const
{
    return DrawGrid->FileInfoAtCell(DrawGrid->col(), DrawGrid->row());
}

QRect TfmMain::photoCellOnScreen(int index) const
{
    const int columns = std::max(1, DrawGrid->colCount());
    const QRect cell = DrawGrid->cellRect(index % columns, index / columns);
    return QRect(DrawGrid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

void TfmMain::scrollToPhoto(int index)
{
    DrawGrid->scrollToPhoto(index);
}

void TfmMain::focusPhotos()
{
    DrawGrid->setFocus(Qt::OtherFocusReason);
}

QString TfmMain::shownFolder() const
{
    return edFolder->text();
}

void TfmMain::applySettings(bool thumbSizeChanged)
{
    ToolBar->setVisible(Settings().ShowToolBar());
    if (thumbSizeChanged) {
        OpenFolder(fCurrentFolderName, false);
    } else {
        UpdateGridSize();
        DrawGrid->refresh();
    }
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    ToolBar->setVisible(Settings().ShowToolBar());
    fCommands->showGestureCaptions();
    // Window managers normally activate a new window; without one (or with focus-stealing
    // prevention) ask for it, so the first activation still opens the command-line folder.
    activateWindow();
}

bool TfmMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // Never above our own dialogs or the progress window: without a window manager keeping
        // them on top, raising would hide them behind the window they block.
        bool dialogShown = false;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows) {
            dialogShown = dialogShown
                          || (window != this && window->isVisible() && window->isWindow()
                              && (window->windowType() == Qt::Dialog || window->windowType() == Qt::Popup));
        }
        if (!dialogShown) {
            raise();
        }
        // Other programs may have changed photos while the window was in the background. After
        // the activation has been handled: the re-read may wait on the event loop.
        QMetaObject::invokeMethod(fSession, &TFolderSession::followFiles, Qt::QueuedConnection);
        if (FirstRun) {
            FirstRun = false;
            // After the activation has been handled, so the window is on screen behind the progress.
            QMetaObject::invokeMethod(this, &TfmMain::firstActivation, Qt::QueuedConnection);
        }
    }
    return handled;
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) {
        return;
    }
    fSession->windUp();
    // The toolkit quits by itself once the last window has closed. During a load or a large write
    // the progress window is still open, and it goes by being hidden, never closed: the program
    // would run on without a window. exit() ends the application's loop once the work has
    // returned to it (the load ending early, a write finishing); the destructor waits for a write
    // still running in the background.
    if (BusyState().Busy()) {
        QCoreApplication::exit(0);
    }
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit claims Ctrl+A, Ctrl+C and Ctrl+V for itself before any shortcut is looked at. The
    // window's commands come first here (typing in the grid moves the focus into the filter edit, and
    // the next Ctrl+V is meant for the photos), so the edits let those keys through.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction *action : {fCommands->aSelectAll, fCommands->aCopyKeywords, fCommands->aPasteKeywords}) {
            if (action->isEnabled() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::firstActivation()
{
    // Closed before its first turn: the program is ending.
    if (fArguments.isEmpty() || !isVisible()) {
        return;
    }
    // A photo (what a file manager hands over for "Open with") opens its folder with it selected.
    const QFileInfo argument(fArguments.first());
    if (argument.isFile()) {
        OpenFolder(argument.absolutePath(), false);
        const QString photo = argument.absoluteFilePath();
        const QList<TFileInfo *> &shown = fSession->fileSet().FilteredList();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i)->JpgFullName == photo) {
                DrawGrid->focusPhoto(i);
                break;
            }
        }
        return;
    }
    edFolder->setText(fArguments.first());
    OpenFolder(edFolder->text(), false);
}

void TfmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    RestoreCentredAfterMaximized(this, event, DesignedClientSize);
    if (event->type() == QEvent::PaletteChange) {
        colourSplitter();
    }
}

} // namespace orvane
