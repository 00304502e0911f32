/*
 * Drives TThumbsBatch, which deals a list of photo records out to builder workers. Each worker
 * looks the photo up in a TThumbCache size folder and either reuses the indexed bitmap or decodes
 * the JPEG, shrinks it into the box, and writes a new bitmap and its index. A batch is built,
 * started, then polled with WaitForFinished. Afterwards each record's BmpThumbFullName holds its
 * thumbnail or stays empty, and the counters split the work into found, made and failed. The
 * fixture owns the records and the batch only gets pointers, so tests clear the thumbnail field
 * between runs to show a later run fills it again from the index alone.
 */
#include "core/thumbs/thumbsbatch.h"

#include "core/platform/datafolder.h"
#include "core/settings/settings.h"
#include "core/thumbs/jpegdecode.h"
#include "core/thumbs/thumbcache.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

using namespace orvane;

namespace {

using test::readFile;
using test::writeFile;

class ThumbsBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        photos = dir.path() + QStringLiteral("/photos/");
        // The size folder is not created here; the first run below still ends with thumbnails in
        // it.
        cache = dir.path() + QStringLiteral("/KW_CACHE/T200_200/");
        ASSERT_TRUE(QDir().mkpath(photos));
    }
    QString jpeg(const QString &relative, int w, int h)
    {
        const QString p = photos + relative;
        // Parents are made first so relative paths may include subfolders.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(p).path()));
        EXPECT_TRUE(test::WriteTestJpeg(p, w, h));
        return p;
    }
    TFileInfo *record(const QString &path)
    {
        // Records live in the fixture's vector for the whole test, and the batch only gets raw
        // pointers to them.
        records.push_back(std::make_unique<TFileInfo>(path));
        return records.back().get();
    }
    QList<TFileInfo *> all() const
    {
        QList<TFileInfo *> list;
        for (const auto &r : records) {
            list.append(r.get());
        }
        return list;
    }
    // Runs a whole load the way the folder loader does, polling until the builders are done.
    std::unique_ptr<TThumbsBatch> run(bool force, int workers = 0)
    {
        // A worker count of 0 is passed through as given; the round-robin test shows that omitting
        // the count means one builder per processor.
        auto batch = std::make_unique<TThumbsBatch>(all(), force, cache, 200, 200, workers);
        batch->Start();
        int polls = 0;
        // Polls in 100 ms steps and fails after 600 polls, about a minute, checking on each poll
        // that the done count never passes the record count.
        while (!batch->WaitForFinished(100)) {
            EXPECT_LE(batch->ThumbsDoneCount(), batch->Count());
            EXPECT_LT(++polls, 600);
        }
        // A zero timeout after the end must also report done, so the finished state stays set.
        EXPECT_TRUE(batch->WaitForFinished(0));
        return batch;
    }
    // Every file of the size folder but the thumbnails, hidden ones included.
    QStringList indexFiles() const
    {
        // Hidden and system files are listed too, so leftover temporary or dot files would show up
        // as extra names.
        QStringList files = QDir(cache).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".bmp")); });
        std::sort(files.begin(), files.end());
        return files;
    }
    // Gives the expected index names for the given records, sorted like indexFiles so the two
    // lists compare directly.
    static QStringList indexNames(std::initializer_list<const TFileInfo *> photos)
    {
        QStringList names;
        for (const TFileInfo *photo : photos) {
            names.append(TThumbCache::IndexFileName(photo->JpgFullName));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    QTemporaryDir dir;
    QString photos;
    QString cache;
    std::vector<std::unique_ptr<TFileInfo>> records;
};

} // namespace

