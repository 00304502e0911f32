// The main window: the open folder, the keyword panel, the thumbnail grid, the menus, tool bar
// and status bar, and the program's start-up and shutdown.
#pragma once

#include "core/settings/font.h"
#include "ui/main/mainview.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace orvane {

class TFileInfo;
class TFilterCommands;
class TFolderSession;
class TKeywordCommands;
class TKeywordListModel;
class TKeywordPanel;
class TMainCommands;
class TThumbGrid;

// Shows the folder session: the grid, the status bar and the keyword panel follow its signals. The
// commands work on the session and reach the window only through TMainView.
class TfmMain : public QMainWindow, public TMainView
{
    Q_OBJECT

public:
    // Runs the start-up steps: data folder (unless already chosen), ExifTool check, settings,
    // cache folders, empty lists, status bar, splitter colour, theme. arguments are the
    // command-line arguments after the program name; the first names a folder to open on the
    // first activation.
    explicit TfmMain(const QStringList &arguments = {}, QWidget *parent = nullptr);
    // Waits for a running background keyword write, frees the session (photos and lists), then
    // the settings, which writes the settings file.
    ~TfmMain() override;

    // Opens or re-opens a folder; a path that is not an existing folder is ignored silently.
    void OpenFolder(const QString &folder, bool ForceRecreateThumbs);
    void UpdateGridSize();
    void UpdateStatusBar();
    void UpdateRecentList(const QStringList &keywords);

    // The keyword drop on the grid: adds the keywords to the selected shown photos.
    void dropKeywords(const QStringList &keywords);

    // The entries behind the recent-folder menu, rebuilt each time it opens.
    QStringList ArrayMRU;
    void rebuildRecentFolderMenu();

    // The open folder: photos and selection, keyword lists and filter; the window's views follow
    // its signals.
    TFolderSession &session() { return *fSession; }
    const QString &currentFolderName() const { return fCurrentFolderName; }
    TMainCommands &commands() { return *fCommands; }
    TFilterCommands &filterCommands() { return *fFilterCommands; }
    TKeywordCommands &keywordCommands() { return *fKeywordCommands; }
    TKeywordPanel *keywordPanel() const { return PanelKeywords; }
    TThumbGrid *grid() const { return DrawGrid; }
    QLabel *statusPanel(int index) const;
    QMenu *recentFolderMenu() const { return PopupMenuMRU; }
    QToolBar *toolBar() const { return ToolBar; }

    TFont ListBoxKeywordsDefaultFont;
    bool FirstRun = true;

protected:
    void showEvent(QShowEvent *event) override;
    // Ends the program also while work runs, when the toolkit would not (see the definition).
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createCommands();
    void createLayout();
    void createMenus();
    void createPopupMenus();
    void connectSignals();
    void colourSplitter();

    void selectFolder();
    void openRecentFolder(int index);
    void selectAll();
    void changeKeywordListFont();
    void resetKeywordListFont();
    void showGridMenu(TFileInfo *photo, bool many, const QPoint &globalPos);
    void viewPhoto(int index);
    void openInEditor(TFileInfo *photo);
    void firstActivation();
    // After the photos or the shown ones changed: grid size, grid, status bar.
    void showPhotos();
    // After the selection changed: the grid.
    void showSelection();

    // TMainView
    TKeywordListId focusedKeywordList() const override;
    QStringList selectedKeywords(TKeywordListId list) const override;
    void selectKeywords(const QStringList &keywords) override;
    void keepKeywordVisible(const QString &keyword) override;
    void clearKeywordFilterText() override;
    QFont keywordListFont() const override;
    TFileInfo *focusedPhoto() const override;
    QRect photoCellOnScreen(int index) const override;
    void scrollToPhoto(int index) override;
    void focusPhotos() override;
    QString shownFolder() const override;
    void applySettings(bool thumbSizeChanged) override;

    TFolderSession *fSession = nullptr;
    TKeywordListModel *fKeywordModel = nullptr;
    std::unique_ptr<TMainCommands> fCommands;
    TKeywordCommands *fKeywordCommands = nullptr;
    TFilterCommands *fFilterCommands = nullptr;
    QString fCurrentFolderName;
    QStringList fArguments;

    QWidget *PanelTop = nullptr;
    QToolButton *btSelectFolder = nullptr;
    QLineEdit *edFolder = nullptr;
    QToolBar *ToolBar = nullptr;
    QSplitter *Splitter = nullptr;
    TKeywordPanel *PanelKeywords = nullptr;
    QWidget *PanelGrid = nullptr;
    TThumbGrid *DrawGrid = nullptr;
    // The two count panels and the filter panel, shown only while a filter hides photos.
    QLabel *fStatusPanels[3] = {nullptr, nullptr, nullptr};
    // A folder asked for that did not exist while none was open.
    QString fMissingFolder;
    // A folder load is under way: no photo found yet does not mean the folder has none.
    bool fLoadingFolder = false;

    QMenu *PopupMenuMRU = nullptr;
    QMenu *PopupMenuGrid = nullptr;
    QMenu *PopupMenuKeywords = nullptr;
    QMenu *PopupMenuRecent = nullptr;
};

// The application title for a folder: its last path component, one trailing delimiter ignored.
QString FolderTitle(const QString &folder);

} // namespace orvane
