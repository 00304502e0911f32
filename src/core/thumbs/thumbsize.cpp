// The thumbnail sizes the program offers.
#include "core/thumbs/thumbsize.h"

#include <QGuiApplication>

#include <algorithm>

#include <cmath>

namespace orvane {

QString TThumbSize::Description() const
{
    return QString::asprintf("%d x %d", fWidth, fHeight);
}

const QList<TThumbSize> &ThumbSizes()
{
    static const QList<TThumbSize> sizes = [] {
        QList<TThumbSize> list;
        for (int k = 1; k <= 16; ++k) {
            list.append(TThumbSize(k * 50, k * 50));
        }
        return list;
    }();
    return sizes;
}

qreal ThumbPixelRatio()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app ? std::max<qreal>(1, app->devicePixelRatio()) : 1;
}

QSize ThumbPixelBox(int width, int height, qreal ratio)
{
    // The tolerance keeps 1.1 x 200 at 220 rather than 221.
    const auto scaled = [ratio](int side) { return std::max(1, int(std::ceil(side * ratio - 1e-6))); };
    return QSize(scaled(width), scaled(height));
}

QPointF CentredPicturePosition(const QRect &box, QSize pixelSize, qreal ratio)
{
    // In device pixels: the box's edge (snapped to the pixel grid at fractional ratios) plus the
    // truncated half of what the picture leaves free.
    const auto place = [ratio](int start, int logical, int pixels) {
        return (std::round(start * ratio) + std::trunc((logical * ratio - pixels) / 2)) / ratio;
    };
    return QPointF(place(box.left(), box.width(), pixelSize.width()),
                   place(box.top(), box.height(), pixelSize.height()));
}

} // namespace orvane
