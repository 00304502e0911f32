// The ExifTool process runner.
#include "core/exiftool/exiftoolcommand.h"

#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/progressmarkcounter.h"
#include "core/model/textlines.h"
#include "core/platform/busystate.h"
#include "core/platform/progresssink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <future>
#include <optional>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvane {

namespace {

// ExifTool processes alive, batch and background together.
std::atomic<int> gRunningThreads{0};

std::atomic<bool> gStopRequested{false};

// The stoppable runs alive, each with what tells its own thread that a stop was asked for.
struct TStopListener
{
    QObject *context;
    std::function<void()> onStop;
};
QMutex gStopMutex;
QList<TStopListener *> gStopListeners;

// Keeps a listener registered for the life of a run; posting and leaving happen under the lock,
// so no call is posted to a context that is gone.
class TStopRegistration
{
public:
    explicit TStopRegistration(TStopListener *listener) : fListener(listener)
    {
        const QMutexLocker locker(&gStopMutex);
        gStopListeners.append(fListener);
    }
    ~TStopRegistration()
    {
        const QMutexLocker locker(&gStopMutex);
        gStopListeners.removeOne(fListener);
    }
    TStopRegistration(const TStopRegistration &) = delete;
    TStopRegistration &operator=(const TStopRegistration &) = delete;

private:
    TStopListener *fListener;
};

QMutex gExtraArgumentsMutex;
QStringList gExtraArguments;

QStringList ExtraArguments()
{
    const QMutexLocker locker(&gExtraArgumentsMutex);
    return gExtraArguments;
}

struct TBackgroundRun
{
    std::unique_ptr<TExifToolCommand> command;
    TBackgroundFollowUp followUp;
    QString caption;
    std::unique_ptr<QThread> thread;
    std::atomic<bool> ended{false};
    // Busy from the start until the follow-ups have run.
    std::unique_ptr<TBusyScope> busy;

