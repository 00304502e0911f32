// Scaling a picture to an exact size, for thumbnails (fast mode) and the viewer (quality mode).
#pragma once

#include <QImage>

namespace orvane {

// Any value other than rmQuality behaves as rmFast. Both modes average when they shrink: the
// scaled JPEG decode before them leaves little to do, and sampling would alias fine detail.
enum TResampleMode { rmFast = 0, rmQuality = 1 };

// Replaces the picture by the whole old picture scaled to exactly newWidth x newHeight.
// A non-positive size or a null picture leaves the bitmap as it is.
void ResampleBitmap(int newWidth, int newHeight, QImage &bitmap, int mode);

} // namespace orvane
