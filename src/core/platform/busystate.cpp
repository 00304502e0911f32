// The busy state and the main thread's waits.
#include "core/platform/busystate.h"

#include "core/platform/progresssink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace orvane {

namespace {
constexpr int kProgressTickMs = 100;
} // namespace

// Counts the main thread as waiting for as long as it lives.
class TWaitingScope
{
public:
    TWaitingScope() { BusyState().addWaiting(1); }
    ~TWaitingScope() { BusyState().addWaiting(-1); }
    TWaitingScope(const TWaitingScope &) = delete;
    TWaitingScope &operator=(const TWaitingScope &) = delete;
};

void TBusyState::addBusy(int delta)
{
    const bool before = Busy();
    fBusy += delta;
    if (Busy() != before) {
        Q_EMIT busyChanged(Busy());
    }
}

void TBusyState::addWaiting(int delta)
{
    const bool before = Waiting();
    fWaiting += delta;
    if (Waiting() != before) {
        Q_EMIT waitingChanged(Waiting());
    }
}

TBusyState &BusyState()
{
    // Never destroyed: background runs may still hold a scope while static objects go at exit.
    static TBusyState *state = [] {
        auto *created = new TBusyState;
        if (const QCoreApplication *app = QCoreApplication::instance()) {
            created->moveToThread(app->thread());
        }
        return created;
    }();
    return *state;
}

TBusyScope::TBusyScope()
{
    BusyState().addBusy(1);
}

TBusyScope::~TBusyScope()
{
    BusyState().addBusy(-1);
}

void WaitUntil(const std::function<bool()> &done, const TWaitProgress &progress)
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    TBusyScope busy;
    TWaitingScope waiting;
    bool shown = false;
    const auto tick = [&progress] {
        if (progress.update) {
            progress.update();
        }
        ProcessUiEvents();
    };
    const auto show = [&] {
        ShowProgress(progress.caption);
        shown = true;
        tick();
    };

    if (progress.delayMs <= 0) {
        show();
    }
    if (!done()) {
        bool over = false;
        QObject context;
        QTimer delay;
        delay.setSingleShot(true);
        QTimer ticks;
        ticks.setInterval(kProgressTickMs);
        QObject::connect(&delay, &QTimer::timeout, &context, [&] {
            show();
            ticks.start();
        });
        QObject::connect(&ticks, &QTimer::timeout, &context, tick);
        QObject::connect(&BusyState(), &TBusyState::woken, &context, [&] { over = over || done(); });
        if (shown) {
            ticks.start();
        } else {
            delay.start(progress.delayMs);
        }
        // Once more before waiting: the work may have ended while the progress was shown.
        over = done();
        // Not a QEventLoop: QCoreApplication::exit() ends every running event loop of the thread
        // at once, so a quit asked for meanwhile (a termination signal, the last window closed)
        // would return to the caller while the work still runs. The application's own loop ends
        // once the wait has returned to it.
        while (!over) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    if (shown) {
        tick();
        HideProgress();
    }
}

void WakeWaits()
{
    TBusyState *state = &BusyState();
    QMetaObject::invokeMethod(
        state, [state] { Q_EMIT state->woken(); }, Qt::QueuedConnection);
}

} // namespace orvane
