// Whether long work runs, for the user interface to follow, and the event-driven wait of the main
// thread for such work.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace orvane {

// Busy while any long work runs: an ExifTool run (a batch or one in the background), a thumbnail
// build or a wait for the keyword write lock. Waiting while the main thread is inside one of the
// core's waits, that is, while a synchronous call has not returned yet. The main window follows
// both: busy refuses the commands that would start more such work, waiting also the input that
// could change what the waiting call is about to work on. Lives on the main thread for the whole
// run.
class TBusyState : public QObject
{
    Q_OBJECT

public:
    bool Busy() const { return fBusy > 0; }
    bool Waiting() const { return fWaiting > 0; }

Q_SIGNALS:
    void busyChanged(bool busy);
    void waitingChanged(bool waiting);
    // Something a wait may be waiting for has ended (WakeWaits).
    void woken();

private:
    friend class TBusyScope;
    friend class TWaitingScope;
    void addBusy(int delta);
    void addWaiting(int delta);

    int fBusy = 0;
    int fWaiting = 0;
};

TBusyState &BusyState();

// Counts as busy for as long as it lives. Created and destroyed on the main thread.
class TBusyScope
{
public:
    TBusyScope();
    ~TBusyScope();
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;
};

// How a wait shows its progress through the progress sink.
struct TWaitProgress
{
    QString caption;
    // How long the wait lasts before the progress shows; 0 or less shows it at once.
    int delayMs = 1500;
    // Sets the text and bar (UpdateProgress) from the work's counts; called when the progress
    // shows, every 100 ms while it does, and once more when the work has ended.
    std::function<void()> update;
};

// The delay after which waits show their progress.
constexpr int kProgressDelayMs = 1500;

// Runs the main thread's event loop until done() holds, busy and waiting meanwhile. done() is
// checked at once and again whenever WakeWaits is called, so whoever ends the work calls WakeWaits
// after done() has become true for good; nothing polls. Main thread only.
void WaitUntil(const std::function<bool()> &done, const TWaitProgress &progress);

// Makes the running waits check whether they are over. Any thread.
void WakeWaits();

} // namespace orvane
