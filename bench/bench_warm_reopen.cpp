// Re-opening a folder whose thumbnails and keywords are all cached, at 2,500, 5,000 and 10,000
// photos: the wall time from the folder name to a filled photo set with keywords
// (LoadJpgFilesFromFolder, with ExifTool out of reach so that any photo it would have to read
// shows), against the same re-open reading every photo's keywords through ExifTool, measured side
// by side. Also the CPU time of listing, sorting and the thumbnail look-up alone against a plain
// listing of the same files.
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordreader.h"
#include "core/model/fileset.h"
#include "core/platform/datafolder.h"
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbcache.h"

#include "benchsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvane;
using orvane::bench::CpuSeconds;
using orvane::bench::IntArgument;
using orvane::bench::SmallJpeg;

namespace {

const QStringList kKeywords{QStringLiteral("Beach"), QStringLiteral("Holiday 2023"), QStringLiteral("Smith, John")};

// The small JPEG with the keywords written by ExifTool.
QByteArray TaggedJpeg(const QString &scratch)
{
    const QString path = scratch + QStringLiteral("/tagged.jpg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SmallJpeg(48, 32)) < 0) {
        std::exit(1);
    }
    file.close();
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
    for (const QString &keyword : kKeywords) {
        arguments << QStringLiteral("-IPTC:Keywords=") + keyword;
    }
    QProcess exiftool;
    exiftool.start(ExifToolPath(), arguments << path);
    if (!exiftool.waitForFinished(60000) || exiftool.exitCode() != 0) {
        std::fprintf(stderr, "cannot tag the corpus photo with %s\n", qPrintable(ExifToolPath()));
        std::exit(1);
    }
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

double WallSeconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Every photo read, with exactly the corpus keywords.
void CheckKeywords(const TFileSet &set, int count, const char *what)
{
    int good = 0;
    for (int i = 0; i < set.CountAll(); ++i) {
        const TFileInfo *photo = set.FilesAll(i);
        good += photo->KeywordsRead && photo->KeywordList.Strings() == kKeywords ? 1 : 0;
    }
    if (set.CountAll() != count || good != count) {
        std::fprintf(stderr, "%s: %d of %d photos have their keywords\n", what, good, count);
        std::exit(1);
    }
}

// Photos in 50 subfolders, as a camera import would leave them.
QString MakeFolder(const QString &root, int count, const QByteArray &jpeg)
{
    const QString folder = root + QStringLiteral("/photos%1").arg(count);
    for (int i = 0; i < count; ++i) {
        const QString sub = folder + QStringLiteral("/day%1").arg(i % 50, 2, 10, QLatin1Char('0'));
        if (i < 50) {
            QDir().mkpath(sub);
        }
        QFile file(sub + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
            std::fprintf(stderr, "cannot write the corpus\n");
            std::exit(1);
        }
    }
    return folder;
}

struct Timing
{
    double reopen = 0;
    double listing = 0;
};

Timing Measure(const QString &folder, int rounds)
{
    Timing best{1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        double start = CpuSeconds();
        TFileSet set;
        QList<TFileInfo *> records;
        for (const QString &path : ListJpgFiles(folder)) {
            records.append(set.Add(path));
        }
        const ThumbnailBuildResult result = BuildThumbnails(records, false);
        const double reopen = CpuSeconds() - start;
        if (result.made != 0 || result.found != records.size()) {
            std::fprintf(stderr, "warm re-open made %d thumbnails; the cache was not warm\n", result.made);
            std::exit(1);
        }

        start = CpuSeconds();
        int files = 0;
        QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        const double listing = CpuSeconds() - start;
        best.reopen = std::min(best.reopen, reopen);
        best.listing = std::min(best.listing, listing);
        if (files != records.size()) {
            std::fprintf(stderr, "listing mismatch\n");
            std::exit(1);
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int largest = IntArgument(args, QLatin1String("--photos"), 10000, 100);
    const int rounds = IntArgument(args, QLatin1String("--rounds"), 3, 1);
    if (!InitExifToolPath()) {
        std::fprintf(stderr, "exiftool is not installed\n");
        return 1;
    }
    const QString exifTool = ExifToolPath();

    QTemporaryDir root;
    SetDataFolder(root.path() + QLatin1Char('/'));
    Settings().setUseWinTmpFolder(false);
    // Small thumbnails keep the corpus on disk small; the look-up cost does not depend on their size.
    Settings().setBMP_WIDTH(50);
    Settings().setBMP_HEIGHT(50);

    const QByteArray jpeg = TaggedJpeg(root.path());
    const int sizes[] = {largest / 4, largest / 2, largest};
    struct Row
    {
        int count;
        double warm;
        double exifTool;
        Timing cpu;
    };
    std::vector<Row> rows;
    for (int count : sizes) {
        const QString folder = MakeFolder(root.path(), count, jpeg);
        // Photos changed within the last seconds before a read are not cached (a change within the
        // same clock tick would not show); a folder that is opened again is older than that.
        QThread::msleep(2500);
        // A cache of its own per folder size, so each row shows the cost of one folder alone.
        Settings().setFolderThumbsRootPlace(root.path() + QStringLiteral("/cache%1").arg(count));
        CreateCacheFolders();
        {
            TFileSet cold;
            QList<TFileInfo *> records;
            for (const QString &path : ListJpgFiles(folder)) {
                records.append(cold.Add(path));
            }
            BuildThumbnails(records, false);
        }

        // Reference: the same re-open with every photo read through ExifTool (which also fills the
        // keyword cache).
        TFileSet viaExifTool;
        const double exifToolSeconds = WallSeconds([&]() {
            QList<TFileInfo *> records;
            for (const QString &path : ListJpgFiles(folder)) {
                records.append(viaExifTool.Add(path));
            }
            BuildThumbnails(records, false);
            PopulateKeywords(viaExifTool, true);
            viaExifTool.ClearFilter();
        });
        CheckKeywords(viaExifTool, count, "read through ExifTool");

        // Ours: ExifTool out of reach, so a photo that was not taken from the cache would show.
        SetExifToolPath(root.path() + QStringLiteral("/no-exiftool"));
        double warm = 1e9;
        for (int r = 0; r < rounds; ++r) {
            TFileSet set;
            warm = std::min(warm, WallSeconds([&]() { LoadJpgFilesFromFolder(set, folder, false); }));
            CheckKeywords(set, count, "re-open from the cache");
        }
        SetExifToolPath(exifTool);
        rows.push_back({count, warm, exifToolSeconds, Measure(folder, rounds)});
    }

    std::printf("warm re-open of a folder to a filled photo set with keywords (wall seconds, best of %d)\n", rounds);
    std::printf("%8s %10s %12s %14s %10s\n", "photos", "re-open", "us/photo", "via ExifTool", "ratio");
    for (const Row &row : rows) {
        std::printf("%8d %10.3f %12.1f %14.3f %9.1fx\n", row.count, row.warm, row.warm / row.count * 1e6, row.exifTool,
                    row.exifTool / row.warm);
    }
    std::printf("\nthumbnail look-up without keywords (CPU seconds, best of %d)\n", rounds);
    std::printf("%8s %10s %12s %14s %10s\n", "photos", "re-open", "us/photo", "plain listing", "ratio");
    for (const Row &row : rows) {
        std::printf("%8d %10.3f %12.1f %14.3f %9.1fx\n", row.count, row.cpu.reopen, row.cpu.reopen / row.count * 1e6,
                    row.cpu.listing, row.cpu.listing > 0 ? row.cpu.reopen / row.cpu.listing : 0.0);
    }

    const Row &first = rows.front();
    const Row &last = rows.back();
    const double growth = (last.warm / last.count) / (first.warm / first.count);
    const double speedup = last.exifTool / last.warm;
    const double cpuGrowth = (last.cpu.reopen / last.count) / (first.cpu.reopen / first.count);
    const auto verdict = [](bool met) { return met ? "met" : "not met"; };
    std::printf("\ngoal: re-open of %d cached photos under 0.5 s wall: %.3f s (%.2f of the goal) - %s\n", last.count,
                last.warm, last.warm / 0.5, verdict(last.warm < 0.5));
    std::printf("goal: at least 20x faster than reading through ExifTool at %d photos: %.1fx - %s\n", last.count,
                speedup, verdict(speedup >= 20));
    std::printf("goal: linear, wall cost per photo at %d vs %d at most 1.3: %.2fx - %s\n", last.count, first.count,
                growth, verdict(growth <= 1.3));
    std::printf("goal: thumbnail look-up of %d photos under 1 s CPU: %.3f s - %s; per photo at %d vs %d: %.2fx - %s\n",
                last.count, last.cpu.reopen, verdict(last.cpu.reopen < 1.0), last.count, first.count, cpuGrowth,
                verdict(cpuGrowth <= 1.3));
    FreeSettings();
    return 0;
}
