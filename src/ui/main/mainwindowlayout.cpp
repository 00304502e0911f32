// The main window's controls, menus and popup menus, and how they are wired to the commands.
#include "ui/main/mainwindow.h"

#include "core/model/values.h"
#include "core/settings/font.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/thumbgrid.h"
#include "ui/main/toolbaricons.h"
#include "ui/widgets/keywordlistbox.h"
#include "ui/widgets/textdragobject.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// Name of a dynamic property on the splitter. colourSplitter writes it and
// FlatSplitterHandle::paintEvent reads it, so both must use this one constant. Until it is set,
// the handle falls back to the palette's Window colour.
const char *const HandleColourProperty = "handleColour";

// A push button that shows its own caption but runs, and follows the enabled state of, a command.
QPushButton *commandButton(const QString &caption, QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // The button starts in the action's current enabled state. The changed connection below keeps
    // it in step afterwards, because QAction::changed fires on any change to the action.
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
    button->setFocusPolicy(Qt::NoFocus);
    // A click runs the shared action through trigger, so the action's own triggered handlers do
    // the work, exactly as from a menu or the toolbar.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context object, so this lambda, which holds both raw
    // pointers, is disconnected when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

// The main splitter's bar is drawn in one flat colour, set by colourSplitter.
class FlatSplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is read from the owning splitter on every paint, so one setProperty on the
        // splitter recolours every handle the next time it repaints.
        const QColor colour = splitter()->property(HandleColourProperty).value<QColor>();
        painter.fillRect(rect(), colour.isValid() ? colour : palette().color(QPalette::Window));
    }
};

class FlatSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter calls this for each widget added, so every handle of this splitter is a
    // FlatSplitterHandle.
    QSplitterHandle *createHandle() override { return new FlatSplitterHandle(orientation(), this); }
};

// The filter strip: buttons from the left, the last one anchored to the right edge. Where the
// panel is too narrow for one row the buttons wrap onto further rows instead of being squeezed
// below the width of their captions.
class FilterStripLayout : public QLayout
{
public:
    explicit FilterStripLayout(QWidget *parent = nullptr) : QLayout(parent) {}
    ~FilterStripLayout() override
    {
        // takeAt removes items from the front until it returns nullptr on an empty list, and each
        // item is deleted here because the layout owns it.
        while (QLayoutItem *item = takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem *item) override { fItems.append(item); }
    int count() const override { return int(fItems.size()); }
    // QList::value gives nullptr for an index out of range, which is what QLayout expects at the
    // end of an itemAt walk.
    QLayoutItem *itemAt(int index) const override { return fItems.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < fItems.size() ? fItems.takeAt(index) : nullptr;
    }
    // The strip asks for no extra space in either direction. It takes only the height its rows
    // need and leaves the rest of the column to the grid below.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // The placement pass runs without moving anything, so the parent layout can ask how tall the
    // strip is at a given width, and that height grows as the buttons wrap.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    QSize sizeHint() const override
    {
        // One row: every button side by side.
        const QMargins m = contentsMargins();
        int width = 0;
        int height = 0;
        for (const QLayoutItem *item : fItems) {
            // The spacing is added only between neighbours. With margins 3, spacing 4 and buttons
            // 60, 90 and 70 wide, the hint is 60+4+90+4+70+3+3 = 234 wide.
            width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
            height = std::max(height, item->sizeHint().height());
        }
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    QSize minimumSize() const override
    {
        // As narrow as the widest button, on as many rows as that takes.
        const QMargins m = contentsMargins();
        int width = 0;
        for (const QLayoutItem *item : fItems) {
            width = std::max(width, item->sizeHint().width());
        }
        width += m.left() + m.right();
        // The height comes from the real wrapping at that width, so a panel this narrow stacks the
        // buttons one per row.
        return QSize(width, heightForWidth(width));
    }

private:
    // Places the items in rect (when apply) and returns the height they take.
    int arrange(const QRect &rect, bool apply) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        // spacing() can be negative when it is not set, so it is clamped to keep gaps from
        // overlapping buttons.
        const int gap = std::max(0, spacing());
        int x = area.left();
        int y = area.top();
        int lineHeight = 0;
        for (int i = 0; i < fItems.size(); ++i) {
            QLayoutItem *item = fItems.at(i);
            const QSize size = item->sizeHint();
            const bool last = i == fItems.size() - 1;
            // A row breaks only once it already holds an item, so a button wider than the whole
            // area still gets a row of its own instead of looping. area.right()+1 is the first
            // pixel outside the area.
            if (x > area.left() && x + size.width() > area.right() + 1) {
                x = area.left();
                y += lineHeight + gap;
                lineHeight = 0;
            }
            // The last button is pushed to end at the right edge, unless the row is already filled
            // past that point, in which case it follows the previous button. Example: width 200,
            // margins 3, spacing 4, buttons 60, 90 and 70. The third button wraps to y = 3+24+4 =
            // 31 and is placed at 197-70 = 127.
            const int left = last ? std::max(x, area.right() + 1 - size.width()) : x;
            if (apply) {
                item->setGeometry(QRect(QPoint(left, y), size));
            }
            x = left + size.width() + gap;
            lineHeight = std::max(lineHeight, size.height());
        }
        const QMargins m = contentsMargins();
        // The height is counted from the top of the area, with the margins added back. In the
        // example that is 31+24-3+3+3 = 58.
        return y + lineHeight - area.top() + m.top() + m.bottom();
    }

    // Items are placed in the order they were added; the last one added is the one anchored right.
    QList<QLayoutItem *> fItems;
};

} // namespace

