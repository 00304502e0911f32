// Terminal progress bar and prompter of orvane-cli.
#include "cli/terminalui.h"

#include <cstdio>
#include <unistd.h>

namespace orvane {

namespace {
constexpr int kBarWidth = 30;
}

// Decided once here; when standard error is not a terminal, draw and hideProgress write nothing.
TerminalProgressSink::TerminalProgressSink() : fEnabled(isatty(fileno(stderr)) != 0)
{}

void TerminalProgressSink::showProgress(const QString &caption)
{
    fCaption = caption.isEmpty() ? QStringLiteral("Please Wait ...") : caption;
    fText.clear();
    fPosition = 0;
    fShown = true;
    draw();
}

void TerminalProgressSink::updateProgress(const QString &text, int position)
{
    if (!fShown) {
        return;
    }
    fText = text;
    // A negative position keeps the last percentage and changes only the text; others are clamped,
    // so 150 draws as 100.
    if (position >= 0) {
        fPosition = qBound(0, position, 100);
    }
    draw();
}

void TerminalProgressSink::hideProgress()
{
    if (!fShown) {
        return;
    }
    // Cleared even when drawing is off, so later updates are ignored until the next showProgress.
    fShown = false;
    if (fEnabled) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void TerminalProgressSink::processEvents()
{
    // Every update draws at once; the wait runs the event loop itself.
}

void TerminalProgressSink::draw()
{
    if (!fEnabled) {
        return;
    }
    // Integer division rounds down: at 57 percent, 57 * 30 / 100 gives 17 marks and 13 blanks;
    // only 100 fills all 30.
    const int filled = fPosition * kBarWidth / 100;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char(' '));
    const QString line = QStringLiteral("\r\033[K%1 [%2] %3% %4").arg(fCaption, bar).arg(fPosition).arg(fText);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void TerminalPrompter::showMessage(const QString &text)
{
    // Counted before it is printed; main turns any count into status 1 for a command that returned
    // 0.
    ++fMessageCount;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void TerminalPrompter::showNotice(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool TerminalPrompter::askYesNo(const QString &text)
{
    Q_UNUSED(text);
    return true;
}

} // namespace orvane