TEST_F(ThumbsBatch, ColdThenWarmLoadWithSameNamesAndNonAsciiPaths)
{
    TFileInfo *a = record(jpeg(QStringLiteral("2019/IMG_0001.jpg"), 1600, 1200));
    TFileInfo *b = record(jpeg(QStringLiteral("2020/IMG_0001.jpg"), 1200, 1600));
    TFileInfo *c = record(jpeg(QStringLiteral("Straße – 東京/Ünïcødé.JPG"), 640, 480));

    auto cold = run(false);
    EXPECT_EQ(cold->ThumbsDoneCount(), 3);
    EXPECT_EQ(cold->MadeCount(), 3);
    EXPECT_EQ(cold->FoundCount(), 0);
    // 1600 x 1200 fits the 200 box as 200 x 150, and the portrait 1200 x 1600 as 150 x 200; the
    // aspect ratio is kept.
    EXPECT_EQ(QImageReader(a->BmpThumbFullName).size(), QSize(200, 150));
    EXPECT_EQ(QImageReader(b->BmpThumbFullName).size(), QSize(150, 200));
    EXPECT_EQ(QImageReader(c->BmpThumbFullName).size(), QSize(200, 150));
    for (TFileInfo *r : {a, b, c}) {
        EXPECT_EQ(QFileInfo(r->BmpThumbFullName).path() + QLatin1Char('/'), cache);
        EXPECT_TRUE(r->BmpThumbFullName.endsWith(QLatin1String(".bmp")));
    }
    // Exactly one index per photo, although a and b share the name IMG_0001.jpg.
    EXPECT_EQ(indexFiles(), indexNames({a, b, c}));
    EXPECT_EQ(
        readFile(cache + TThumbCache::IndexFileName(c->JpgFullName)),
        (c->JpgFullName + QStringLiteral("\r\n") + QFileInfo(c->BmpThumbFullName).fileName() + QStringLiteral("\r\n"))
            .toUtf8());

    const QStringList thumbs{a->BmpThumbFullName, b->BmpThumbFullName, c->BmpThumbFullName};
    for (TFileInfo *r : {a, b, c}) {
        r->BmpThumbFullName.clear();
    }
    auto warm = run(false);
    EXPECT_EQ(warm->FoundCount(), 3);
    EXPECT_EQ(warm->MadeCount(), 0);
    // The warm run returns the very same bitmap paths, so no new bitmaps were made.
    EXPECT_EQ((QStringList{a->BmpThumbFullName, b->BmpThumbFullName, c->BmpThumbFullName}), thumbs);
    EXPECT_EQ(indexFiles().size(), 3);
}

TEST_F(ThumbsBatch, AChangedPhotoKeepsItsThumbnailUntilARebuildIsForced)
{
    const QString path = jpeg(QStringLiteral("a.jpg"), 1600, 1200);
    TFileInfo *a = record(path);
    run(false);
    const QString thumb = a->BmpThumbFullName;
    ASSERT_EQ(QImageReader(thumb).size(), QSize(200, 150));

    // The photo is rewritten as 600 x 1200, yet the ordinary run below keeps the old 200 x 150
    // bitmap: nothing in it notices the new content.
    ASSERT_TRUE(test::WriteTestJpeg(path, 600, 1200));
    run(false);
    EXPECT_EQ(a->BmpThumbFullName, thumb);
    EXPECT_EQ(QImageReader(thumb).size(), QSize(200, 150));

    // A forced run rewrites the same bitmap file: 600 x 1200 scaled by 200 / 1200 gives 100 x 200.
    auto forced = run(true);
    EXPECT_EQ(forced->MadeCount(), 1);
    EXPECT_EQ(a->BmpThumbFullName, thumb); // the same file, made again
    EXPECT_EQ(QImageReader(thumb).size(), QSize(100, 200));
    EXPECT_EQ(indexFiles(), indexNames({a}));
    // Only one bitmap remains, so the forced rebuild left no second file.
    EXPECT_EQ(QDir(cache).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 1);
}

