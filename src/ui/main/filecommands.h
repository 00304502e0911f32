// The main window's commands on the photo files themselves (copy paths, open, show in the file
// manager, move to the trash) and the commands that open the statistics, options, style and
// about windows.
#pragma once

#include <QObject>

namespace orvane {

class TFilterCommands;
class TFolderSession;
class TMainCommands;
class TMainView;

class TFileCommands : public QObject
{
    Q_OBJECT

public:
    // Connects to the command table; a child of the window, which
    // owns the dialogs they open. The filter commands keep the grid at the first selected photo.
    TFileCommands(TFolderSession &session, TMainView &view, TMainCommands &commands, TFilterCommands &filter,
                  QWidget *window);

    void ViewStatistics();
    void CopyFilePath();
    void OpenInDefaultJPGEditor();
    void ShowFileInFolder();
    void DeleteFile();
    void Options();
    void Styles();
    void About();

private:
    TFolderSession &fSession;
    TMainView &fView;
    TFilterCommands &fFilter;
    QWidget *fMain;
};

// Asks the desktop's file manager over D-Bus to show the file selected in its folder; when no
// file manager answers, opens the folder. The outcome is not reported.
void ShowFileInFileManager(const QString &fileName);

} // namespace orvane
