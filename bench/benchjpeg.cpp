// Small photos for benchmarks.
#include "benchjpeg.h"

#include <turbojpeg.h>

#include <QFile>

#include <vector>

namespace orvane::bench {

bool WriteSmallJpeg(const QString &path, int seed)
{
    constexpr int kSize = 64;
    // Three bytes per RGB pixel: 64 x 64 x 3 = 12288 bytes.
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Seed 1 gives bytes 13, 20, 27 and so on; each seed step shifts every byte by 13, modulo
        // 256.
        pixels[i] = static_cast<unsigned char>((i * 7 + std::size_t(seed) * 13) & 0xFF);
    }
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    // A null handle skips the compression; pitch 0 means rows of width times 3 bytes.
    bool ok = handle
              && tjCompress2(handle, pixels.data(), kSize, 0, kSize, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, 0) == 0;
    if (ok) {
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly)
             && file.write(reinterpret_cast<const char *>(jpeg), qint64(size)) == qint64(size);
    }
    tjFree(jpeg);
    if (handle) {
        tjDestroy(handle);
    }
    return ok;
}

} // namespace orvane::bench
