// Reading the keywords of many photos: one ExifTool process per logical processor (what the
// program does above 16 photos) against one ExifTool process over the same files, in one run.
#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordreader.h"
#include "core/settings/settings.h"

#include "benchsupport.h"
#include "core/platform/datafolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;
using orvane::bench::IntArgument;
using orvane::bench::WriteSmallJpeg;

namespace {

// One ExifTool process over all files, with the same arguments the program uses.
int ReadWithOneProcess(const QStringList &paths)
{
    // The paths go into an argument file in the program's argument-file folder, not onto the
    // command line. Any failure to write it returns -1.
    const QString file = NewArgumentFileName(ArgumentFileFolder());
    if (!WriteArgumentFile(file, paths)) {
        return -1;
    }
    // Uses the program's own keyword-read arguments, with the photo count passed as the expected
    // number of files.
    TExifToolCommand command(KeywordReadArguments(file), file, int(paths.size()));
    // A failed run also returns -1, which main reports as a row count that does not match.
    if (!RunExifToolCommands({&command}, int(paths.size()), QString())) {
        return -1;
    }
    // One line per photo read.
    return int(command.RawOutput().count('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    // The settings measure fonts, so a GUI application is needed; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int photoCount = IntArgument(args, QLatin1String("--photos"), 1000, 17);
    const int rounds = IntArgument(args, QLatin1String("--rounds"), 3, 1);

    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The data folder and thumbnail cache go into the temporary folder, and the system temporary
    // folder is not used. Nothing from the run lands outside the temporary folder.
    SetDataFolder(temp.path());
    Settings().setFolderThumbsRootPlace(temp.filePath(QStringLiteral("cache")));
    Settings().setUseWinTmpFolder(false);
    // Stops when ExifTool cannot be located, since both measurements run it.
    if (!InitExifToolPath()) {
        return 1;
    }

    const QString photoFolder = temp.filePath(QStringLiteral("photos"));
    QDir().mkpath(photoFolder);
    QStringList paths;
    for (int i = 0; i < photoCount; ++i) {
        paths.append(QStringLiteral("%1/photo %2.jpg").arg(photoFolder).arg(i, 5, 10, QLatin1Char('0')));
        if (!WriteSmallJpeg(paths.last(), i)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(paths.last()));
            return 1;
        }
    }
    // One exiftool call tags the whole corpus.
    QProcess tagger;
    // One ExifTool call on the folder tags every photo with orientation 6 and three keywords: one
    // with a comma and one with non-ASCII letters. IPTC is stored as UTF-8 and declared so by
    // CodedCharacterSet.
    tagger.start(ExifToolPath(),
                 {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-charset"),
                  QStringLiteral("IPTC=utf8"), QStringLiteral("-CodedCharacterSet=UTF8"),
                  QStringLiteral("-Orientation#=6"), QStringLiteral("-keywords=Sky"),
                  QStringLiteral("-keywords=Smith, John"), QStringLiteral("-keywords=Łódź"), photoFolder});
    // waitForFinished(-1) waits with no time limit. A non-zero exit code counts as failure too.
    if (!tagger.waitForFinished(-1) || tagger.exitCode() != 0) {
        std::fprintf(stderr, "tagging the corpus failed\n");
        return 1;
    }

    // The number of logical processors, as the parallel reader's process count is described above.
    const int processors = QThread::idealThreadCount();
    std::printf("Reading keywords of %d photos, %d logical processors, best of %d rounds\n", photoCount, processors,
                rounds);
    qint64 bestParallel = -1;
    qint64 bestSingle = -1;
    std::vector<double> roundRatios;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round times one process first and then the parallel read, on the same files back to
        // back.
        const int single = ReadWithOneProcess(paths);
        const qint64 singleMs = timer.elapsed();
        timer.restart();
        const int parallel = int(ReadKeywordRows(paths).Rows.size());
        const qint64 parallelMs = timer.elapsed();
        // Both ways must return exactly one row per photo, so neither time can come from a partial
        // read.
        if (single != photoCount || parallel != photoCount) {
            std::fprintf(stderr, "expected %d rows, got %d (one process) and %d (parallel)\n", photoCount, single,
                         parallel);
            return 1;
        }
        // One process divided by parallel, with at least 1 ms in the divisor. For example, 3000 ms
        // against 750 ms gives 4.00.
        roundRatios.push_back(double(singleMs) / double(std::max<qint64>(1, parallelMs)));
        std::printf("  round %d: one process %lld ms, one per processor %lld ms, ratio %.2f\n", round + 1,
                    static_cast<long long>(singleMs), static_cast<long long>(parallelMs), roundRatios.back());
        // The best of each is the smallest time over all rounds.
        bestSingle = bestSingle < 0 ? singleMs : std::min(bestSingle, singleMs);
        bestParallel = bestParallel < 0 ? parallelMs : std::min(bestParallel, parallelMs);
    }
    // Files per second is photos x 1000 / best ms: 1000 photos in 2000 ms gives 500.
    const double singleRate = photoCount * 1000.0 / double(std::max<qint64>(1, bestSingle));
    const double parallelRate = photoCount * 1000.0 / double(std::max<qint64>(1, bestParallel));
    std::printf("%-28s %10s %12s\n", "", "files/s", "ratio");
    std::printf("%-28s %10.0f %12.2f\n", "one ExifTool process", singleRate, 1.0);
    std::printf("%-28s %10.0f %12.2f\n", "one process per processor", parallelRate, parallelRate / singleRate);
    std::sort(roundRatios.begin(), roundRatios.end());
    // The ratios are sorted, so with 3 rounds this is the middle one.
    std::printf("median ratio of the rounds (same files, measured back to back): %.2f\n",
                roundRatios[roundRatios.size() / 2]);
    FreeSettings();
    return 0;
}
