/*
 * Checks ResampleBitmap, which resizes a QImage in place to a given width and height under a mode
 * argument. The result must have exactly the asked size in every mode tried, and an image already
 * at that size must keep its pixels. Shrinking a one-pixel checkerboard must give mid grey, and
 * non-positive sizes must leave the image as it was.
 */
#include "core/thumbs/resamplebitmap.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Builds an RGB32 image whose pixels alternate black and white, starting black at the origin, so
// its average grey is about 128; the averaging test relies on that.
QImage checkerboard(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

} // namespace

TEST(ResampleBitmap, ScalesToExactlyTheRequestedSizeInEveryMode)
{
    const struct
    {
        int mode;
        QSize to;
    } cases[] = {{rmFast, {200, 150}}, {rmQuality, {200, 150}}, {rmFast, {1, 1}},
                 {rmQuality, {1, 1}},  {rmQuality, {701, 3}},   {7, {33, 45}}};
    for (const auto &c : cases) {
        QImage image = checkerboard(500, 375);
        ResampleBitmap(c.to.width(), c.to.height(), image, c.mode);
        EXPECT_EQ(image.size(), c.to) << "mode " << c.mode;
    }
}

TEST(ResampleBitmap, OwnSizeLeavesThePictureUnchanged)
{
    for (int mode : {rmFast, rmQuality}) {
        const QImage source = checkerboard(13, 7);
        QImage image = source;
        ResampleBitmap(13, 7, image, mode);
        // The conversion makes the comparison ignore whatever pixel format the resampler leaves,
        // so only size and pixels must match.
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), source) << "mode " << mode;
    }
}

TEST(ResampleBitmap, EveryModeAveragesFineDetailInsteadOfSamplingIt)
{
    // Shrinking a fine checkerboard: averaging gives grey everywhere, sampling pure black or white.
    for (int mode : {int(rmFast), int(rmQuality), 5}) {
        QImage image = checkerboard(64, 64);
        ResampleBitmap(4, 4, image, mode);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // On a 64 to 4 shrink each output pixel covers a 16 x 16 block of equal black and
                // white, so a true average lands near 128.
                EXPECT_NEAR(qGray(image.pixel(x, y)), 128, 20) << "mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

TEST(ResampleBitmap, ImpossibleSizesLeaveTheBitmapAlone)
{
    const QImage source = checkerboard(5, 5);
    QImage image = source;
    ResampleBitmap(0, 10, image, rmQuality);
    ResampleBitmap(10, -1, image, rmFast);
    EXPECT_EQ(image, source);
}