void TfmMain::createCommands()
{
    // createLayout, createMenus, createPopupMenus and connectSignals all dereference fCommands, so
    // this must run before each of them.
    fCommands = std::make_unique<TMainCommands>(this);
}

void TfmMain::createLayout()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTop = new QWidget(central);
    PanelTop->setFixedHeight(31);
    auto *top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(3, 3, 3, 3);
    top->setSpacing(4);
    btSelectFolder = new QToolButton(PanelTop);
    btSelectFolder->setText(QStringLiteral("Select Folder"));
    btSelectFolder->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button face emits clicked, which connectSignals routes to selectFolder, while the arrow
    // opens PopupMenuMRU.
    btSelectFolder->setPopupMode(QToolButton::MenuButtonPopup);
    btSelectFolder->setFixedWidth(108);
    btSelectFolder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    PopupMenuMRU = new QMenu(btSelectFolder);
    btSelectFolder->setMenu(PopupMenuMRU);
    top->addWidget(btSelectFolder);
    edFolder = new QLineEdit(PanelTop);
    edFolder->setReadOnly(true);
    // The path can be selected and copied with the mouse, but it is read-only and Tab does not
    // stop on it.
    edFolder->setFocusPolicy(Qt::ClickFocus);
    top->addWidget(edFolder, 1);
    layout->addWidget(PanelTop);

    ToolBar = new QToolBar(central);
    ToolBar->setFixedHeight(30);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // In this table a null action stands for a separator; the icon value paired with it is
    // ignored.
    const struct
    {
        QAction *action;
        ToolBarIcon icon;
    } tools[] = {
        {fCommands->aAddNewKeyword, ToolBarIcon::AddKeyword},
        {fCommands->aReplaceKeyword, ToolBarIcon::ReplaceKeyword},
        {fCommands->aDeleteKeyWord, ToolBarIcon::DeleteKeyword},
        {nullptr, ToolBarIcon::AddKeyword},
        {fCommands->aCopyKeywords, ToolBarIcon::CopyKeywords},
        {fCommands->aPasteKeywords, ToolBarIcon::PasteKeywords},
        {nullptr, ToolBarIcon::AddKeyword},
        {fCommands->aOptions, ToolBarIcon::Options},
        {fCommands->aViewStatistics, ToolBarIcon::Statistics},
    };
    for (const auto &tool : tools) {
        if (!tool.action) {
            ToolBar->addSeparator();
            continue;
        }
        // The icon is set on the shared action, not on the tool button, so other places that show
        // the same action have it too.
        tool.action->setIcon(toolBarIcon(tool.icon));
        ToolBar->addAction(tool.action);
        // widgetForAction returns the tool button the toolbar made for the action, or null, hence
        // the check.
        if (QWidget *button = ToolBar->widgetForAction(tool.action)) {
            button->setFixedSize(30, 30);
            // The tool tip is the command's hint, not its menu caption with gestures.
            button->setToolTip(tool.action->toolTip());
        }
    }
    layout->addWidget(ToolBar);

    // The FlatSplitter draws its handles flat; colourSplitter later supplies their colour.
    Splitter = new FlatSplitter(Qt::Horizontal, central);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(5);
    // With collapsing off and both panes at least 20 wide, dragging the bar can never hide either
    // pane.
    Splitter->setChildrenCollapsible(false);

    PanelKeywords = new TKeywordPanel(Splitter);
    PanelKeywords->setMinimumWidth(20);
    Splitter->addWidget(PanelKeywords);

    PanelGrid = new QWidget(Splitter);
    PanelGrid->setMinimumWidth(20);
    auto *gridLayout = new QVBoxLayout(PanelGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The strip is made without a parent; addLayout below makes gridLayout its owner.
    auto *filterStrip = new FilterStripLayout();
    filterStrip->setContentsMargins(3, 3, 3, 3);
    filterStrip->setSpacing(4);
    filterStrip->addWidget(commandButton(QStringLiteral("Filter"), fCommands->aFilterFiles, PanelGrid));
    filterStrip->addWidget(commandButton(QStringLiteral("Cascade Filter"), fCommands->aCascadeFilter, PanelGrid));
    filterStrip->addWidget(commandButton(QStringLiteral("Refresh Filter"), fCommands->aRefreshFilter, PanelGrid));
    filterStrip->addWidget(commandButton(QStringLiteral("Clear Filter"), fCommands->aClearFilter, PanelGrid));
    filterStrip->addWidget(
        commandButton(QStringLiteral("Filter Only Selected"), fCommands->aFilterBySelected, PanelGrid));
    gridLayout->addLayout(filterStrip);
    DrawGrid = new TThumbGrid(PanelGrid);
    DrawGrid->setObjectName(QStringLiteral("DrawGrid"));
    gridLayout->addWidget(DrawGrid, 1);
    Splitter->addWidget(PanelGrid);
    // Stretch factors 0 and 1 give every change of window width to the grid pane, so the keyword
    // panel keeps its width.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({244, 784});
    layout->addWidget(Splitter, 1);

    setCentralWidget(central);

    for (int i = 0; i < 3; ++i) {
        fStatusPanels[i] = new QLabel(this);
        fStatusPanels[i]->setFixedWidth(150);
        statusBar()->addWidget(fStatusPanels[i]);
    }
    fStatusPanels[2]->setObjectName(QStringLiteral("StatusFiltered"));
    // Raising the maximum after the loop's setFixedWidth lets this third panel stretch, while 150
    // stays its floor. It starts hidden.
    fStatusPanels[2]->setMinimumWidth(150);
    fStatusPanels[2]->setMaximumWidth(QWIDGETSIZE_MAX);
    fStatusPanels[2]->hide();
}

