// The filter commands of the main window.
#include "ui/main/filtercommands.h"

#include "ui/dialogs/cascadefilterdialog.h"
#include "ui/dialogs/filterfilesdialog.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainview.h"

#include <QAction>

namespace orvane {

// Binds the six filter commands to their handlers and enables each; the object is a child of the
// window.
TFilterCommands::TFilterCommands(TFolderSession &session, TMainView &view, TMainCommands &c, QWidget *window)
    : QObject(window), fSession(session), fView(view), fWindow(window)
{
    const struct
    {
        QAction *action;
        void (TFilterCommands::*run)();
    } table[] = {
        {c.aFilterFiles, &TFilterCommands::FilterFiles},
        {c.aCascadeFilter, &TFilterCommands::CascadeFilter},
        {c.aRefreshFilter, &TFilterCommands::RefreshFilter},
        {c.aClearFilter, &TFilterCommands::ClearFilter},
        {c.aFilterBySelected, &TFilterCommands::FilterBySelected},
        {c.aFilterBySelectedKeywords, &TFilterCommands::FilterBySelectedKeywords},
    };
    for (const auto &entry : table) {
        connect(entry.action, &QAction::triggered, this, entry.run);
        entry.action->setEnabled(true);
    }
}

// Walks the shown photos in order and stops at the first selected one: with A, B, C shown and B
// and C selected, B is remembered. Only with nothing selected is the focus cell's photo taken.
void TFilterCommands::RememberFirstSelected()
{
    const TFileSet &files = fSession.fileSet();
    fFirstSelected = nullptr;
    for (TFileInfo *photo : files.FilteredList()) {
        if (photo->Selected) {
            fFirstSelected = photo;
            return;
        }
    }
    fFirstSelected = fView.focusedPhoto();
}

void TFilterCommands::ScrollToFirstSelected()
{
    // A null photo, or one the filter no longer shows (indexOf gives -1), both yield -1.
    const int index = fFirstSelected ? int(fSession.fileSet().FilteredList().indexOf(fFirstSelected)) : -1;
    // scrollToPhoto takes an index outside the shown photos as the top row.
    fView.scrollToPhoto(index);
}

// The photo is remembered before the filter changes the shown list, since afterwards its index
// would differ.
void TFilterCommands::showFiltered()
{
    RememberFirstSelected();
    fSession.applyFilter();
    ScrollToFirstSelected();
}

void TFilterCommands::FilterFiles()
{
    // The filter is applied only when the dialog returns true; the grid gets the focus either way.
    if (ShowFilterDialog(fWindow, fSession.keywords(), fSession.filter())) {
        showFiltered();
    }
    fView.focusPhotos();
}

void TFilterCommands::CascadeFilter()
{
    if (ShowCascadeFilter(fWindow, fSession.keywords(), fSession.filter(), fSession.fileSet())) {
        showFiltered();
    }
    fView.focusPhotos();
}

// Applies the unchanged filter again, so photos whose keywords changed since are kept or dropped
// anew.
void TFilterCommands::RefreshFilter()
{
    RememberFirstSelected();
    fSession.applyFilter();
    fView.focusPhotos();
    ScrollToFirstSelected();
}

void TFilterCommands::ClearFilter()
{
    RememberFirstSelected();
    fSession.clearFilter();
    fView.focusPhotos();
    ScrollToFirstSelected();
}

void TFilterCommands::FilterBySelected()
{
    // Nothing happens without a selection, not even focusing the grid.
    if (fSession.fileSet().SelectedCount() == 0) {
        return;
    }
    RememberFirstSelected();
    fSession.showOnlySelected();
    fView.focusPhotos();
    ScrollToFirstSelected();
}

void TFilterCommands::FilterBySelectedKeywords()
{
    // The photo is remembered before the keyword check, so with no keyword selected the filter
    // stays as it was but the grid still scrolls to that photo.
    RememberFirstSelected();
    const QStringList keywords = fView.selectedKeywords(TKeywordListId::Keywords);
    if (!keywords.isEmpty()) {
        TKeywordFilter &filter = fSession.filter();
        filter.ClearFilter();
        filter.ContainSome.AddStrings(keywords);
        fSession.applyFilter();
    }
    ScrollToFirstSelected();
}

} // namespace orvane
