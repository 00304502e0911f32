// Window placement by percentages of the screen.
#include "ui/widgets/placeformonscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

namespace orvane {

// The product is formed in 64 bits, so value * percent cannot overflow int. Division truncates
// toward zero, so the quotient is moved away from zero when rounding up. Example: 250 at 1 % gives
// quotient 2, remainder 50, twice 100; 2 is even, so the result is 2. 350 gives 3, which is odd,
// so the result is 4.
int PercentOfRoundedHalfEven(int value, int percent)
{
    const std::int64_t product = std::int64_t(value) * percent;
    std::int64_t quotient = product / 100;
    std::int64_t remainder = product % 100; // same sign as product
    const std::int64_t twice = 2 * std::llabs(remainder);
    if (twice > 100 || (twice == 100 && (quotient % 2) != 0)) {
        quotient += (remainder > 0) ? 1 : -1;
    }
    return int(quotient);
}

// The margins are equal on both sides: with h = 10 on a screen 1920 wide, the left edge is 192 in
// and the width is 80 %, 1536.
QRect FormPlacement(const QRect &screen, int h, int v)
{
    return QRect(screen.x() + PercentOfRoundedHalfEven(screen.width(), h),
                 screen.y() + PercentOfRoundedHalfEven(screen.height(), v),
                 PercentOfRoundedHalfEven(screen.width(), 100 - 2 * h),
                 PercentOfRoundedHalfEven(screen.height(), 100 - 2 * v));
}

void PlaceFormOnScreen(QWidget *window, int h, int v)
{
    if (window == nullptr) {
        return;
    }
    // A window with no screen yet falls back to the primary screen. With neither, the window is
    // left where it is.
    QScreen *screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect placement = FormPlacement(screen->geometry(), h, v);
    window->move(placement.topLeft());
    window->resize(placement.size());
}

} // namespace orvane