void TfmMain::createMenus()
{
    // Menu titles carry mnemonics so that every command is in reach of the keyboard (Alt+letter).
    TMainCommands &c = *fCommands;
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // Menus, toolbar and popups add the same action objects, so enabled state, captions and
    // shortcuts are shared among them.
    file->addAction(c.aOpenFolder);
    file->addSeparator();
    file->addAction(c.aExit);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(c.aReplaceKeyword);
    edit->addSeparator();
    edit->addAction(c.aCopyKeywords);
    edit->addAction(c.aPasteKeywords);
    edit->addSeparator();
    edit->addAction(c.aDeleteKeyWord);
    edit->addAction(c.aDeleteAllKeyWords);
    edit->addSeparator();
    edit->addAction(c.aRepeatLastAdd);
    edit->addAction(c.aSelectKeywordsFromFile);

    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->addAction(c.aOptions);
    options->addAction(c.aStyle);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(c.aSelectAll);
    view->addAction(c.aRefresh);
    view->addSeparator();
    view->addAction(c.aViewStatistics);

    // The filter strip's buttons take no focus; this menu is their way in from the keyboard.
    QMenu *filter = menuBar()->addMenu(QStringLiteral("F&ilter"));
    // The object name lets this menu be found by name.
    filter->setObjectName(QStringLiteral("MenuFilter"));
    filter->addAction(c.aFilterFiles);
    filter->addAction(c.aCascadeFilter);
    filter->addAction(c.aRefreshFilter);
    filter->addAction(c.aClearFilter);
    filter->addSeparator();
    filter->addAction(c.aFilterBySelected);
    filter->addAction(c.aFilterBySelectedKeywords);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(c.aAbout);
}

