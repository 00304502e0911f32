// Cold thumbnail building measured side by side with three references on the same photos and the
// same parallelism: a decode-only run of our own TurboJPEG code at the same scale (the floor),
// `vipsthumbnail -s 200` and `djpeg -scale 1/8`.
//
// bench_thumbs [--photos N] [--rounds R] [--dir FOLDER]
// Makes its own corpus of photo-like 4000 x 3000 JPEGs (smooth gradients, noise and fine detail)
// in FOLDER (default: a fresh temporary folder, removed afterwards).
#include "core/model/fileinfo.h"
#include "core/thumbs/jpegdecode.h"
#include "core/thumbs/thumbsbatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace orvane;

namespace {

// Generates a corpus of synthetic 4000 x 3000 JPEGs, then times several ways of turning them into
// kBox-sized thumbnails, at one worker and at the machine's ideal thread count. It prints photos
// per second, CPU milliseconds per photo and ratios against fixed goals. Each contender is a
// Runner whose run callback takes a worker count and returns wall seconds, or a negative value
// when its program is not found. main calls the contenders interleaved over rounds and keeps the
// minimum of each. Thread-based contenders split the file list with share and are timed by
// timeLanes, and external tools go through runProgram; before any timing, writeBeforeAfter
// compares two thumbnails of a zone plate against an exact area average.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kBox = 200;

// A photo-like picture: a sky-to-ground gradient, soft blobs of colour, fine texture in places and
// sensor noise everywhere, so that the file has the size and entropy of a camera photo.
bool writePhoto(const QString &path, int seed)
{
    // Interleaved RGB at 3 bytes per pixel: 4000 * 3000 * 3 = 36,000,000 bytes, with the size
    // computed in std::size_t.
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 3);
    // The seed + 1 keeps photo 0 from getting a zero state, which the shifts and xors below would
    // keep at zero, so it would have no noise.
    quint32 state = 0x9E3779B9u * quint32(seed + 1);
    // Each photo gets its own blob centre; for example, seed 7 gives cx = 1000 + 400 * 2 = 1800
    // and cy = 900 + 300 * 1 = 1200.
    const double cx = 1000 + 400 * (seed % 5);
    const double cy = 900 + 300 * (seed % 3);
    for (int y = 0; y < kHeight; ++y) {
        const double v = double(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double u = double(x) / kWidth;
            // Three shift-xor steps advance the state once per pixel, and state % 25 - 12 gives
            // noise from -12 to +12.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 25) - 12;
            // d is the distance from the blob centre in units of 900 pixels, so the blob adds 90
            // at the centre and 90 * e^-1, about 33, at 900 pixels.
            const double d = std::hypot(x - cx, y - cy) / 900.0;
            const double blob = std::exp(-d * d) * 90;
            // Fine detail (foliage, fabric) in the lower half only.
            const double detail = y > kHeight / 2 ? 35 * std::sin(x * 0.9 + seed) * std::sin(y * 0.7) : 0;
            // Row-major offset of this pixel's three bytes.
            unsigned char *p = &pixels[(std::size_t(y) * kWidth + x) * 3];
            // Every channel is clamped to 0..255 before narrowing, because converting an
            // out-of-range double to unsigned char is undefined behaviour.
            p[0] = static_cast<unsigned char>(std::clamp(60 + 120 * v + blob + detail + noise, 0.0, 255.0));
            p[1] = static_cast<unsigned char>(std::clamp(90 + 80 * u + 40 * v + detail * 0.8 + noise, 0.0, 255.0));
            p[2] = static_cast<unsigned char>(std::clamp(200 - 150 * v + blob * 0.3 - detail + noise, 0.0, 255.0));
        }
    }
    // Compression uses 4:2:0 chroma subsampling at quality 92; a pitch of 0 tells TurboJPEG that
    // the rows are tightly packed.
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    // The && stops at a null handle, so tjCompress2 never gets one.
    const bool ok =
        handle
        && tjCompress2(handle, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 92, 0) == 0;
    // Stays false when compression fails, so the caller sees the same failure as it would for a
    // failed write.
    bool written = false;
    if (ok) {
        QFile file(path);
        written = file.open(QIODevice::WriteOnly)
                  && file.write(reinterpret_cast<const char *>(jpeg), qint64(size)) == qint64(size);
    }
    // The output buffer is released whether or not the file was written.
    tjFree(jpeg);
    // The handle is destroyed only when tjInitCompress returned one.
    if (handle) {
        tjDestroy(handle);
    }
    return written;
}

