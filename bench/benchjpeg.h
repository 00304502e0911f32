// Small photos and CPU time for benchmarks.
#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::bench {

// A width x height JPEG whose pixels depend on seed, so that photos of different seeds differ.
QByteArray SmallJpeg(int width = 64, int height = 64, int seed = 0);
// Writes a 64 x 64 SmallJpeg of that seed; false when it could not be written.
bool WriteSmallJpeg(const QString &path, int seed);
// User and system CPU seconds of this process so far.
double CpuSeconds();

} // namespace orvane::bench