void TfmMain::createPopupMenus()
{
    TMainCommands &c = *fCommands;
    // PanelKeywords must already exist, so createLayout has to run first.
    PopupMenuGrid = new QMenu(this);
    PopupMenuGrid->addAction(c.aCopyKeywords);
    PopupMenuGrid->addAction(c.aPasteKeywords);
    PopupMenuGrid->addSeparator();
    PopupMenuGrid->addAction(c.aSelectKeywordsFromFile);
    PopupMenuGrid->addSeparator();
    PopupMenuGrid->addAction(c.aDeleteKeyWord);
    PopupMenuGrid->addSeparator();
    PopupMenuGrid->addAction(c.aCopyFilePath);
    PopupMenuGrid->addAction(c.aOpenInDefaultJPGEditor);
    PopupMenuGrid->addAction(c.aShowFileInFolder);
    PopupMenuGrid->addAction(c.aDeleteFile);

    PopupMenuKeywords = new QMenu(this);
    PopupMenuKeywords->addAction(c.aAddNewKeyword);
    PopupMenuKeywords->addAction(c.aRemoveKeywordFromList);
    PopupMenuKeywords->addSeparator();
    PopupMenuKeywords->addAction(c.aCopyKeywords);
    PopupMenuKeywords->addAction(c.aPasteKeywords);
    PopupMenuKeywords->addSeparator();
    PopupMenuKeywords->addAction(c.aSaveKeywordsToFile);
    PopupMenuKeywords->addAction(c.aLoadKeywordsFromFile);
    PopupMenuKeywords->addAction(c.aAppendKeywordsFromFile);
    PopupMenuKeywords->addAction(c.aAppendKeywordsFromJpgFolder);
    PopupMenuKeywords->addSeparator();
    PopupMenuKeywords->addAction(c.aFilterBySelectedKeywords);
    PopupMenuKeywords->addAction(c.aRefreshKeywordsFromImages);

    PopupMenuRecent = new QMenu(this);
    PopupMenuRecent->addAction(c.aClearRecentList);

    // The font menu belongs to the keyword panel; only the reset command is added to it here.
    PanelKeywords->PopupMenuFont->addAction(c.aResetFontToDefault);

    for (auto [list, menu] : {std::pair<QListView *, QMenu *>{PanelKeywords->ListBoxKeywords, PopupMenuKeywords},
                              std::pair<QListView *, QMenu *>{PanelKeywords->ListBoxRecent, PopupMenuRecent}}) {
        // With CustomContextMenu the view emits customContextMenuRequested with a position in its
        // viewport's coordinates, hence the mapping through viewport() to a global position.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // These are ordinary copies because structured bindings cannot be captured by a lambda
        // before C++20.
        QMenu *popup = menu;
        QListView *owner = list;
        connect(list, &QWidget::customContextMenuRequested, this,
                [popup, owner](const QPoint &pos) { popup->exec(owner->viewport()->mapToGlobal(pos)); });
    }
}