// Runs work(lane) on `lanes` threads and returns the wall-clock seconds until all are done.
double timeLanes(int lanes, const std::function<void(int)> &work)
{
    // The timer starts before any thread is spawned, so thread creation and joining count in the
    // result.
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        // Each thread gets a copy of the callable and its own lane index.
        threads.emplace_back(work, lane);
    }
    // Every lane is joined before the clock is read, so the figure is the time of the slowest
    // lane.
    for (std::thread &t : threads) {
        t.join();
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Round-robin split: with 10 files and 3 lanes, lane 0 gets 0, 3, 6, 9, lane 1 gets 1, 4, 7 and
// lane 2 gets 2, 5, 8. A lane numbered at or past the file count gets an empty list.
QStringList share(const QStringList &files, int lane, int lanes)
{
    QStringList mine;
    for (qsizetype k = lane; k < files.size(); k += lanes) {
        mine.append(files.at(k));
    }
    return mine;
}

// An empty env leaves the child with the inherited environment. Returns true only for a normal
// exit with code 0, so a crash or a program that cannot start counts as failure.
bool runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess process;
    if (!env.isEmpty()) {
        process.setProcessEnvironment(env);
    }
    // The tool's error output reaches the console, while its standard output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // -1 waits with no timeout, so a hung tool stalls the whole benchmark.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Pairs a printed label with a callback taking a worker count.
struct Runner
{
    const char *name;
    std::function<double(int workers)> run; // seconds, or a negative value when unavailable
};

// User and system CPU seconds of this process and of its reaped children so far. Wall-clock
// figures suffer when other work shares the machine; CPU per photo does not.
double cpuSeconds()
{
    double total = 0;
    // RUSAGE_CHILDREN counts only children that have been waited for; runProgram waits for each
    // process, so the time of vipsthumbnail and djpeg is included.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        // Seconds and microseconds are summed separately and then combined.
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// Returns the first three space-separated fields of /proc/loadavg, or "unknown" when that file
// cannot be read.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("unknown");
}

// A zone plate: rings that get finer towards the corners, well past what a thumbnail can hold.
// Scaling that samples instead of averaging shows it at once as false rings (moire).
bool writeZonePlate(const QString &path, int width, int height)
{
    // One RGB byte triple per pixel, as in writePhoto.
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    // Half the diagonal; for 2400 x 1800 that is hypot(1200, 900) = 1500.
    const double radius = std::hypot(width / 2.0, height / 2.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0;
            const double dy = y - height / 2.0;
            // Local frequency grows linearly with the radius, to 0.15 cycles per pixel in the
            // corners: about three times what a 200-pixel thumbnail can hold, which it must show
            // as even grey rather than as false rings.
            const double value = 128 + 127 * std::cos(M_PI * 0.15 * (dx * dx + dy * dy) / radius);
            unsigned char *p = &pixels[(std::size_t(y) * width + x) * 3];
            // All three channels are equal, so the picture is grey.
            p[0] = p[1] = p[2] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    // Uses 4:4:4 at quality 95, unlike the photos, so that compression keeps the finest rings.
    const bool ok =
        handle && tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0) == 0;
    // The short-circuit means the file is opened only when compression succeeded.
    QFile file(path);
    const bool written = ok && file.open(QIODevice::WriteOnly)
                         && file.write(reinterpret_cast<const char *>(jpeg), qint64(size)) == qint64(size);
    tjFree(jpeg);
    if (handle) {
        tjDestroy(handle);
    }
    return written;
}

// Compares grey levels pixel by pixel over the size of a, so b must be at least that large;
// callers pass images scaled to the same size.
double rmsDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const double d = qGray(x.pixel(col, row)) - qGray(y.pixel(col, row));
            sum += d * d;
        }
    }
    // Result is 0 for identical images and at most 255.
    return std::sqrt(sum / (double(x.width()) * x.height()));
}