    ~TBackgroundRun()
    {
        // A run is never destroyed under its running thread, not even when the program ends.
        if (thread) {
            thread->wait();
        }
    }
};

// Touched on the main thread only.
std::vector<std::unique_ptr<TBackgroundRun>> gBackgroundRuns;
// How many runner waits are active on the main thread; follow-ups run only outside them.
int gWaitDepth = 0;

bool OnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Follow-ups may show messages and start work: never inside a wait of the main thread, be it the
// runner's own or another (a thumbnail build, the write lock), where input is refused.
bool MayDeliver()
{
    return gWaitDepth == 0 && !BusyState().Waiting();
}

void DeliverFinishedBackgroundRuns()
{
    // Taken out first: a follow-up may show a message whose event loop delivers again.
    std::vector<std::unique_ptr<TBackgroundRun>> finished;
    for (auto it = gBackgroundRuns.begin(); it != gBackgroundRuns.end();) {
        if ((*it)->ended.load()) {
            finished.push_back(std::move(*it));
            it = gBackgroundRuns.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto &run : finished) {
        run->thread->wait();
        if (run->followUp.onFinished) {
            run->followUp.onFinished(*run->command);
        }
    }
}

void PostDelivery()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [] {
            if (MayDeliver()) {
                DeliverFinishedBackgroundRuns();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

TExifToolCommand::TExifToolCommand(const QStringList &aArguments, const QString &aArgumentFile, int aTotal)
    : fProgram(ExifToolPath()), fArguments(aArguments + ExtraArguments()), fArgumentFile(aArgumentFile), fTotal(aTotal)
{}

void TExifToolCommand::Execute(const std::function<void(bool started)> &onStarted)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: async-signal-safe calls only. Its own process group:
    // the terminal's Ctrl-C goes to the foreground group, and ExifTool must not be cut off in the
    // middle of a file (SIGTERM would even leave its temporary file behind).
    process.setChildProcessModifier([descriptors = fChildDescriptors, privateFiles = fPrivateFiles] {
        ::setpgid(0, 0);
        for (const int descriptor : descriptors) {
            ::fcntl(descriptor, F_SETFD, 0);
        }
        if (privateFiles) {
            ::umask(077);
        }
    });
    QByteArray output;
    QByteArray errors;
    TProgressMarkCounter counter;
    // Files begun when the stop was asked for; the next mark means the photo in hand is written.
    int stopAfter = -1;
    const auto stopIfDue = [&] {
        if (fStopped || stopAfter < 0 || process.state() != QProcess::Running) {
            return;
        }
        if (stopAfter == 0 || counter.filesDone() > stopAfter) {
            // ExifTool's own handler removes its temporary file and leaves the photo as it was, or,
            // in the middle of replacing the photo, finishes that first.
            ::kill(pid_t(process.processId()), SIGINT);
            fStopped = true;
        }
    };
    const auto drain = [&] {
        const QByteArray newOutput = process.readAllStandardOutput();
        const QByteArray newErrors = process.readAllStandardError();
        output.append(newOutput);
        errors.append(newErrors);
        counter.addOutput(newOutput);
        counter.addErrors(newErrors);
        fNumber.store(counter.filesDone(), std::memory_order_relaxed);
        stopIfDue();
    };
    const auto stopAsked = [&] {
        if (stopAfter < 0) {
            stopAfter = counter.filesDone();
        }
        stopIfDue();
    };
    // Both pipes are read whenever either has data, so the child never blocks on a full pipe and
    // the progress marks are counted as they come.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, drain);
    QObject::connect(&process, &QProcess::readyReadStandardError, drain);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    TStopListener listener{&process, stopAsked};
    std::optional<TStopRegistration> registration;
    if (fStoppable) {
        registration.emplace(&listener);
    }

    bool started = false;
    if (!fProgram.isEmpty()) {
        process.start(fProgram, fArguments, QIODevice::ReadOnly);
        started = process.waitForStarted(-1);
    }
    fExecuteResult = started;
    if (onStarted) {
        onStarted(started);
    }
    if (started) {
        if (fStoppable && gStopRequested.load()) {
            stopAsked();
        }
        if (process.state() != QProcess::NotRunning) {
            loop.exec();
        }
        registration.reset();
        drain();
        fCrashed = process.exitStatus() != QProcess::NormalExit;
        fExitedCleanly = !fCrashed && process.exitCode() == 0;
        fRawOutput = output;
        fExifToolOutput = SplitOutputLines(output);
        fExifToolErrOutput = SplitOutputLines(errors);
    }
    registration.reset();
    if (!fArgumentFile.isEmpty()) {
        QFile::remove(fArgumentFile);
    }
}

QStringList SplitOutputLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return SplitLines(text);
}

QString ProgressFileText(int done, int total)
{
    return QStringLiteral("File %1 of %2").arg(done).arg(total);
}

int ProgressPercent(int done, int total)
{
    if (total == 0) {
        return 0;
    }
    // In whole numbers: in floating point 23 / 40 x 100 falls just short of the half it is.
    const qint64 scaled = qint64(done) * 100;
    const qint64 quotient = scaled / total;
    const qint64 twiceRest = (scaled % total) * 2;
    return int(quotient + (twiceRest > total || (twiceRest == total && quotient % 2 != 0) ? 1 : 0));
}

bool RunExifToolCommands(const QList<TExifToolCommand *> &commands, int total, const QString &caption, int doneBefore)
{
    Q_ASSERT(OnMainThread());
    WaitForExifToolIdle();
    ++gWaitDepth;

    std::atomic<int> running{int(commands.size())};
    std::vector<std::unique_ptr<QThread>> threads;
    threads.reserve(std::size_t(commands.size()));
    for (TExifToolCommand *command : commands) {
        threads.emplace_back(QThread::create([command, &running] {
            command->Execute();
            gRunningThreads.fetch_sub(1);
            running.fetch_sub(1);
            WakeWaits();
        }));
    }
    for (const auto &thread : threads) {
        gRunningThreads.fetch_add(1);
        thread->start();
    }
    TWaitProgress progress;
    progress.caption = caption;
    progress.update = [&commands, total, doneBefore] {
        int done = doneBefore;
        for (const TExifToolCommand *command : commands) {
            done += command->Number();
        }
        UpdateProgress(ProgressFileText(done, total), ProgressPercent(done, total));
    };
    WaitUntil([&running] { return running.load() == 0; }, progress);
    // Each thread has done its work and is only ending.
    for (const auto &thread : threads) {
        thread->wait();
    }
    threads.clear();
    --gWaitDepth;

    bool result = true;
    for (const TExifToolCommand *command : commands) {
        result = result && command->ExecuteResult();
    }
    if (MayDeliver()) {
        DeliverFinishedBackgroundRuns();
    }
    return result;
}

bool RunExifToolInBackground(std::unique_ptr<TExifToolCommand> command, const QString &caption,
                             TBackgroundFollowUp followUp)
{
    Q_ASSERT(OnMainThread());
    WaitForExifToolIdle();
    // A run that ends during another wait is delivered once that wait is over, from the event loop.
    static const QMetaObject::Connection afterWaits = QObject::connect(
        &BusyState(), &TBusyState::waitingChanged, &BusyState(),
        [](bool waiting) {
            if (!waiting && MayDeliver()) {
                DeliverFinishedBackgroundRuns();
            }
        },
        Qt::QueuedConnection);
    Q_UNUSED(afterWaits);

    auto run = std::make_unique<TBackgroundRun>();
    run->command = std::move(command);
    run->followUp = std::move(followUp);
    run->caption = caption;
    run->busy = std::make_unique<TBusyScope>();
    TBackgroundRun *raw = run.get();
    std::promise<bool> startedPromise;
    std::future<bool> startedFuture = startedPromise.get_future();
    run->thread.reset(QThread::create([raw, &startedPromise] {
        raw->command->Execute([&startedPromise](bool started) { startedPromise.set_value(started); });
        if (raw->command->ExecuteResult() && raw->followUp.afterRun) {
            raw->followUp.afterRun(*raw->command);
        }
        raw->ended.store(true);
        gRunningThreads.fetch_sub(1);
        PostDelivery();
        WakeWaits();
    }));
    gRunningThreads.fetch_add(1);
    run->thread->start();
    // Starting a process takes milliseconds; knowing the outcome lets the caller report a failure.
    if (!startedFuture.get()) {
        run->thread->wait();
        return false;
    }
    gBackgroundRuns.push_back(std::move(run));
    return true;
}

void WaitForExifToolIdle()
{
    Q_ASSERT(OnMainThread());
    ++gWaitDepth;
    if (gRunningThreads.load() > 0) {
        TWaitProgress progress;
        for (const auto &run : gBackgroundRuns) {
            if (!run->ended.load()) {
                progress.caption = run->caption;
                break;
            }
        }
        progress.update = [] {
            int done = 0;
            int total = 0;
            for (const auto &run : gBackgroundRuns) {
                if (!run->ended.load()) {
                    done += run->command->Number();
                    total += run->command->Total();
                }
            }
            UpdateProgress(ProgressFileText(done, total), ProgressPercent(done, total));
        };
        WaitUntil([] { return gRunningThreads.load() == 0; }, progress);
    }
    --gWaitDepth;
    if (MayDeliver()) {
        DeliverFinishedBackgroundRuns();
    }
}

bool ExifToolRunning()
{
    return gRunningThreads.load() > 0;
}

void RequestExifToolStop()
{
    gStopRequested.store(true);
    const QMutexLocker locker(&gStopMutex);
    for (TStopListener *listener : std::as_const(gStopListeners)) {
        QMetaObject::invokeMethod(listener->context, listener->onStop, Qt::QueuedConnection);
    }
}

bool ExifToolStopRequested()
{
    return gStopRequested.load();
}

void SetExtraExifToolArgumentsForTests(const QStringList &arguments)
{
    const QMutexLocker locker(&gExtraArgumentsMutex);
    gExtraArguments = arguments;
}

} // namespace orvane
