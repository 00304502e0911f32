// The filter commands of the main window.
#include "ui/main/filtercommands.h"

#include "ui/dialogs/cascadefilterdialog.h"
#include "ui/dialogs/filterfilesdialog.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/keywordlistbox.h"

#include <QAction>

namespace orvane {

TFilterCommands::TFilterCommands(TfmMain &window) : QObject(&window), fWindow(window)
{
    TMainCommands &c = fWindow.commands();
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

void TFilterCommands::RememberFirstSelected()
{
    TFileSet &files = fWindow.fileSet();
    fFirstSelected = nullptr;
    for (TFileInfo *photo : files.FilteredList()) {
        if (photo->Selected) {
            fFirstSelected = photo;
            return;
        }
    }
    const TThumbGrid *grid = fWindow.grid();
    fFirstSelected = grid->FileInfoAtCell(grid->col(), grid->row());
}

void TFilterCommands::ScrollToFirstSelected()
{
    TThumbGrid *grid = fWindow.grid();
    const int index = fFirstSelected ? int(fWindow.fileSet().FilteredList().indexOf(fFirstSelected)) : -1;
    // scrollToPhoto takes an index outside the shown photos as the top row.
    grid->scrollToPhoto(index);
}

void TFilterCommands::showFiltered()
{
    RememberFirstSelected();
    fWindow.session().applyFilter();
    ScrollToFirstSelected();
}

void TFilterCommands::FilterFiles()
{
    if (ShowFilterDialog(&fWindow, fWindow.session().keywords(), fWindow.session().filter())) {
        showFiltered();
    }
    fWindow.grid()->setFocus(Qt::OtherFocusReason);
}

void TFilterCommands::CascadeFilter()
{
    if (ShowCascadeFilter(&fWindow, fWindow.session().keywords(), fWindow.session().filter(), fWindow.fileSet())) {
        showFiltered();
    }
    fWindow.grid()->setFocus(Qt::OtherFocusReason);
}

void TFilterCommands::RefreshFilter()
{
    RememberFirstSelected();
    fWindow.session().applyFilter();
    fWindow.grid()->setFocus(Qt::OtherFocusReason);
    ScrollToFirstSelected();
}

void TFilterCommands::ClearFilter()
{
    RememberFirstSelected();
    fWindow.session().clearFilter();
    fWindow.grid()->setFocus(Qt::OtherFocusReason);
    ScrollToFirstSelected();
}

void TFilterCommands::FilterBySelected()
{
    if (fWindow.fileSet().SelectedCount() == 0) {
        return;
    }
    RememberFirstSelected();
    fWindow.session().showOnlySelected();
    fWindow.grid()->setFocus(Qt::OtherFocusReason);
    ScrollToFirstSelected();
}

void TFilterCommands::FilterBySelectedKeywords()
{
    RememberFirstSelected();
    const QStringList keywords = fWindow.keywordPanel()->ListBoxKeywords->selectedTexts();
    if (!keywords.isEmpty()) {
        TKeywordFilter &filter = fWindow.session().filter();
        filter.ClearFilter();
        filter.ContainSome.AddStrings(keywords);
        fWindow.session().applyFilter();
    }
    ScrollToFirstSelected();
}

} // namespace orvane
