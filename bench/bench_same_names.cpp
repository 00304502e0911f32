// Re-opening a folder whose thumbnails are all cached when every photo has the same name
// (cover.jpg in each of 10,000 album folders), against the same number of photos with distinct
// names laid out the same way, measured side by side. A cache look-up whose cost depends on how
// many photos share a name shows up as a ratio well above 1.
#include "core/model/fileinfo.h"
#include "core/thumbs/thumbsbatch.h"

#include "benchsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace orvane;
using orvane::bench::CpuSeconds;
using orvane::bench::IntArgument;
using orvane::bench::SmallJpeg;

namespace {

// One photo per album folder: cover.jpg in each, or a name of its own.
std::vector<std::unique_ptr<TFileInfo>> MakeAlbums(const QString &root, int count, const QByteArray &jpeg,
                                                   bool sameName)
{
    std::vector<std::unique_ptr<TFileInfo>> records;
    for (int i = 0; i < count; ++i) {
        const QString album = root + QStringLiteral("/album%1/").arg(i, 5, 10, QLatin1Char('0'));
        const QString name =
            sameName ? QStringLiteral("cover.jpg") : QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(album + name);
        if (!QDir().mkpath(album) || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
            std::fprintf(stderr, "cannot write the corpus\n");
            std::exit(1);
        }
        records.push_back(std::make_unique<TFileInfo>(album + name));
    }
    return records;
}

struct Timing
{
    double cpu = 1e9;
    double wall = 1e9;
};

// One load of every record; exits when it did not find (or make) what it should.
void Load(const std::vector<std::unique_ptr<TFileInfo>> &records, const QString &cache, bool expectWarm)
{
    QList<TFileInfo *> list;
    for (const auto &r : records) {
        list.append(r.get());
    }
    TThumbsBatch batch(list, false, cache, 50, 50);
    batch.Start();
    batch.WaitForFinished(-1);
    const int wanted = expectWarm ? batch.FoundCount() : batch.MadeCount();
    if (wanted != int(records.size())) {
        std::fprintf(stderr, "%s load handled %d of %d photos\n", expectWarm ? "warm" : "cold", wanted,
                     int(records.size()));
        std::exit(1);
    }
}

Timing MeasureWarm(const std::vector<std::unique_ptr<TFileInfo>> &records, const QString &cache, int rounds)
{
    Timing best;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = CpuSeconds();
        Load(records, cache, true);
        best.cpu = std::min(best.cpu, CpuSeconds() - cpu);
        best.wall = std::min(best.wall, double(wall.nsecsElapsed()) / 1e9);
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
    const int count = IntArgument(args, QLatin1String("--photos"), 10000, 100);
    const int rounds = IntArgument(args, QLatin1String("--rounds"), 3, 1);

    QTemporaryDir root;
    const QByteArray jpeg = SmallJpeg(32, 32);
    const auto same = MakeAlbums(root.path() + QStringLiteral("/same"), count, jpeg, true);
    const auto distinct = MakeAlbums(root.path() + QStringLiteral("/distinct"), count, jpeg, false);
    const QString sameCache = root.path() + QStringLiteral("/cache-same/T50_50/");
    const QString distinctCache = root.path() + QStringLiteral("/cache-distinct/T50_50/");
    Load(same, sameCache, false);
    Load(distinct, distinctCache, false);

    // Alternating rounds, so that a busy machine slows both sides alike.
    Timing sameBest;
    Timing distinctBest;
    for (int r = 0; r < rounds; ++r) {
        const Timing s = MeasureWarm(same, sameCache, 1);
        const Timing d = MeasureWarm(distinct, distinctCache, 1);
        sameBest = {std::min(sameBest.cpu, s.cpu), std::min(sameBest.wall, s.wall)};
        distinctBest = {std::min(distinctBest.cpu, d.cpu), std::min(distinctBest.wall, d.wall)};
    }
    std::printf("warm re-open of %d cached photos, one per album folder (best of %d)\n", count, rounds);
    std::printf("%-28s %10s %10s %12s\n", "", "CPU s", "wall s", "us/photo");
    std::printf("%-28s %10.3f %10.3f %12.1f\n", "all named cover.jpg", sameBest.cpu, sameBest.wall,
                sameBest.wall / count * 1e6);
    std::printf("%-28s %10.3f %10.3f %12.1f\n", "distinct names (reference)", distinctBest.cpu, distinctBest.wall,
                distinctBest.wall / count * 1e6);
    std::printf("same names vs distinct: %.2fx CPU, %.2fx wall (goal: about 1.0)\n",
                distinctBest.cpu > 0 ? sameBest.cpu / distinctBest.cpu : 0.0,
                distinctBest.wall > 0 ? sameBest.wall / distinctBest.wall : 0.0);
    return 0;
}
