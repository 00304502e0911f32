// The size a window takes when it leaves the maximized or full-screen state.
#pragma once

#include <QRect>
#include <QSize>

class QEvent;
class QWidget;

namespace orvane {

// size centred in available, no larger than available.
QRect CentredRect(const QRect &available, const QSize &size);

// Call from changeEvent. A window that was made screen-sized before it was maximized has nothing
// smaller to go back to (a window manager restores the geometry it had before), and its title
// bar may end up off screen; when event leaves the maximized or full-screen state for the normal
// one, the window is given size, centred on its screen's work area.
void RestoreCentredAfterMaximized(QWidget *window, const QEvent *event, const QSize &size);

} // namespace orvane