void TfmMain::connectSignals()
{
    TMainCommands &c = *fCommands;
    // Refresh reopens the folder that is open now, passing true as the second argument.
    connect(c.aRefresh, &QAction::triggered, this, [this] { OpenFolder(fCurrentFolderName, true); });
    connect(c.aExit, &QAction::triggered, this, &QWidget::close);
    connect(c.aOpenFolder, &QAction::triggered, this, &TfmMain::selectFolder);
    connect(c.aSelectAll, &QAction::triggered, this, &TfmMain::selectAll);
    connect(c.aResetFontToDefault, &QAction::triggered, this, &TfmMain::resetKeywordListFont);
    connect(c.aClearRecentList, &QAction::triggered, PanelKeywords, &TKeywordPanel::clearRecentList);

    connect(btSelectFolder, &QToolButton::clicked, this, &TfmMain::selectFolder);
    // The recent-folder menu is rebuilt each time it is about to open, so it lists the folders as
    // they are at that moment.
    connect(PopupMenuMRU, &QMenu::aboutToShow, this, &TfmMain::rebuildRecentFolderMenu);

    // The views follow the session: the grid and the counts whenever the photos, the shown ones or
    // the selection change, the keyword count whenever the filtered keyword list does.
    connect(fSession, &TFolderSession::photosChanged, this, &TfmMain::showPhotos);
    connect(fSession, &TFolderSession::filterChanged, this, &TfmMain::showPhotos);
    connect(fSession, &TFolderSession::selectionChanged, this, &TfmMain::showSelection);
    // The status bar follows the list's model, not its data. Any insert, removal, reset or reorder
    // of the shown keywords updates the counts.
    QAbstractItemModel *shownKeywords = PanelKeywords->ListBoxKeywords->model();
    connect(shownKeywords, &QAbstractItemModel::rowsInserted, this, &TfmMain::UpdateStatusBar);
    connect(shownKeywords, &QAbstractItemModel::rowsRemoved, this, &TfmMain::UpdateStatusBar);
    connect(shownKeywords, &QAbstractItemModel::modelReset, this, &TfmMain::UpdateStatusBar);
    connect(shownKeywords, &QAbstractItemModel::layoutChanged, this, &TfmMain::UpdateStatusBar);

    connect(PanelKeywords, &TKeywordPanel::fontButtonClicked, this, &TfmMain::changeKeywordListFont);
    // The lambda reads the count each time it is called, so both lists always see the current
    // selection, not a snapshot.
    const auto selectedPhotos = [this] { return fSession->fileSet().SelectedCount(); };
    PanelKeywords->ListBoxKeywords->setSelectedPhotoCount(selectedPhotos);
    PanelKeywords->ListBoxRecent->setSelectedPhotoCount(selectedPhotos);
    // When a keyword drag from either list ends, the grid repaints, so cells drawn with drag
    // colours are redrawn.
    connect(PanelKeywords->ListBoxKeywords, &TKeywordListView::keywordDragFinished, DrawGrid, &TThumbGrid::refresh);
    connect(PanelKeywords->ListBoxRecent, &TKeywordListBox::keywordDragFinished, DrawGrid, &TThumbGrid::refresh);

    connect(DrawGrid, &TThumbGrid::viewRequested, this, &TfmMain::viewPhoto);
    connect(DrawGrid, &TThumbGrid::openInEditorRequested, this, &TfmMain::openInEditor);
    // The grid's Delete key takes the same path as the toolbar's delete command.
    connect(DrawGrid, &TThumbGrid::deleteKeywordsRequested, c.aDeleteKeyWord, &QAction::trigger);
    // Letters typed in the grid are passed on to the keyword panel's filter.
    connect(DrawGrid, &TThumbGrid::filterTextTyped, PanelKeywords, &TKeywordPanel::takeTypedFilterText);
    connect(DrawGrid, &TThumbGrid::contextMenuRequested, this, &TfmMain::showGridMenu);
    connect(DrawGrid, &TThumbGrid::keywordsDropped, this, &TfmMain::dropKeywords);
}

void TfmMain::colourSplitter()
{
    const QColor half = ColorToQColor(HalfColor(QColorToColor(palette().color(QPalette::Window))));
    // Before the first call the property is unset and reads as an invalid colour. After that, the
    // work is done only when the halved Window colour changes.
    if (Splitter->property(HandleColourProperty).value<QColor>() != half) {
        Splitter->setProperty(HandleColourProperty, half);
        Splitter->update();
        // Each handle is a separate widget, so updating the splitter alone would not repaint them.
        for (int i = 0; i < Splitter->count(); ++i) {
            Splitter->handle(i)->update();
        }
    }
}

} // namespace orvane