// Saves the thumbnail of a detailed picture as nearest-pixel sampling made it before and as it is
// made now, each beside an enlarged copy, and says how far each lies from the exact area average.
void writeBeforeAfter(const QString &outFolder, const QString &scratch)
{
    QDir().mkpath(outFolder);
    const QString source = scratch + QStringLiteral("/zoneplate.jpg");
    const QString bmp = scratch + QStringLiteral("/zoneplate.bmp");
    // Either failure prints a message and leaves no images behind.
    if (!writeZonePlate(source, 2400, 1800) || !MakeThumbnail(source, bmp, kBox, kBox)) {
        std::fprintf(stderr, "cannot make the before/after pair\n");
        return;
    }
    const QImage after(bmp, "BMP");
    // Before mimics nearest-pixel sampling: the scaled decode is resized with FastTransformation
    // to the new thumbnail's size.
    const QImage decoded = DecodeJpegScaled(source, kBox, kBox);
    const QImage before = decoded.scaled(after.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Asks for a box far larger than the 2400 x 1800 picture, then smooth-scales to the thumbnail
    // size to form the reference.
    const QImage exact =
        DecodeJpegScaled(source, 100000, 100000).scaled(after.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto save = [&](const QImage &image, const QString &name) {
        // Sheet layout: the image at its own size, an 8-pixel gap, then a 3x copy, so the width is
        // w + 8 + 3w and the height is 3h.
        QImage sheet(image.width() * 4 + 8, image.height() * 3, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.drawImage(0, 0, image);
        // Drawing into a target rectangle three times as large enlarges the image.
        painter.drawImage(QRect(image.width() + 8, 0, image.width() * 3, image.height() * 3), image);
        // Painting is ended before the save so that the sheet is complete.
        painter.end();
        sheet.save(outFolder + QLatin1Char('/') + name, "PNG");
    };
    save(before, QStringLiteral("thumb-before-nearest.png"));
    save(after, QStringLiteral("thumb-after-smooth.png"));
    std::printf("Before/after thumbnails of a zone plate (each with a 3x enlargement) in %s\n", qPrintable(outFolder));
    std::printf("  RMS grey difference from the exact area average: before (nearest pixel) %.1f, now %.1f\n",
                rmsDifference(before, exact), rmsDifference(after, exact));
}

} // namespace

int main(int argc, char **argv)
{
    // A user-set platform is kept; otherwise offscreen lets the benchmark run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    int photos = 24;
    int rounds = 3;
    QString folder;
    QString outFolder = QDir::currentPath() + QStringLiteral("/bench-output");
    const QStringList args = app.arguments();
    // The i + 1 < size bound means every flag has a value to read; a flag given last with no value
    // is ignored. A non-numeric count converts to 0 and qMax raises it to 1.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--photos")) {
            photos = qMax(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--rounds")) {
            rounds = qMax(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--dir")) {
            folder = args[++i];
        } else if (args[i] == QLatin1String("--out")) {
            outFolder = args[++i];
        }
    }
    // The temporary folder and everything in it, including the default corpus and the caches, is
    // removed when main returns. A folder given with --dir lies outside it and is kept.
    QTemporaryDir scratch;
    if (folder.isEmpty()) {
        folder = scratch.path() + QStringLiteral("/corpus");
    }
    QDir().mkpath(folder);

    std::printf("Making %d photo-like %d x %d JPEGs in %s ...\n", photos, kWidth, kHeight, qPrintable(folder));
    QStringList files;
    qint64 bytes = 0;
    for (int i = 0; i < photos; ++i) {
        // Names are zero-padded to four digits: P0000.jpg, P0001.jpg and so on.
        const QString path = QStringLiteral("%1/P%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        // An existing file is reused, so a second run on the same --dir skips generation.
        if (!QFile::exists(path) && !writePhoto(path, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bytes += QFileInfo(path).size();
        files.append(path);
    }
    std::printf("Corpus: %d photos, %.1f MB each on average\n", photos, double(bytes) / photos / 1e6);

    // The before/after sheets are made before timing, so their cost stays out of the rounds.
    writeBeforeAfter(outFolder, scratch.path());

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("vipsthumbnail is not installed: its goal cannot be measured\n");
    }
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    // Incremented on every call, so each timed run of ours starts from an empty cache folder.
    int cacheRun = 0;

    const std::vector<Runner> runners = {
        {"ours: cold thumbnails",
         [&](int workers) {
             // records owns the TFileInfo objects; list holds raw pointers into them, which stay
             // valid until the lambda returns.
             std::vector<std::unique_ptr<TFileInfo>> records;
             QList<TFileInfo *> list;
             for (const QString &f : files) {
                 records.push_back(std::make_unique<TFileInfo>(f));
                 list.append(records.back().get());
             }
             // A cache folder that has never seen these photos.
             const QString cache = scratch.path() + QStringLiteral("/cache%1/T200_200/").arg(++cacheRun);
             QElapsedTimer timer;
             timer.start();
             TThumbsBatch batch(list, false, cache, kBox, kBox, workers);
             batch.Start();
             // Waits with no limit; the timing covers construction, start and the wait.
             batch.WaitForFinished(-1);
             const double seconds = double(timer.nsecsElapsed()) / 1e9;
             // A shortfall is only reported, and its time is still returned.
             if (batch.MadeCount() != files.size()) {
                 std::fprintf(stderr, "only %d of %lld thumbnails made\n", batch.MadeCount(), qlonglong(files.size()));
             }
             // The cache is deleted outside the timed span, so disk use does not grow over the
             // rounds.
             QDir(scratch.path() + QStringLiteral("/cache%1").arg(cacheRun)).removeRecursively();
             return seconds;
         }},
        {"floor: decode only, same scale",
         [&](int workers) {
             return timeLanes(workers, [&](int lane) {
                 for (const QString &f : share(files, lane, workers)) {
                     if (DecodeJpegScaled(f, kBox, kBox).isNull()) {
                         std::fprintf(stderr, "decode failed: %s\n", qPrintable(f));
                     }
                 }
             });
         }},
        {"vipsthumbnail -s 200",
         [&](int workers) {
             // The -1.0 literal makes this return a double, matching the timeLanes return below,
             // so the lambda's return type is deduced consistently.
             if (vips.isEmpty()) {
                 return -1.0;
             }
             const QString out = scratch.path() + QStringLiteral("/vips");
             QDir().mkpath(out);
             // One single-threaded vips process per lane: the same parallelism as our builders.
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
             // Each lane runs one vips process over all of its files, limited to one thread.
             env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
             const double seconds = timeLanes(workers, [&](int lane) {
                 QStringList arguments{QStringLiteral("-s"), QStringLiteral("200"), QStringLiteral("-o"),
                                       out + QStringLiteral("/%s_tn.jpg")};
                 arguments += share(files, lane, workers);
                 if (!runProgram(vips, arguments, env)) {
                     std::fprintf(stderr, "vipsthumbnail failed\n");
                 }
             });
             // Output is removed after timing.
             QDir(out).removeRecursively();
             return seconds;
         }},
        {"djpeg -scale 1/8",
         [&](int workers) {
             if (djpeg.isEmpty()) {
                 return -1.0;
             }
             // One djpeg process runs per photo, so process start-up is paid once per file, and
             // the BMP output goes to /dev/null.
             return timeLanes(workers, [&](int lane) {
                 for (const QString &f : share(files, lane, workers)) {
                     if (!runProgram(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-bmp"),
                                             QStringLiteral("-outfile"), QStringLiteral("/dev/null"), f})) {
                         std::fprintf(stderr, "djpeg failed: %s\n", qPrintable(f));
                     }
                 }
             });
         }},
    };

    const int all = qMax(1, QThread::idealThreadCount());
    // A one-processor machine gets a single column instead of two identical ones.
    const std::vector<int> workerCounts = all > 1 ? std::vector<int>{1, all} : std::vector<int>{1};
    // best[runner][workers index]: the fastest of the rounds, the runs interleaved so that load
    // from elsewhere on the machine hits every contender alike.
    std::vector<std::vector<double>> best(runners.size(), std::vector<double>(workerCounts.size(), 1e300));
    std::vector<std::vector<double>> bestCpu = best;
    const QString loadBefore = loadAverage();
    // One untimed floor run at full width, so the first timed contender does not pay for cold
    // reads alone.
    runners[1].run(all); // warm the page cache and load the library
    // Loop order is round, then worker count, then runner, so every contender runs once before any
    // runs again.
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t w = 0; w < workerCounts.size(); ++w) {
            for (std::size_t r = 0; r < runners.size(); ++r) {
                const double cpuBefore = cpuSeconds();
                const double seconds = runners[r].run(workerCounts[w]);
                const double cpu = cpuSeconds() - cpuBefore;
                // A negative time marks the runner as unavailable and is stored as -1 rather than
                // folded into the minimum.
                best[r][w] = seconds < 0 ? -1 : std::min(best[r][w], seconds);
                // The minimum is taken on its own, so the best CPU figure may come from a
                // different round than the best wall time.
                bestCpu[r][w] = seconds < 0 ? -1 : std::min(bestCpu[r][w], cpu);
            }
        }
    }

    std::printf("\nCold thumbnail building, %d photos, box %d x %d, best of %d rounds (photos/s wall clock)\n", photos,
                kBox, kBox, rounds);
    std::printf("Load average of the machine before / after: %s / %s on %d logical processors\n",
                qPrintable(loadBefore), qPrintable(loadAverage()), all);
    std::printf("%-34s", "");
    for (int workers : workerCounts) {
        std::printf("%14s", qPrintable(QStringLiteral("%1 worker%2").arg(workers).arg(workers > 1 ? "s" : "")));
    }
    std::printf("\n");
    // Photos per second, for example 24 photos in 2.0 s gives 12.0; gives 0 when unavailable.
    auto rate = [&](std::size_t r, std::size_t w) { return best[r][w] > 0 ? photos / best[r][w] : 0.0; };
    for (std::size_t r = 0; r < runners.size(); ++r) {
        std::printf("%-34s", runners[r].name);
        for (std::size_t w = 0; w < workerCounts.size(); ++w) {
            if (best[r][w] < 0) {
                std::printf("%14s", "not installed");
            } else {
                std::printf("%14.1f", rate(r, w));
            }
        }
        std::printf("\n");
    }
    std::printf("\nCPU milliseconds per photo (not disturbed by other load on the machine)\n");
    for (std::size_t r = 0; r < runners.size(); ++r) {
        std::printf("%-34s", runners[r].name);
        for (std::size_t w = 0; w < workerCounts.size(); ++w) {
            if (bestCpu[r][w] < 0) {
                std::printf("%14s", "-");
            } else {
                std::printf("%14.1f", bestCpu[r][w] * 1000 / photos);
            }
        }
        std::printf("\n");
    }
    std::printf("\nRatios of wall-clock throughput, ours divided by the reference (goals in brackets)\n");
    // Indexed by runner: 0.90 against the floor and 1.25 against vipsthumbnail; 0 means no goal
    // for that row.
    const double goals[] = {0, 0.90, 1.25, 0};
    // Starts at 1 because runner 0 is ours and is the numerator.
    for (std::size_t r = 1; r < runners.size(); ++r) {
        std::printf("%-34s", qPrintable(QStringLiteral("vs %1").arg(QString::fromLatin1(runners[r].name))));
        QString verdict;
        for (std::size_t w = 0; w < workerCounts.size(); ++w) {
            if (rate(r, w) > 0) {
                // For example, ours at 30 photos/s against vipsthumbnail at 20 gives 1.50x, which
                // meets 1.25.
                const double ratio = rate(0, w) / rate(r, w);
                std::printf("%13.2fx", ratio);
                // Once any worker count misses, "not met" stays, because "met" is set only while
                // the verdict is empty.
                if (goals[r] > 0 && ratio < goals[r]) {
                    verdict = QStringLiteral("not met");
                } else if (goals[r] > 0 && verdict.isEmpty()) {
                    verdict = QStringLiteral("met");
                }
            } else {
                std::printf("%14s", "-");
                if (goals[r] > 0) {
                    verdict = QStringLiteral("not measured (not installed)");
                }
            }
        }
        if (goals[r] > 0) {
            std::printf("  [>= %.2f at every worker count] %s", goals[r], qPrintable(verdict));
        }
        std::printf("\n");
    }
    if (workerCounts.size() > 1) {
        // Index 1 is the all-workers column, so this is the scaling of ours from one worker to all
        // of them.
        std::printf("%-34s%14s%13.2fx  [>= 1.85 on 2 cores]\n", "ours: all workers vs one", "",
                    rate(0, 1) / rate(0, 0));
        std::printf("%-34s%14s%13.2fx\n", "floor: all workers vs one", "", rate(1, 1) / rate(1, 0));
    }
    // The same goals on CPU per photo, which other load on the machine leaves alone: on a shared
    // machine the wall-clock figures above say more about the neighbours than about us.
    std::printf("\nRatios of CPU per photo, reference divided by ours (higher is better for ours; same goals)\n");
    for (std::size_t r = 1; r < runners.size(); ++r) {
        std::printf("%-34s", qPrintable(QStringLiteral("vs %1").arg(QString::fromLatin1(runners[r].name))));
        QString verdict;
        for (std::size_t w = 0; w < workerCounts.size(); ++w) {
            // Both CPU figures must be positive, which excludes unavailable runners and avoids
            // dividing by zero.
            if (bestCpu[r][w] > 0 && bestCpu[0][w] > 0) {
                // Reversed against the wall-clock ratio so that higher still favours ours; for
                // example, 80 ms for the reference and 50 ms for ours gives 1.60.
                const double ratio = bestCpu[r][w] / bestCpu[0][w];
                std::printf("%13.2fx", ratio);
                if (goals[r] > 0 && ratio < goals[r]) {
                    verdict = QStringLiteral("not met");
                } else if (goals[r] > 0 && verdict.isEmpty()) {
                    verdict = QStringLiteral("met");
                }
            } else {
                std::printf("%14s", "-");
                if (goals[r] > 0) {
                    verdict = QStringLiteral("not measured (not installed)");
                }
            }
        }
        if (goals[r] > 0) {
            std::printf("  [>= %.2f at every worker count] %s", goals[r], qPrintable(verdict));
        }
        std::printf("\n");
    }
    return 0;
}
