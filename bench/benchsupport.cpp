// What the benchmarks share: small photos, CPU time and their command-line counts.
#include "benchsupport.h"

#include <turbojpeg.h>

#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace orvane::bench {

QByteArray SmallJpeg(int width, int height, int seed)
{
    // Multiplied as size_t, not int.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>((i * 7 + std::size_t(seed) * 13) & 0xFF);
    }
    tjhandle handle = tjInitCompress();
    // No compressor gives an empty array, which WriteSmallJpeg treats as failure.
    if (!handle) {
        return {};
    }
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    if (tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, 0) == 0) {
        bytes = QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

bool WriteSmallJpeg(const QString &path, int seed)
{
    const QByteArray bytes = SmallJpeg(64, 64, seed);
    QFile file(path);
    // An empty JPEG fails before the file is opened, so no file is created.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are summed apart: 1 s 600000 µs plus 0 s 500000 µs gives 1 + 1.1 =
    // 2.1.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int IntArgument(const QStringList &arguments, QLatin1String name, int fallback, int least)
{
    // Index 0 is the program name. The first match wins, a name given last has no value and falls
    // back, and a word that is not a number reads as 0 before least applies.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == name) {
            return std::max(least, arguments.at(i + 1).toInt());
        }
    }
    return fallback;
}

} // namespace orvane::bench
