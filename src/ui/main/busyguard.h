// Keeps the main window from starting long work while long work runs.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QWidget;

namespace orvane {

// Follows the core's busy state (BusyState). While the core is busy, the given commands and widgets
// are disabled: each would start another ExifTool run, thumbnail build, folder load or file
// removal. Code that enables one of the commands meanwhile does not override this. While the main
// thread waits inside a synchronous call (a folder load, a large keyword write), keys, clicks,
// wheel turns and drops reach no window but the progress window; they are dropped, not kept, so
// nothing the user did meanwhile fires once the call has returned.
class TBusyGuard : public QObject
{
    Q_OBJECT

public:
    TBusyGuard(const QList<QAction *> &commands, const QList<QWidget *> &widgets, QObject *parent);
    ~TBusyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followBusy(bool busy);
    void followWaiting(bool waiting);

    QActionGroup *fCommands;
    QList<QPointer<QWidget>> fWidgets;
    bool fFiltering = false;
};

} // namespace orvane
