// Captions, shortcuts and hints of every main window command.
#include "ui/main/commands.h"

#include <QAction>
#include <QWidget>

namespace orvane {

namespace {

struct CommandRow
{
    QAction *TMainCommands::*member;
    const char *objectName;
    const char *caption;
    QKeySequence shortcut;
    const char *hint;
};

const QList<CommandRow> &commandRows()
{
    using C = TMainCommands;
    static const QList<CommandRow> rows = {
        {&C::aRefresh, "aRefresh", "Refresh thumbs", QKeySequence(Qt::Key_F5), ""},
        {&C::aExit, "aExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q), ""},
        {&C::aOpenFolder, "aOpenFolder", "Open Folder...", QKeySequence(Qt::CTRL | Qt::Key_O), ""},
        {&C::aOptions, "aOptions", "Options...", QKeySequence(), "Options..."},
        {&C::aSelectAll, "aSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), ""},
        {&C::aResetFontToDefault, "aResetFontToDefault", "Reset font to default", QKeySequence(), ""},
        {&C::aClearRecentList, "aClearRecentList", "Clear recent list", QKeySequence(), ""},
        {&C::aAddNewKeyword, "aAddNewKeyword", "Add new keyword to list", QKeySequence(), "Add new keyword to list"},
        {&C::aReplaceKeyword, "aReplaceKeyword", "Replace Keyword...", QKeySequence(Qt::CTRL | Qt::Key_R),
         "Replace Keyword..."},
        // Del is handled by the grid itself, so that Del in the filter edit still deletes text.
        {&C::aDeleteKeyWord, "aDeleteKeyWord", "Delete Keyword(s)...", QKeySequence(), "Delete Keyword(s)..."},
        {&C::aDeleteAllKeyWords, "aDeleteAllKeyWords", "Delete all keywords from selected files", QKeySequence(), ""},
        {&C::aCopyKeywords, "aCopyKeywords", "Copy Keywords", QKeySequence(Qt::CTRL | Qt::Key_C), "Copy Keywords"},
        {&C::aPasteKeywords, "aPasteKeywords", "Paste Keywords", QKeySequence(Qt::CTRL | Qt::Key_V), "Paste Keywords"},
        {&C::aRepeatLastAdd, "aRepeatLastAdd", "Repeat the last added keywords", QKeySequence(Qt::Key_F4), ""},
        {&C::aSelectKeywordsFromFile, "aSelectKeywordsFromFile", "Select keywords directly from image",
         QKeySequence(Qt::Key_F2), ""},
        {&C::aFilterBySelectedKeywords, "aFilterBySelectedKeywords", "Filter by this keyword", QKeySequence(Qt::Key_F3),
         ""},
        {&C::aFilterFiles, "aFilterFiles", "Filter Files", QKeySequence(), ""},
        {&C::aCascadeFilter, "aCascadeFilter", "Cascade Filter", QKeySequence(), ""},
        {&C::aRefreshFilter, "aRefreshFilter", "Refresh Filter", QKeySequence(), ""},
        {&C::aClearFilter, "aClearFilter", "Clear Filter", QKeySequence(), ""},
        {&C::aFilterBySelected, "aFilterBySelected", "Filter Only Selected", QKeySequence(), ""},
        {&C::aSaveKeywordsToFile, "aSaveKeywordsToFile", "Save keywords to file", QKeySequence(), ""},
        {&C::aLoadKeywordsFromFile, "aLoadKeywordsFromFile", "Load keywords from file", QKeySequence(), ""},
        {&C::aAppendKeywordsFromFile, "aAppendKeywordsFromFile", "Append keywords from file", QKeySequence(), ""},
        {&C::aAppendKeywordsFromJpgFolder, "aAppendKeywordsFromJpgFolder", "Append keywords from JPG folder",
         QKeySequence(), ""},
        {&C::aRefreshKeywordsFromImages, "aRefreshKeywordsFromImages", "Refresh keyword list from images",
         QKeySequence(), ""},
        {&C::aRemoveKeywordFromList, "aRemoveKeywordFromList", "Remove keyword from list", QKeySequence(), ""},
        {&C::aCopyFilePath, "aCopyFilePath", "Copy file Path", QKeySequence(), ""},
        {&C::aOpenInDefaultJPGEditor, "aOpenInDefaultJPGEditor", "Open in default JPG editor", QKeySequence(), ""},
        {&C::aShowFileInFolder, "aShowFileInFolder", "Show File In Folder", QKeySequence(), ""},
        {&C::aDeleteFile, "aDeleteFile", "Delete File", QKeySequence(), ""},
        {&C::aViewStatistics, "aViewStatistics", "View Statistics", QKeySequence(), "View Statistics"},
        {&C::aStyle, "aStyle", "Styles...", QKeySequence(), ""},
        {&C::aAbout, "aAbout", "About", QKeySequence(), ""},
    };
    return rows;
}

QString WithKeyHint(const QString &tip, const QString &key)
{
    return tip + QStringLiteral(" (") + key + QLatin1Char(')');
}

} // namespace

TMainCommands::TMainCommands(QWidget *window)
{
    for (const CommandRow &row : commandRows()) {
        auto *action = new QAction(QString::fromUtf8(row.caption), window);
        action->setObjectName(QLatin1String(row.objectName));
        if (!row.shortcut.isEmpty()) {
            action->setShortcut(row.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // Hints are tool tips only: a status tip would replace the status bar's count panels while
        // the pointer rests on a button or menu item. They name the key, so that the keyboard way is
        // found from the buttons.
        const QString hint = QString::fromUtf8(*row.hint ? row.hint : row.caption);
        if (*row.hint || !row.shortcut.isEmpty()) {
            action->setToolTip(
                row.shortcut.isEmpty() ? hint : WithKeyHint(hint, row.shortcut.toString(QKeySequence::NativeText)));
        }
        // Captions contain "&" only where the table says so; plain text otherwise.
        action->setIconVisibleInMenu(false);
        window->addAction(action);
        this->*row.member = action;
        fAll.append(action);
    }
    aDeleteKeyWord->setToolTip(
        WithKeyHint(aDeleteKeyWord->toolTip(), QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText)));
}

QList<QAction *> TMainCommands::all() const
{
    return fAll;
}

QList<QAction *> TMainCommands::startsWork() const
{
    // Photo writes (Del in the grid triggers aDeleteKeyWord), loads (Refresh, Options when the
    // thumbnail size changes), ExifTool reads of another folder and the trash. Copying, filters,
    // statistics, the keyword list and its files only read what is loaded and stay available.
    return {aRefresh,           aOpenFolder,    aOptions,       aReplaceKeyword,         aDeleteKeyWord,
            aDeleteAllKeyWords, aPasteKeywords, aRepeatLastAdd, aSelectKeywordsFromFile, aAppendKeywordsFromJpgFolder,
            aDeleteFile};
}

// Qt menus show whatever follows the first tab in the shortcut column, right-aligned; further tabs
// would only widen every menu that holds the command.
QString TMainCommands::OpenInEditorMenuCaption()
{
    return QStringLiteral("Open in default JPG editor\t(Alt+DblClick)");
}

QString TMainCommands::DeleteKeywordMenuCaption()
{
    return QStringLiteral("Delete Keyword(s)...\t(Del)");
}

void TMainCommands::showGestureCaptions()
{
    aOpenInDefaultJPGEditor->setText(OpenInEditorMenuCaption());
    aDeleteKeyWord->setText(DeleteKeywordMenuCaption());
}

} // namespace orvane
