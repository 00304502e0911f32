// One keyword write at a time across every process of the user (the window and orvane-cli).
#pragma once

#include <QString>

namespace orvane {

// An exclusive lock on a file in the private cache folder, held from before the photos are
// checked until their files have been read back, so that a write never computes its keyword sets
// from what another process is about to change. Released by the destructor or Release, from any
// thread; the lock is not inherited by ExifTool.
class TKeywordWriteLock
{
public:
    TKeywordWriteLock() = default;
    ~TKeywordWriteLock();
    TKeywordWriteLock(const TKeywordWriteLock &) = delete;
    TKeywordWriteLock &operator=(const TKeywordWriteLock &) = delete;

    // Waits for the lock on the event loop (WaitUntil), showing caption in the progress sink once
    // the wait has lasted 1.5 s. False when the lock file cannot be opened. Main thread.
    bool Acquire(const QString &folder, const QString &caption);
    // Takes the lock only when it is free at once.
    bool TryAcquire(const QString &folder);
    void Release();
    bool Held() const { return fDescriptor >= 0; }

    static QString LockFileName(const QString &folder);

private:
    bool Open(const QString &folder);

    int fDescriptor = -1;
};

} // namespace orvane
