// Small photos for benchmarks, made through TurboJPEG.
#pragma once

#include <QString>

namespace orvane::bench {

// Writes a 64 x 64 JPEG whose pixels depend on seed, so that no two photos are alike.
bool WriteSmallJpeg(const QString &path, int seed);

} // namespace orvane::bench