TEST_F(ThumbsBatch, UndecodablePhotosGetNoThumbnailAndTheBuilderGoesOn)
{
    const QByteArray good = readFile(jpeg(QStringLiteral("good.jpg"), 800, 600));
    QByteArray huge = good;
    // The search finds the JPEG start-of-frame marker; the two bytes changed after it lie in its
    // height and width fields.
    const int sof = int(huge.indexOf(QByteArray("\xff\xc0", 2)));
    ASSERT_GE(sof, 0);
    huge[sof + 5] = char(0xfd);
    huge[sof + 7] = char(0xfd); // claims about 65000 x 65000
    const struct
    {
        const char *name;
        QByteArray bytes;
    } bad[] = {
        {"empty.jpg", QByteArray()},
        {"text.jpg", QByteArray("not a photo\n")},
        {"truncated.jpg", good.left(good.size() / 2)},
        {"huge.jpg", huge},
    };
    // One builder, bad photos first: everything after them must still be handled.
    std::vector<TFileInfo *> badRecords;
    for (const auto &c : bad) {
        ASSERT_TRUE(writeFile(photos + QLatin1String(c.name), c.bytes));
        badRecords.push_back(record(photos + QLatin1String(c.name)));
    }
    // vanished.jpg is recorded but never written, so it fails for want of a file.
    record(photos + QStringLiteral("vanished.jpg"));
    TFileInfo *fine = record(photos + QStringLiteral("good.jpg"));

    auto batch = run(false, 1);
    // All six count as done: the four bad files, the missing one and the good one, which gives
    // five failures and one made.
    EXPECT_EQ(batch->ThumbsDoneCount(), 6);
    EXPECT_EQ(batch->FailedCount(), 5);
    EXPECT_EQ(batch->MadeCount(), 1);
    // Bad input fails one photo at a time; it is not reported as a missing decoder library.
    EXPECT_FALSE(batch->LibraryMissing());
    for (TFileInfo *r : badRecords) {
        EXPECT_TRUE(r->BmpThumbFullName.isEmpty()) << r->JpgFullName.toStdString();
    }
    EXPECT_EQ(QImageReader(fine->BmpThumbFullName).size(), QSize(200, 150));
    // Failed photos leave neither an index nor a bitmap behind.
    EXPECT_EQ(indexFiles(), indexNames({fine}));
    EXPECT_EQ(QDir(cache).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 1);
}

TEST_F(ThumbsBatch, AForcedRebuildOfAPhotoGoneBadDropsItsOldThumbnail)
{
    const QString path = jpeg(QStringLiteral("a.jpg"), 400, 300);
    TFileInfo *a = record(path);
    run(false);
    const QString old = a->BmpThumbFullName;
    ASSERT_TRUE(QFile::exists(old));
    // The photo now holds text, so the forced rebuild cannot decode it.
    ASSERT_TRUE(writeFile(path, "broken"));
    run(true);
    EXPECT_TRUE(a->BmpThumbFullName.isEmpty());
    // The old bitmap is deleted along with its index instead of being left orphaned.
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(indexFiles().isEmpty());
}

TEST_F(ThumbsBatch, MissingLibraryEndsTheBuilderAfterWhatItFoundCached)
{
    TFileInfo *cached = record(jpeg(QStringLiteral("a.jpg"), 300, 300));
    run(false);
    ASSERT_FALSE(cached->BmpThumbFullName.isEmpty());
    TFileInfo *uncached = record(jpeg(QStringLiteral("b.jpg"), 300, 300));
    TFileInfo *after = record(jpeg(QStringLiteral("c.jpg"), 300, 300));
    // Cleared so the next run must find this record's thumbnail through its index again.
    cached->BmpThumbFullName.clear();

    UnloadTurboJPEG();
    // The decoder library is unloaded and pointed at a name that cannot load, so the run has no
    // decoder. The real name is set back and unloaded again afterwards so later tests load it
    // fresh.
    SetTurboJPEGLibraryName(QStringLiteral("libturbojpeg-not-installed.so.0"));
    auto batch = run(false, 1);
    SetTurboJPEGLibraryName(QStringLiteral("libturbojpeg.so.0"));
    UnloadTurboJPEG();

    EXPECT_TRUE(batch->LibraryMissing());
    // With one builder the cached photo is handled first; the builder then stops at the first
    // photo it must decode, so neither later photo counts as done.
    EXPECT_EQ(batch->ThumbsDoneCount(), 1);
    EXPECT_FALSE(cached->BmpThumbFullName.isEmpty());
    EXPECT_TRUE(uncached->BmpThumbFullName.isEmpty());
    EXPECT_TRUE(after->BmpThumbFullName.isEmpty());
    // No index was written for the photos left undone.
    EXPECT_EQ(indexFiles(), indexNames({cached}));
}

