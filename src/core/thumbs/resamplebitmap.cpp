// Scaling a picture to an exact size, for thumbnails and for the viewer.
#include "core/thumbs/resamplebitmap.h"

namespace orvane {

void ResampleBitmap(int newWidth, int newHeight, QImage &bitmap, int mode)
{
    if (newWidth <= 0 || newHeight <= 0 || bitmap.isNull()) {
        return;
    }
    // Both modes average whole source areas when they shrink (Qt's smooth scaling): sampling the
    // nearest pixel aliases fine detail into moire and jagged edges, and next to the scaled JPEG
    // decode before it the averaging costs little. Enlarging interpolates bilinearly.
    Q_UNUSED(mode);
    bitmap = bitmap.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace orvane
