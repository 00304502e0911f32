// Showing, updating and hiding the progress window.
#include "ui/main/windowprogresssink.h"

#include "ui/main/progressform.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace orvane {

WindowProgressSink::~WindowProgressSink()
{
    hideProgress();
}

void WindowProgressSink::showProgress(const QString &caption)
{
    // A second call replaces the shown form and its list of disabled windows instead of stacking
    // them.
    hideProgress();
    fForm = new TProgressForm();
    // Closing the form then only hides it; it is deleted solely in hideProgress, which leaves the
    // QPointer null.
    fForm->setAttribute(Qt::WA_DeleteOnClose, false);
    fForm->setWindowTitle(caption.isEmpty() ? QStringLiteral("Please Wait ...") : caption);
    fForm->setCancel(fCancel);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = fForm->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        fForm->move(frame.topLeft());
    }
    fForm->show();
    // Windows already disabled are not recorded, so hiding does not enable them.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != fForm && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            fDisabledWindows.append(window);
        }
    }
}

void WindowProgressSink::updateProgress(const QString &text, int position)
{
    if (!fForm) {
        return;
    }
    fForm->TaskLabel->setText(text);
    // A negative position, such as -1, changes only the text and leaves the bar where it was.
    if (position >= 0) {
        fForm->ProgressBar->setValue(position);
    }
}

void WindowProgressSink::hideProgress()
{
    // The QPointer skips windows that were deleted while the progress was shown.
    for (const QPointer<QWidget> &window : std::as_const(fDisabledWindows)) {
        if (window) {
            window->setEnabled(true);
        }
    }
    fDisabledWindows.clear();
    if (fForm) {
        fForm->hide();
        // Deleting nulls fForm, so window() returns nullptr and updateProgress does nothing until
        // the next showProgress.
        delete fForm;
    }
}

void WindowProgressSink::setCancel(const std::function<void()> &cancel)
{
    // The callback is kept so that a form created later by showProgress gets it too.
    fCancel = cancel;
    if (fForm) {
        fForm->setCancel(fCancel);
    }
}

void WindowProgressSink::processEvents()
{
    // The wait that shows the window runs the event loop, which paints it.
}

} // namespace orvane
