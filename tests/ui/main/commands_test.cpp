// The command table: captions, shortcuts and hints as the menus and tool bar show them, and which
// commands stand disabled until their behaviour exists.
#include "ui/main/commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

namespace orvane {
namespace {

// One row per command, in the order TMainCommands::all() returns them. The test pairs rows with
// actions by index, so a row out of place fails on the name check.
struct Expected
{
    const char *name;
    const char *caption;
    const char *shortcut; // portable text, "" for none
    // An empty hint means the tool-tip falls back to the caption; "" is checked through its first
    // character, not by comparing with a string.
    const char *hint;
};

// Adding or moving a command in TMainCommands needs the matching row at the same position here, or
// the size assertion or the per-row name check fails.
const Expected Table[] = {
    {"aRefresh", "Refresh thumbs", "F5", ""},
    {"aExit", "Exit", "Ctrl+Q", ""},
    {"aOpenFolder", "Open Folder...", "Ctrl+O", ""},
    {"aOptions", "Options...", "", "Options..."},
    {"aSelectAll", "Select All", "Ctrl+A", ""},
    {"aResetFontToDefault", "Reset font to default", "", ""},
    {"aClearRecentList", "Clear recent list", "", ""},
    {"aAddNewKeyword", "Add new keyword to list", "", "Add new keyword to list"},
    {"aReplaceKeyword", "Replace Keyword...", "Ctrl+R", "Replace Keyword..."},
    {"aDeleteKeyWord", "Delete Keyword(s)...", "", "Delete Keyword(s)..."},
    {"aDeleteAllKeyWords", "Delete all keywords from selected files", "", ""},
    {"aCopyKeywords", "Copy Keywords", "Ctrl+C", "Copy Keywords"},
    {"aPasteKeywords", "Paste Keywords", "Ctrl+V", "Paste Keywords"},
    {"aRepeatLastAdd", "Repeat the last added keywords", "F4", ""},
    {"aSelectKeywordsFromFile", "Select keywords directly from image", "F2", ""},
    {"aFilterBySelectedKeywords", "Filter by this keyword", "F3", ""},
    {"aFilterFiles", "Filter Files", "", ""},
    {"aCascadeFilter", "Cascade Filter", "", ""},
    {"aRefreshFilter", "Refresh Filter", "", ""},
    {"aClearFilter", "Clear Filter", "", ""},
    {"aFilterBySelected", "Filter Only Selected", "", ""},
    {"aSaveKeywordsToFile", "Save keywords to file", "", ""},
    {"aLoadKeywordsFromFile", "Load keywords from file", "", ""},
    {"aAppendKeywordsFromFile", "Append keywords from file", "", ""},
    {"aAppendKeywordsFromJpgFolder", "Append keywords from JPG folder", "", ""},
    {"aRefreshKeywordsFromImages", "Refresh keyword list from images", "", ""},
    {"aRemoveKeywordFromList", "Remove keyword from list", "", ""},
    {"aCopyFilePath", "Copy file Path", "", ""},
    {"aOpenInDefaultJPGEditor", "Open in default JPG editor", "", ""},
    {"aShowFileInFolder", "Show File In Folder", "", ""},
    {"aDeleteFile", "Delete File", "", ""},
    {"aViewStatistics", "View Statistics", "", "View Statistics"},
    {"aStyle", "Styles...", "", ""},
    {"aAbout", "About", "", ""},
};

TEST(CommandTable, EveryCommandHasItsCaptionShortcutAndHint)
{
    QWidget window;
    TMainCommands commands(&window);
    const QList<QAction *> all = commands.all();
    // Checked first, as a fatal assertion, so the loop below never indexes past the end of all().
    ASSERT_EQ(all.size(), qsizetype(std::size(Table)));
    for (std::size_t i = 0; i < std::size(Table); ++i) {
        const Expected &row = Table[i];
        QAction *action = all.at(qsizetype(i));
        SCOPED_TRACE(row.name);
        EXPECT_EQ(action->objectName(), QLatin1String(row.name));
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        // Portable text gives the same string on every platform, e.g. "Ctrl+Q" rather than a
        // native form.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.shortcut));
        // The tool-tip is the hint (else the caption) and names the key that reaches the command;
        // never a status tip, which would push the status bar's panels aside.
        const QString key = action == commands.aDeleteKeyWord ? QStringLiteral("Del") : QLatin1String(row.shortcut);
        // A command with neither a hint nor a key has no tool-tip rule to check. Examples:
        // aRefresh has no hint and key F5, giving "Refresh thumbs (F5)". aOptions has a hint and
        // no key, giving "Options...". aDeleteKeyWord has no shortcut in the table but reaches
        // "Del", giving "Delete Keyword(s)... (Del)".
        if (*row.hint || !key.isEmpty()) {
            const QString tip = QString::fromUtf8(*row.hint ? row.hint : row.caption);
            EXPECT_EQ(action->toolTip(), key.isEmpty() ? tip : tip + QStringLiteral(" (") + key + QLatin1Char(')'));
        }
        EXPECT_TRUE(action->statusTip().isEmpty());
        // Window-wide: reachable from any widget of the window, not only from a menu.
        EXPECT_TRUE(window.actions().contains(action));
        // Together with the window owning the action, this lets the shortcut fire whichever child
        // widget has focus.
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    }
}

TEST(CommandTable, ShownWindowPutsTheGesturesBesideTwoCaptions)
{
    QWidget window;
    TMainCommands commands(&window);
    // Only these two captions gain a gesture; the text after the tab is what a QMenu shows in its
    // shortcut column.
    commands.showGestureCaptions();
    EXPECT_EQ(commands.aOpenInDefaultJPGEditor->text(), QStringLiteral("Open in default JPG editor\t(Alt+DblClick)"));
    EXPECT_EQ(commands.aDeleteKeyWord->text(), QStringLiteral("Delete Keyword(s)...\t(Del)"));
}

} // namespace
} // namespace orvane