TEST_F(ThumbsBatch, DealsRecordsRoundRobinOneBuilderPerProcessor)
{
    for (int i = 0; i < 7; ++i) {
        // These paths do not exist; the tests here only construct batches and never start them, so
        // no file is needed.
        record(QStringLiteral("/nowhere/%1.jpg").arg(i));
    }
    const TThumbsBatch three(all(), false, cache, 200, 200, 3);
    ASSERT_EQ(three.TCreateThumbsArr().size(), 3u);
    const QList<TFileInfo *> list = all();
    // Seven records over three builders: record i goes to builder i mod 3, which gives them 3, 2
    // and 2 records.
    EXPECT_EQ(three.TCreateThumbsArr()[0]->FileInfoList, (QList<TFileInfo *>{list[0], list[3], list[6]}));
    EXPECT_EQ(three.TCreateThumbsArr()[1]->FileInfoList, (QList<TFileInfo *>{list[1], list[4]}));
    EXPECT_EQ(three.TCreateThumbsArr()[2]->FileInfoList, (QList<TFileInfo *>{list[2], list[5]}));

    const TThumbsBatch automatic(all(), true, cache, 200, 200);
    // Without a worker count there is one builder per processor as Qt reports it, and never fewer
    // than one.
    EXPECT_EQ(int(automatic.TCreateThumbsArr().size()), qMax(1, QThread::idealThreadCount()));
    // The force flag reaches the builders, as the first one shows.
    EXPECT_TRUE(automatic.TCreateThumbsArr()[0]->ForceRecreateThumbs);
}

TEST_F(ThumbsBatch, ManyPhotosOnEveryWorkerAreEachHandledOnce)
{
    // Same base names in several folders make the builders claim index numbers side by side.
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < 6; ++i) {
            // Four folders, each holding P0 to P5, give 24 records in which every base name
            // appears four times.
            record(jpeg(QStringLiteral("f%1/P%2.jpg").arg(f).arg(i), 240, 180));
        }
    }
    auto batch = run(false, 4);
    EXPECT_EQ(batch->ThumbsDoneCount(), 24);
    EXPECT_EQ(batch->MadeCount(), 24);
    QSet<QString> thumbs;
    for (const auto &r : records) {
        EXPECT_TRUE(QFile::exists(r->BmpThumbFullName));
        thumbs.insert(r->BmpThumbFullName);
    }
    // 24 distinct bitmap paths: no two builders wrote the same file.
    EXPECT_EQ(thumbs.size(), 24);
    EXPECT_EQ(indexFiles().size(), 24);
    const TThumbCache reopened(cache);
    for (const auto &r : records) {
        // A fresh cache finds each photo's own bitmap, so no same-named photo overwrote another's
        // index.
        EXPECT_EQ(reopened.FindCachedThumb(r->JpgFullName, false), r->BmpThumbFullName);
    }
}

