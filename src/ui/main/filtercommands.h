// The filter commands of the main window: the filter dialog, the cascade filter, refreshing and
// clearing the filter, showing only the selected photos and filtering by the keywords selected in
// the keyword list, with the rule that keeps the grid at the first selected photo.
#pragma once

#include <QObject>

namespace orvane {

class TFileInfo;
class TFolderSession;
class TMainCommands;
class TMainView;

class TFilterCommands : public QObject
{
    Q_OBJECT

public:
    // Connects the six filter commands of the command table. The window
    // owns the commands and the dialogs they open.
    TFilterCommands(TFolderSession &session, TMainView &view, TMainCommands &commands, QWidget *window);

    // The shown photo with the lowest index that is selected, else the photo of the grid's focus
    // cell (possibly none), is remembered.
    void RememberFirstSelected();
    // Makes the row of the remembered photo the top row when it is still shown; otherwise the top row 0.
    void ScrollToFirstSelected();

    void FilterFiles();
    void CascadeFilter();
    void RefreshFilter();
    void ClearFilter();
    void FilterBySelected();
    void FilterBySelectedKeywords();

    // The photo remembered last; not owned, possibly gone since.
    const TFileInfo *firstSelected() const { return fFirstSelected; }

private:
    void showFiltered();

    TFileInfo *fFirstSelected = nullptr;
    TFolderSession &fSession;
    TMainView &fView;
    QWidget *fWindow;
};

} // namespace orvane
