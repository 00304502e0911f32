// The process-wide progress sink and its forwarding functions.
#include "core/platform/progresssink.h"

namespace orvane {

namespace {
SilentProgressSink gSilentSink;
ProgressSink *gSink = &gSilentSink;
} // namespace

// A null sink falls back to the silent one, so gSink can always be dereferenced.
void SetProgressSink(ProgressSink *sink)
{
    gSink = sink ? sink : &gSilentSink;
}

ProgressSink &CurrentProgressSink()
{
    return *gSink;
}

void ShowProgress(const QString &caption)
{
    gSink->showProgress(caption);
}

void UpdateProgress(const QString &text, int position)
{
    gSink->updateProgress(text, position);
}

void HideProgress()
{
    gSink->hideProgress();
}

// CurrentProgressSink returns the same object as gSink.
void SetProgressCancel(const std::function<void()> &cancel)
{
    CurrentProgressSink().setCancel(cancel);
}

void ProcessUiEvents()
{
    gSink->processEvents();
}

} // namespace orvane