TEST_F(ThumbsBatch, TakesTheBoxAndCacheFolderFromTheSettings)
{
    const test::TestFolders folders;
    const QString place = dir.path() + QStringLiteral("/place/");
    ASSERT_TRUE(QDir().mkpath(place));
    SetDataFolder(dir.path() + QLatin1Char('/'));
    // With the temporary-folder option off, the cache root comes from FolderThumbsRootPlace, as
    // the folder checks below confirm.
    Settings().setUseWinTmpFolder(false);
    Settings().setFolderThumbsRootPlace(place);
    Settings().setBMP_WIDTH(100);
    Settings().setBMP_HEIGHT(100);
    // Called without a root, this uses the place from the settings and makes every size folder,
    // the largest included.
    ASSERT_TRUE(CreateCacheFolders());
    EXPECT_TRUE(QFileInfo(place + QStringLiteral("KW_CACHE/T800_800")).isDir());

    TFileInfo *a = record(jpeg(QStringLiteral("s.jpg"), 800, 600));
    {
        // The two-argument constructor takes the box and the cache folder from the settings: 100 x
        // 100 under place.
        TThumbsBatch batch(all(), false);
        batch.Start();
        EXPECT_TRUE(batch.WaitForFinished(-1));
    }
    // Settings are freed only after the batch has been destroyed at the end of the block above.
    FreeSettings();
    EXPECT_EQ(QFileInfo(a->BmpThumbFullName).path(), place + QStringLiteral("KW_CACHE/T100_100"));
    // 800 x 600 fitted into 100 x 100 gives 100 x 75.
    EXPECT_EQ(QImageReader(a->BmpThumbFullName).size(), QSize(100, 75));
}

TEST_F(ThumbsBatch, APlantedLinkIsReplacedNeverWrittenThrough)
{
    // An index naming x.bmp, a link to a file of the user's, as a planted one would be: neither an
    // ordinary open nor "Refresh thumbs" may write into that file.
    const QByteArray notes = "my notes\n";
    const QString victim = dir.path() + QStringLiteral("/notes.txt");
    // One round without force and one with it; in both, the link must be replaced.
    for (const bool force : {false, true}) {
        // Clearing drops the previous round's record, so each round starts with a single photo.
        records.clear();
        TFileInfo *a = record(jpeg(QStringLiteral("a.jpg"), 400, 300));
        ASSERT_TRUE(writeFile(victim, notes));
        ASSERT_TRUE(QDir().mkpath(cache));
        // Any x.bmp from the previous round is removed first, because QFile::link fails when the
        // name already exists.
        QFile::remove(cache + QStringLiteral("x.bmp"));
        ASSERT_TRUE(QFile::link(victim, cache + QStringLiteral("x.bmp")));
        ASSERT_TRUE(writeFile(cache + TThumbCache::IndexFileName(a->JpgFullName),
                              (a->JpgFullName + QStringLiteral("\r\nx.bmp\r\n")).toUtf8()));

        auto batch = run(force);
        EXPECT_EQ(readFile(victim), notes) << "force " << force;
        // The photo is made again rather than found, since the link does not count as a cached
        // thumbnail.
        EXPECT_EQ(batch->MadeCount(), 1);
        EXPECT_EQ(QImageReader(a->BmpThumbFullName).size(), QSize(200, 150));
        EXPECT_FALSE(QFileInfo(a->BmpThumbFullName).isSymLink());
    }
}

TEST_F(ThumbsBatch, LongNamesAreFoundAgainAndNoThumbnailOutlivesItsIndex)
{
    // A 255-byte photo name, and a photo whose index cannot be written (a folder holds its name).
    TFileInfo *longName = record(jpeg(QString(251, QLatin1Char('L')) + QStringLiteral(".jpg"), 300, 300));
    TFileInfo *blocked = record(jpeg(QStringLiteral("blocked.jpg"), 300, 300));
    ASSERT_TRUE(QDir().mkpath(cache + TThumbCache::IndexFileName(blocked->JpgFullName)));

    for (int open = 0; open < 2; ++open) {
        auto batch = run(false);
        // Only the long-named photo is made on the first open and found on the second; the blocked
        // photo fails both times.
        EXPECT_EQ(batch->MadeCount() + batch->FoundCount(), 1);
        // A 300 x 300 square fills the whole 200 x 200 box.
        EXPECT_EQ(QImageReader(longName->BmpThumbFullName).size(), QSize(200, 200));
        EXPECT_TRUE(blocked->BmpThumbFullName.isEmpty());
        // One bitmap after each open: the blocked photo's bitmap is not left behind, and the
        // second open makes no extra one for the long name.
        EXPECT_EQ(QDir(cache).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 1) << "open " << open;
    }
    EXPECT_EQ(indexFiles(), indexNames({longName}));
}

