// The cross-process keyword write lock: flock() on a file of the private cache folder.
#include "core/exiftool/writelock.h"

#include "core/platform/busystate.h"
#include "core/platform/fileutils.h"
#include "core/platform/progresssink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace orvane {

TKeywordWriteLock::~TKeywordWriteLock()
{
    Release();
}

QString TKeywordWriteLock::LockFileName(const QString &folder)
{
    return IncludeTrailingDelimiter(folder) + QStringLiteral("locks/keywords.lock");
}

bool TKeywordWriteLock::Open(const QString &folder)
{
    Release();
    const QString fileName = LockFileName(folder);
    const QString lockFolder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(lockFolder)) {
        return false;
    }
    QFile::setPermissions(lockFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Never through a link: a planted one would make us create or lock another file.
    fDescriptor = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fDescriptor >= 0;
}

bool TKeywordWriteLock::TryAcquire(const QString &folder)
{
    if (!Open(folder)) {
        return false;
    }
    if (::flock(fDescriptor, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    Release();
    return false;
}

bool TKeywordWriteLock::Acquire(const QString &folder, const QString &caption)
{
    if (!Open(folder)) {
        return false;
    }
    if (::flock(fDescriptor, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
        Release();
        return false;
    }
    // Another process writes: a worker blocks in flock until the lock is ours, while the main
    // thread waits on its event loop.
    enum { kPending, kTaken, kFailed };
    std::atomic<int> outcome{kPending};
    const int descriptor = fDescriptor;
    const std::unique_ptr<QThread> worker(QThread::create([descriptor, &outcome] {
        int result = 0;
        do {
            result = ::flock(descriptor, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        outcome.store(result == 0 ? kTaken : kFailed);
        WakeWaits();
    }));
    worker->start();
    TWaitProgress progress;
    progress.caption = caption;
    progress.update = [] { UpdateProgress(QStringLiteral("Waiting for another keyword write to end"), 0); };
    WaitUntil([&outcome] { return outcome.load() != kPending; }, progress);
    worker->wait();
    if (outcome.load() != kTaken) {
        Release();
        return false;
    }
    return true;
}

void TKeywordWriteLock::Release()
{
    if (fDescriptor >= 0) {
        ::close(fDescriptor); // closing drops the flock
        fDescriptor = -1;
    }
}

} // namespace orvane
