// Ctrl-C and SIGTERM during a keyword write: the photos in hand are finished, the rest left alone.
#pragma once

#include <QSocketNotifier>

#include <memory>

namespace orvane {

// While it lives, SIGINT and SIGTERM no longer end the process: they are noted, and every
// stoppable ExifTool run is asked to stop after the photo in hand. The note reaches the main
// thread through its event loop, which the core's waits serve. Main thread; one at a time.
class TInterruptWatch
{
public:
    TInterruptWatch();
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch &) = delete;
    TInterruptWatch &operator=(const TInterruptWatch &) = delete;

    // True once a signal has been taken in.
    bool Interrupted() const;

private:
    std::unique_ptr<QSocketNotifier> fNotifier;
};

} // namespace orvane