TEST_F(ThumbsBatch, TwoThousandPhotosOfOneNameReopenEachWithItsOwnThumbnail)
{
    constexpr int kPhotos = 2000;
    // One 16 x 16 JPEG is copied into 2000 album folders, so every photo has the name cover.jpg
    // and the same bytes.
    const QByteArray bytes = readFile(jpeg(QStringLiteral("cover.jpg"), 16, 16));
    for (int i = 0; i < kPhotos; ++i) {
        const QString folder = photos + QStringLiteral("album%1/").arg(i);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("cover.jpg"), bytes));
        record(folder + QStringLiteral("cover.jpg"));
    }
    EXPECT_EQ(run(false)->MadeCount(), kPhotos);
    QStringList thumbs;
    for (const auto &r : records) {
        // Takes each thumbnail path and clears the field in one step, so the warm run must fill it
        // again from the index.
        thumbs.append(std::exchange(r->BmpThumbFullName, QString()));
    }
    // 2000 distinct paths: photos with the same bytes and the same name still get separate
    // bitmaps.
    EXPECT_EQ(QSet<QString>(thumbs.begin(), thumbs.end()).size(), kPhotos);

    auto warm = run(false);
    EXPECT_EQ(warm->FoundCount(), kPhotos);
    EXPECT_EQ(warm->MadeCount(), 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Record order is kept, so each record must get back the very bitmap it had before.
        ASSERT_EQ(records[i]->BmpThumbFullName, thumbs[qsizetype(i)]) << i;
    }
}

TEST_F(ThumbsBatch, NamesWithLineBreaksAreFoundAgainAndLeaveNoOrphanBitmaps)
{
    const auto bitmaps = [this] { return QDir(cache).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(); };
    // Names holding CR LF, a lone LF, a lone CR and backslash sequences, which could break or
    // mimic the line-based index format.
    record(jpeg(QStringLiteral("a\r\nb.jpg"), 40, 30));
    TFileInfo *lf = record(jpeg(QStringLiteral("c\nd.jpg"), 40, 30));
    record(jpeg(QStringLiteral("e\rf.jpg"), 40, 30));
    record(jpeg(QStringLiteral("back\\slash\\n.jpg"), 40, 30));
    for (int open = 0; open < 4; ++open) {
        SCOPED_TRACE(open);
        const auto batch = run(false);
        // Only the first open makes thumbnails; the next three find all four, and the bitmap count
        // stays at four, so no open adds orphans.
        EXPECT_EQ(batch->MadeCount(), open == 0 ? 4 : 0);
        EXPECT_EQ(batch->FoundCount(), open == 0 ? 0 : 4);
        EXPECT_EQ(bitmaps(), 4);
    }

    // An index written before paths were escaped split such a path over two lines: the photo is
    // made again, and the bitmap that index named goes with it.
    const QString index = cache + TThumbCache::IndexFileName(lf->JpgFullName);
    // The real bitmap is removed and old.bmp is planted. The index gets the raw path, whose LF
    // splits it across lines.
    ASSERT_TRUE(QFile::remove(lf->BmpThumbFullName));
    ASSERT_TRUE(writeFile(cache + QStringLiteral("old.bmp"), "BM"));
    ASSERT_TRUE(writeFile(index, (lf->JpgFullName + QStringLiteral("\r\nold.bmp\r\n")).toUtf8()));
    const auto batch = run(false);
    // The split index no longer matches the photo, so the photo is made again.
    EXPECT_EQ(batch->MadeCount(), 1);
    // old.bmp, named by the index that no longer matched, is deleted.
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("old.bmp")));
    EXPECT_EQ(bitmaps(), 4);
    // A further open finds all four photos again.
    EXPECT_EQ(run(false)->FoundCount(), 4);
}
