/*
 * Gives a window a fixed size, centred on its screen's work area, when it leaves the maximized or
 * full-screen state for the normal one. The geometry is set at once and again from a queued call,
 * so that it lands after any geometry the window manager applies.
 */
#include "ui/main/windowrestore.h"

#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace orvane {

namespace {

constexpr Qt::WindowStates Large = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

QRect CentredRect(const QRect &available, const QSize &size)
{
    // Each side is clamped separately: for example, 2000x900 in a 1920x1040 area becomes 1920x900,
    // centred.
    QRect rect(QPoint(0, 0), size.boundedTo(available.size()));
    rect.moveCenter(available.center());
    return rect;
}

void RestoreCentredAfterMaximized(QWidget *window, const QEvent *event, const QSize &size)
{
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const auto *change = static_cast<const QWindowStateChangeEvent *>(event);
    // Only a change from maximized or full screen straight to normal counts; for example,
    // maximized to minimized is left alone.
    if (!(change->oldState() & Large) || (window->windowState() & (Large | Qt::WindowMinimized))) {
        return;
    }
    auto place = [window, size] {
        if (const QScreen *screen = window->screen()) {
            window->setGeometry(CentredRect(screen->availableGeometry(), size));
        }
    };
    place();
    // A window manager applies its own remembered geometry after announcing the state; ours comes last.
    QPointer<QWidget> guarded(window);
    QMetaObject::invokeMethod(
        window,
        [guarded, place] {
            if (guarded && !(guarded->windowState() & (Large | Qt::WindowMinimized))) {
                place();
            }
        },
        Qt::QueuedConnection);
}

} // namespace orvane
