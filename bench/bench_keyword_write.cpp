// Writing a keyword to many photos that carry IPTC and XMP: with XMP kept in step (IPTC, XMP
// dc:subject and the IPTC digest written) against IPTC alone, on fresh copies of the same photos,
// rounds interleaved (and their order alternated) so both see the same machine. Goal: in step costs at most 10% more.
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/model/fileset.h"
#include "core/session/keywordchange.h"
#include "core/settings/settings.h"

#include "benchsupport.h"
#include "core/platform/datafolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;
using orvane::bench::IntArgument;
using orvane::bench::WriteSmallJpeg;

namespace {

// Copies only the files directly inside from and stops at the first failed copy. QFile::copy does
// not overwrite, so each round copies into new folders.
bool CopyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QStringList names = QDir(from).entryList(QDir::Files);
    for (const QString &name : names) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            return false;
        }
    }
    return true;
}

// Milliseconds for reading and then adding one keyword to every photo of the folder; -1 on failure.
qint64 TimeWrite(const QString &folder, bool inStep)
{
    // The setting is switched before the file set is built and written, so it governs this write
    // only.
    Settings().setKeepXmpInStep(inStep);
    TFileSet fileSet;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        fileSet.Add(folder + QLatin1Char('/') + name);
    }
    fileSet.ArrangeFilter();
    // Everything is selected because the change applies to the selected files.
    fileSet.SelectAll();
    // The keywords are read before the timer starts, so only the write is measured.
    PopulateKeywords(fileSet);
    // Stays -1 if the report callback never runs, which makes the result -1.
    int written = -1;
    QElapsedTimer timer;
    timer.start();
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("Bench")}, koAddAppend,
                                  [&written](const TKeywordWriteReport &report) { written = report.Written; });
    // The timer stops only after ExifTool is idle, so writes still queued when the change returns
    // are counted.
    WaitForExifToolIdle();
    const qint64 elapsed = timer.elapsed();
    // Only a report that wrote every photo gives a time; otherwise -1.
    return written == fileSet.CountAll() ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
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
    // The XDG cache goes into the temporary folder too, so cache files from the run stay in it.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(QStringLiteral("xdg-cache"))));
    SetDataFolder(temp.path());
    Settings().setFolderThumbsRootPlace(temp.filePath(QStringLiteral("cache")));
    Settings().setUseWinTmpFolder(false);
    Settings().setConfirmKeywordDel(2);
    if (!InitExifToolPath()) {
        return 1;
    }
    const QString master = temp.filePath(QStringLiteral("master"));
    QDir().mkpath(master);
    for (int i = 0; i < photoCount; ++i) {
        if (!WriteSmallJpeg(QStringLiteral("%1/photo %2.jpg").arg(master).arg(i, 5, 10, QLatin1Char('0')), i)) {
            std::fprintf(stderr, "could not write the photos\n");
            return 1;
        }
    }
    // Tagged as a catalogue program leaves them: IPTC, XMP with a hierarchy, and a current digest.
    QProcess tagger;
    // One call tags the master folder with IPTC keywords, matching XMP dc:subject, a hierarchical
    // subject and a freshly computed IPTC digest.
    tagger.start(ExifToolPath(),
                 {"-q", "-overwrite_original", "-charset", "IPTC=utf8", "-CodedCharacterSet=UTF8", "-IPTC:Keywords=Sky",
                  "-IPTC:Keywords=Łódź", "-XMP-dc:Subject=Sky", "-XMP-dc:Subject=Łódź",
                  "-XMP-lr:HierarchicalSubject=Places|Łódź", "-IPTCDigest=new", master});
    if (!tagger.waitForFinished(-1) || tagger.exitCode() != 0) {
        std::fprintf(stderr, "tagging the corpus failed\n");
        return 1;
    }
    std::printf("Adding a keyword to %d photos with IPTC and XMP, XMP in step against IPTC alone, %d rounds\n",
                photoCount, rounds);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        // Names such as off0 and on0 are new each round, so every write starts from untouched
        // copies of the master photos.
        const QString off = temp.filePath(QStringLiteral("off%1").arg(round));
        const QString on = temp.filePath(QStringLiteral("on%1").arg(round));
        if (!CopyFolder(master, off) || !CopyFolder(master, on)) {
            std::fprintf(stderr, "could not copy the photos\n");
            return 1;
        }
        // Alternate which goes first, so neither always finds the caches warmer.
        qint64 offMs = 0;
        qint64 onMs = 0;
        // Even rounds time IPTC alone first and odd rounds time XMP in step first.
        if (round % 2 == 0) {
            offMs = TimeWrite(off, false);
            onMs = TimeWrite(on, true);
        } else {
            onMs = TimeWrite(on, true);
            offMs = TimeWrite(off, false);
        }
        if (offMs < 0 || onMs < 0) {
            std::fprintf(stderr, "a write did not reach every photo\n");
            return 1;
        }
        // In step divided by IPTC alone. For example, 1100 ms against 1000 ms gives 1.100, which
        // still meets the goal because the test is at most 1.10.
        ratios.push_back(double(onMs) / double(std::max<qint64>(1, offMs)));
        std::printf("  round %d: IPTC alone %lld ms, XMP in step %lld ms, ratio %.3f\n", round + 1,
                    static_cast<long long>(offMs), static_cast<long long>(onMs), ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    // The ratios are sorted, so with 3 rounds this is the middle one.
    const double median = ratios[ratios.size() / 2];
    std::printf("XMP in step / IPTC alone, median: %.3f (goal at most 1.10: %s)\n", median,
                median <= 1.10 ? "met" : "not met");
    FreeSettings();
    return 0;
}
