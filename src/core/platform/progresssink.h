// How long operations of the core report progress without knowing about windows.
#pragma once

#include <QString>

#include <functional>

namespace orvane {

// The UI installs a window-backed sink, the CLI a terminal one, tests a recorder.
// Called on the main thread only, in strict Show, Update..., Hide sequences that never nest.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    // An empty caption means "Please Wait ...".
    virtual void showProgress(const QString &caption) = 0;
    // A negative position leaves the bar where it is.
    virtual void updateProgress(const QString &text, int position) = 0;
    virtual void hideProgress() = 0;
    // Called on every progress tick of a wait (WaitUntil), after the update. The wait runs the
    // event loop itself, so a sink has nothing to dispatch here; one that draws outside the event
    // loop may bring its display up to date. Must not run an event loop of its own.
    virtual void processEvents() = 0;
    // How the user may cancel the work the progress is shown for; empty for work that cannot be
    // cancelled (a keyword write finishes). Set before the progress is shown, or while it is.
    virtual void setCancel(const std::function<void()> &cancel) { static_cast<void>(cancel); }
};

// Shows nothing.
class SilentProgressSink : public ProgressSink
{
public:
    void showProgress(const QString &) override {}
    void updateProgress(const QString &, int) override {}
    void hideProgress() override {}
    void processEvents() override {}
};

// Installs the process-wide sink; nullptr restores the silent one. Not owned.
void SetProgressSink(ProgressSink *sink);
ProgressSink &CurrentProgressSink();

void ShowProgress(const QString &caption);
void UpdateProgress(const QString &text, int position);
void HideProgress();
// The progress tick of a wait: ProgressSink::processEvents.
void ProcessUiEvents();
// ProgressSink::setCancel.
void SetProgressCancel(const std::function<void()> &cancel);

} // namespace orvane
