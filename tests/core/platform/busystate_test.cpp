// The main thread's wait for long work: it ends when the work says it has ended, looks at the work
// only when woken, and counts as busy and waiting meanwhile.
#include "core/platform/busystate.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace orvane {
namespace {

TEST(WaitUntil, EndsOnTheWakeFromTheWorkAndLooksOnlyWhenWoken)
{
    QList<bool> busyChanges;
    QList<bool> waitingChanges;
    const QMetaObject::Connection busyConnection =
        QObject::connect(&BusyState(), &TBusyState::busyChanged, [&](bool busy) { busyChanges.append(busy); });
    const QMetaObject::Connection waitingConnection = QObject::connect(
        &BusyState(), &TBusyState::waitingChanged, [&](bool waiting) { waitingChanges.append(waiting); });

    std::atomic<bool> over{false};
    std::thread worker;
    int ticks = 0;
    bool busyMeanwhile = true;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        busyMeanwhile = busyMeanwhile && BusyState().Busy() && BusyState().Waiting();
        if (ticks == 10 || ticks == 20) {
            WakeWaits(); // the work has not ended: the wait looks and goes on
        } else if (ticks == 100) {
            worker = std::thread([&over] {
                over.store(true);
                WakeWaits();
            });
        }
    });
    ticker.start();

    int looks = 0;
    WaitUntil(
        [&] {
            ++looks;
            return over.load();
        },
        {});
    ticker.stop();
    worker.join();
    QObject::disconnect(busyConnection);
    QObject::disconnect(waitingConnection);

    EXPECT_TRUE(over.load());
    EXPECT_GE(ticks, 100);
    EXPECT_TRUE(busyMeanwhile);
    // At the start, at each of the three wake-ups, and perhaps once more before the loop runs: a
    // wait that looked on a clock would have looked dozens of times in a hundred ticks.
    EXPECT_GE(looks, 4);
    EXPECT_LE(looks, 5);
    EXPECT_FALSE(BusyState().Busy());
    EXPECT_FALSE(BusyState().Waiting());
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
    EXPECT_EQ(waitingChanges, (QList<bool>{true, false}));
}

// A quit asked for while the main thread waits (a termination signal, the last window closed) ends
// every event loop of the thread; the wait must still last until the work has ended, or its caller
// would go on with work that still runs.
TEST(WaitUntil, OutlastsAQuitOfTheApplication)
{
    std::atomic<bool> over{false};
    std::thread worker;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 5) {
            QCoreApplication::exit(0);
        } else if (ticks == 30) {
            worker = std::thread([&over] {
                over.store(true);
                WakeWaits();
            });
        }
    });
    ticker.start();
    WaitUntil([&] { return over.load(); }, {});
    ticker.stop();
    if (worker.joinable()) {
        worker.join();
    }
    EXPECT_TRUE(over.load());
    EXPECT_GE(ticks, 30);
    EXPECT_FALSE(BusyState().Waiting());

    // The quit is still pending for the application's loop; let it end so the next test starts clean.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(WaitUntil, ShowsProgressAtOnceWhenAskedAndEndsWithAFinalUpdate)
{
    test::RecordingProgressSink sink;
    test::ScopedProgressSink scoped(&sink);
    std::atomic<int> done{0};
    TWaitProgress progress;
    progress.caption = QStringLiteral("Creating thumbs...");
    progress.delayMs = 0;
    progress.update = [&done] { UpdateProgress(QStringLiteral("File %1 of 1").arg(done.load()), done.load() * 100); };
    std::thread worker([&done] {
        done.store(1);
        WakeWaits();
    });
    WaitUntil([&done] { return done.load() == 1; }, progress);
    worker.join();
    ASSERT_GE(sink.events.size(), 3);
    EXPECT_EQ(sink.events.first(), QStringLiteral("show:Creating thumbs..."));
    EXPECT_EQ(sink.events.at(sink.events.size() - 2), QStringLiteral("update:File 1 of 1:100"));
    EXPECT_EQ(sink.events.last(), QStringLiteral("hide"));

    // Work that has ended before the delay shows nothing.
    sink.events.clear();
    progress.delayMs = kProgressDelayMs;
    WaitUntil([] { return true; }, progress);
    EXPECT_TRUE(sink.events.isEmpty());
}

} // namespace
} // namespace orvane
