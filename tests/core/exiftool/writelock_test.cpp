// The keyword write lock's wait: it ends when the holder lets go, with the main thread serving its
// event loop and the progress showing once the wait has lasted.
#include "core/exiftool/writelock.h"
#include "core/platform/busystate.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

namespace orvane {
namespace {

// A second open of the lock file holds the lock as another process would: flock locks belong to
// the open file, not to the process.
TEST(KeywordWriteLock, AcquireWaitsUntilTheHolderLetsGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::RecordingProgressSink sink;
    test::ScopedProgressSink scoped(&sink);
    TKeywordWriteLock holder;
    ASSERT_TRUE(holder.TryAcquire(dir.path()));
    TKeywordWriteLock waiter;
    EXPECT_FALSE(waiter.TryAcquire(dir.path()));

    // Let go once the wait has shown its progress.
    bool waitingMeanwhile = true;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        waitingMeanwhile = waitingMeanwhile && BusyState().Waiting();
        if (!sink.events.isEmpty()) {
            holder.Release();
            ticker.stop();
        }
    });
    ticker.start();
    ASSERT_TRUE(waiter.Acquire(dir.path(), QStringLiteral("Paste keywords...")));

    EXPECT_TRUE(waitingMeanwhile);
    EXPECT_FALSE(holder.Held());
    EXPECT_TRUE(waiter.Held());
    ASSERT_GE(sink.events.size(), 3);
    EXPECT_EQ(sink.events.first(), QStringLiteral("show:Paste keywords..."));
    EXPECT_EQ(sink.events.at(1), QStringLiteral("update:Waiting for another keyword write to end:0"));
    EXPECT_EQ(sink.events.last(), QStringLiteral("hide"));
    // Really held: nobody else gets it now.
    TKeywordWriteLock third;
    EXPECT_FALSE(third.TryAcquire(dir.path()));
    waiter.Release();
    EXPECT_TRUE(third.TryAcquire(dir.path()));
}

} // namespace
} // namespace orvane
