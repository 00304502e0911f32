// What the benchmarks share: small photos, CPU time and their command-line counts.
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace orvane::bench {

// A width x height JPEG whose pixels depend on seed, so that photos of different seeds differ.
QByteArray SmallJpeg(int width = 64, int height = 64, int seed = 0);
// Writes a 64 x 64 SmallJpeg of that seed; false when it could not be written.
bool WriteSmallJpeg(const QString &path, int seed);
// User and system CPU seconds of this process so far.
double CpuSeconds();
// The number after name among the arguments ("--photos 500"), at least least; fallback when the
// option is not given.
int IntArgument(const QStringList &arguments, QLatin1String name, int fallback, int least);

} // namespace orvane::bench
