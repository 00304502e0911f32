// Ctrl-C and SIGTERM during a keyword write.
#include "cli/interruptwatch.h"

#include "core/exiftool/exiftoolcommand.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

// The handler only writes a byte here; everything else happens on the main thread.
int gSignalPipe[2] = {-1, -1};
std::atomic<bool> gInterrupted{false};
struct sigaction gOldInt;
struct sigaction gOldTerm;

// Takes in the signals written so far; true when there were any.
void TakeInSignals()
{
    char bytes[16];
    bool any = false;
    while (gSignalPipe[0] >= 0 && ::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any && !gInterrupted.exchange(true)) {
        RequestExifToolStop();
    }
}

void OnSignal(int signal)
{
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TInterruptWatch::TInterruptWatch()
{
    gInterrupted.store(false);
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    fNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [] { TakeInSignals(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &gOldInt);
    ::sigaction(SIGTERM, &action, &gOldTerm);
}

TInterruptWatch::~TInterruptWatch()
{
    if (!fNotifier) {
        return;
    }
    ::sigaction(SIGINT, &gOldInt, nullptr);
    ::sigaction(SIGTERM, &gOldTerm, nullptr);
    fNotifier.reset();
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

bool TInterruptWatch::Interrupted() const
{
    // A signal that came after the last turn of the event loop counts too.
    TakeInSignals();
    return gInterrupted.load();
}

} // namespace orvane
