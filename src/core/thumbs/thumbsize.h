// The thumbnail sizes the program offers.
#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace orvane {

// One offered thumbnail size, as the options dialog lists it.
class TThumbSize
{
public:
    TThumbSize(int width, int height) : fWidth(width), fHeight(height) {}
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    // "200 x 200"
    QString Description() const;

private:
    int fWidth;
    int fHeight;
};

// The sixteen squares 50 x 50, 100 x 100, ... 800 x 800; the fourth, 200 x 200, is the default.
const QList<TThumbSize> &ThumbSizes();

// Device pixels per logical pixel that thumbnails are made for: the highest ratio of all screens,
// so a thumbnail is sharp on any of them; 1 without a graphical application. Main thread.
qreal ThumbPixelRatio();

// A logical thumbnail box in device pixels: each side times ratio, rounded up, at least 1. The
// layout keeps the logical box; the thumbnails are decoded, cached and drawn at this one.
QSize ThumbPixelBox(int width, int height, qreal ratio);

// The logical top left of a picture of pixelSize device pixels centred in a logical box, moved to
// a whole device pixel so that the picture is drawn pixel for pixel; a half pixel left over goes
// towards the top left, as the layout divides (truncating).
QPointF CentredPicturePosition(const QRect &box, QSize pixelSize, qreal ratio);

} // namespace orvane
