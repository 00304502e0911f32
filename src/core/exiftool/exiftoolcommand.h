// Runs ExifTool: one child process per command, as a batch in parallel behind the progress sink,
// or one command in the background while the user goes on working.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace orvane {

// One ExifTool run. Created with its arguments on the main thread, executed once on a worker thread.
class TExifToolCommand
{
public:
    // aTotal is the number of files the command covers, for the progress text of a wait.
    TExifToolCommand(const QStringList &aArguments, const QString &aArgumentFile, int aTotal = 0);
    TExifToolCommand(const TExifToolCommand &) = delete;
    TExifToolCommand &operator=(const TExifToolCommand &) = delete;

    // A command that may be stopped between two photos (a write): once RequestExifToolStop has
    // been called, it finishes the photo in hand and leaves the rest alone. Set before Execute.
    void SetStoppable(bool stoppable) { fStoppable = stoppable; }
    // True when a stop request ended the process before it had gone through all its photos.
    bool Stopped() const { return fStopped; }

    // Runs the process to its end, draining both channels while it runs, and deletes the argument
    // file whatever happens. The process runs in a process group of its own, so a Ctrl-C on the
    // terminal reaches this program and not ExifTool in the middle of a file. onStarted, when given, learns at once
    // whether the process started. Called on a worker thread, whose event loop it runs until the process has ended.
    void Execute(const std::function<void(bool started)> &onStarted = {});

    // The child inherits these descriptors under their own numbers (they stay closed to every
    // other child), and the files it creates are its user's alone (umask 077). Set before Execute.
    void setChildDescriptors(const QList<int> &descriptors) { fChildDescriptors = descriptors; }
    void setPrivateFiles(bool privateFiles) { fPrivateFiles = privateFiles; }

    const QString &Program() const { return fProgram; }
    const QStringList &Arguments() const { return fArguments; }
    const QString &ArgumentFile() const { return fArgumentFile; }
    int Total() const { return fTotal; }
    // Files the process has reported done so far; read from any thread.
    int Number() const { return fNumber.load(std::memory_order_relaxed); }
    // True when the process could be started.
    bool ExecuteResult() const { return fExecuteResult; }
    // The lines of standard output and standard error, filled when the run has ended.
    const QStringList &ExifToolOutput() const { return fExifToolOutput; }
    const QStringList &ExifToolErrOutput() const { return fExifToolErrOutput; }
    // Standard output as the process wrote it, for readers that must see where lines really end.
    const QByteArray &RawOutput() const { return fRawOutput; }
    // True when the process started, ended by itself and returned 0. ExifTool returns 1 when some
    // file failed, so callers still check each file; a process killed or crashed never counts.
    bool ExitedCleanly() const { return fExitedCleanly; }
    bool Crashed() const { return fCrashed; }

private:
    const QString fProgram;
    const QStringList fArguments;
    const QString fArgumentFile;
    const int fTotal;
    QList<int> fChildDescriptors;
    bool fPrivateFiles = false;
    std::atomic<int> fNumber{0};
    bool fExecuteResult = false;
    QStringList fExifToolOutput;
    QStringList fExifToolErrOutput;
    QByteArray fRawOutput;
    bool fExitedCleanly = false;
    bool fCrashed = false;
    bool fStoppable = false;
    bool fStopped = false;
};

// Decodes bytes as UTF-8 (a leading byte-order mark skipped) and splits them into lines ending in
// CR LF, CR or LF; a line end at the very end adds no empty line.
QStringList SplitOutputLines(const QByteArray &bytes);

// "File %d of %d".
QString ProgressFileText(int done, int total);
// done / total as a whole per cent, halves to even; 0 when total is 0.
int ProgressPercent(int done, int total);

// Runs every command at once on its own thread and waits on the event loop (WaitUntil) until the
// last has ended; the progress sink shows caption, "File %d of %d" and the percentage once the
// batch has taken longer than 1.5 s. First waits for any running ExifTool work (WaitForExifToolIdle), so no two
// runs ever work on the same files at once. True when every process could be started.
// The caller keeps the commands and reads their output afterwards. doneBefore counts the files
// of the same work that earlier batches finished, for the progress text. Main thread only.
bool RunExifToolCommands(const QList<TExifToolCommand *> &commands, int total, const QString &caption,
                         int doneBefore = 0);

// What a background run does after its process has ended.
struct TBackgroundFollowUp
{
    // Runs on the worker thread right after the process has ended, while the runner still counts
    // as busy, so no other ExifTool run can touch the files meanwhile.
    std::function<void(TExifToolCommand &)> afterRun;
    // Runs later on the main thread, outside every wait of the main thread (WaitUntil).
    std::function<void(TExifToolCommand &)> onFinished;
};

// Waits for running ExifTool work first, then starts the command on its own thread and returns
// as soon as the process has started: true, or false when it could not be started (the argument
// file is deleted either way; the caller tells the user). The program counts as busy (BusyState)
// until the follow-ups have run. Main thread only.
bool RunExifToolInBackground(std::unique_ptr<TExifToolCommand> command, const QString &caption,
                             TBackgroundFollowUp followUp = {});

// Waits on the event loop (WaitUntil), without a time limit, until no ExifTool process of this
// program runs, showing the progress sink (with the caption of the background run) once the wait
// has lasted 1.5 s. Then runs the follow-ups of finished background runs.
// The main window calls it before it closes, so that no write is cut off. Main thread only.
void WaitForExifToolIdle();

// True while any ExifTool process started by this program runs (batch or background).
bool ExifToolRunning();

// Asks every stoppable command (TExifToolCommand::SetStoppable), running or started later, to stop
// once the photo in hand is written: ExifTool is interrupted at the start of its next photo, which
// it then leaves untouched, its temporary file removed. Other runs (reads) go on. Cannot be taken
// back. Any thread, but not from a signal handler.
void RequestExifToolStop();
bool ExifToolStopRequested();

// Arguments appended to every command made from now on, for tests that need ExifTool to take its
// time ("-common_args", "-if", a pause). Empty unless a test sets them; any thread.
void SetExtraExifToolArgumentsForTests(const QStringList &arguments);

} // namespace orvane
