/*
 * Tests the thumbnail cache layer: the list of square thumbnail sizes, the pixel-box and centring
 * arithmetic for scaled screens, the private per-size cache folders, and TThumbCache. TThumbCache
 * keeps one small index file per photo in a size folder, naming the bitmap made for it.
 * WriteThumbIndex writes these files and FindCachedThumb reads them back, often through a freshly
 * built TThumbCache, so results cannot come from an earlier object. The fixture gives each test an
 * empty size folder under a temporary directory, and several tests write index files by hand to
 * check what the reader accepts or deletes.
 */
#include "core/thumbs/thumbcache.h"

#include "core/thumbs/thumbsize.h"
#include "support/testfolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include <sys/stat.h>

#include <thread>
#include <vector>

using namespace orvane;

namespace {

using test::modeOf;
using test::readFile;
using test::writeFile;

class ThumbCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash lets tests join file names straight onto the path and compare against
        // the full names FindCachedThumb returns.
        folder = dir.path() + QStringLiteral("/KW_CACHE/T200_200/");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // A thumbnail file in the size folder; its content does not matter to the index.
    QString thumbFile(const QString &name)
    {
        EXPECT_TRUE(writeFile(folder + name, "BM"));
        // Returns the full path, the same form FindCachedThumb gives back for a hit.
        return folder + name;
    }
    // Lets tests plant or inspect the index a given photo would use without going through
    // WriteThumbIndex.
    QString indexOf(const QString &photo) const { return folder + TThumbCache::IndexFileName(photo); }
    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST(ThumbSizes, SixteenSquaresInStepsOfFiftyWithTheDefaultFourth)
{
    const QList<TThumbSize> &sizes = ThumbSizes();
    ASSERT_EQ(sizes.size(), 16);
    for (int k = 0; k < 16; ++k) {
        // Sizes run 50, 100 and so on up to 800, so index 3 is 200 x 200, the folder the fixture
        // uses.
        EXPECT_EQ(sizes[k].Width(), (k + 1) * 50);
        EXPECT_EQ(sizes[k].Height(), (k + 1) * 50);
    }
    EXPECT_EQ(sizes[3].Description(), QStringLiteral("200 x 200"));
    EXPECT_EQ(sizes[15].Description(), QStringLiteral("800 x 800"));
}

TEST(ThumbPixelBox, ScalesTheLogicalBoxAndRoundsUp)
{
    const struct
    {
        int w, h;
        qreal ratio;
        QSize pixels;
    } cases[] = {{200, 200, 1.0, {200, 200}}, {200, 200, 2.0, {400, 400}}, {200, 150, 1.25, {250, 188}},
                 {200, 200, 1.1, {220, 220}}, {50, 50, 1.5, {75, 75}},     {1, 1, 0.5, {1, 1}}};
    for (const auto &c : cases) {
        EXPECT_EQ(ThumbPixelBox(c.w, c.h, c.ratio), c.pixels) << c.w << "x" << c.h << " at " << c.ratio;
    }
}

TEST(CentredPicturePosition, CentresOnWholeDevicePixelsTruncatingTheHalf)
{
    const QRect box(10, 20, 200, 200);
    const struct
    {
        QSize pixels;
        qreal ratio;
        QPointF topLeft;
    } cases[] = {
        {{200, 150}, 1.0, {10, 45}},      {{400, 300}, 2.0, {10, 45}},
        {{399, 267}, 2.0, {10, 53}},      // half device pixels left over stay to the right and below
        {{203, 150}, 1.0, {9, 45}},       // larger than the box: -1.5 truncates to -1, as the layout does
        {{250, 188}, 1.25, {10.4, 44.8}}, // the box edge 12.5 snaps to 13; (250 - 188) / 2 = 31 below 25
    };
    for (const auto &c : cases) {
        const QPointF got = CentredPicturePosition(box, c.pixels, c.ratio);
        EXPECT_DOUBLE_EQ(got.x(), c.topLeft.x()) << c.pixels.width() << " at " << c.ratio;
        EXPECT_DOUBLE_EQ(got.y(), c.topLeft.y()) << c.pixels.height() << " at " << c.ratio;
        // On a whole device pixel.
        EXPECT_DOUBLE_EQ(got.x() * c.ratio, std::round(got.x() * c.ratio));
        EXPECT_DOUBLE_EQ(got.y() * c.ratio, std::round(got.y() * c.ratio));
    }
}

TEST(CreateCacheFolders, MakesOnePrivateFolderPerSizeWithMissingParents)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/not/yet/KW_CACHE/");
    ASSERT_TRUE(CreateCacheFolders(root));
    QStringList expected;
    for (const TThumbSize &size : ThumbSizes()) {
        expected.append(QStringLiteral("T%1_%2").arg(size.Width()).arg(size.Height()));
        // Every size folder must be owner-only, mode 0700, at the path ThumbSizeFolder gives.
        EXPECT_EQ(modeOf(ThumbSizeFolder(root, size.Width(), size.Height())), 0700u);
    }
    QStringList found = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(modeOf(root), 0700u);
    // Parents created along the way get the same owner-only mode, not just the cache root.
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/not")), 0700u);
    EXPECT_EQ(ThumbSizeFolder(root, 150, 150), root + QStringLiteral("T150_150/"));
    EXPECT_TRUE(CreateCacheFolders(root)); // existing folders are fine

    // A size folder that is a link is not taken for a cache folder.
    const QString linked = dir.path() + QStringLiteral("/linked/KW_CACHE/");
    ASSERT_TRUE(QDir().mkpath(linked));
    // The link points at a real directory, so a check that only asked whether the path is a
    // directory would pass; the call must still return false.
    ASSERT_TRUE(QFile::link(dir.path(), linked + QStringLiteral("T50_50")));
    EXPECT_FALSE(CreateCacheFolders(linked));
}

TEST_F(ThumbCache, IndexFileIsTwoPrivateUtf8LinesNamedAfterThePhotoAndItsPath)
{
    const TThumbCache cache(folder);
    // Non-ASCII letters, a dash and spaces in both the folder and the file name exercise UTF-8 in
    // the index content and in its name.
    const QString photo = QStringLiteral("/fotos/Straße – 東京/Ünïcødé 日本.jpg");
    const QString thumb = thumbFile(QStringLiteral("{00000000-0000-0000-0000-000000000001}.bmp"));
    ASSERT_TRUE(cache.WriteThumbIndex(photo, thumb));
    const QString name = TThumbCache::IndexFileName(photo);
    // The index name is the photo's base name, then a dot and 32 lowercase hex digits in place of
    // the extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ünïcødé 日本\\.[0-9a-f]{32}$")).match(name).hasMatch())
        << name.toStdString();
    // The content is the full photo path and the thumbnail's bare file name, each ended by CR LF;
    // lookups later join that name onto the size folder.
    EXPECT_EQ(readFile(folder + name),
              (photo + QStringLiteral("\r\n{00000000-0000-0000-0000-000000000001}.bmp\r\n")).toUtf8());
    EXPECT_EQ(modeOf(folder + name), 0600u);

    // A photo of the same name elsewhere gets its own index; writing again replaces, not adds.
    const QString other = QStringLiteral("/elsewhere/Ünïcødé 日本.jpg");
    ASSERT_TRUE(cache.WriteThumbIndex(other, thumbFile(QStringLiteral("b.bmp"))));
    ASSERT_TRUE(cache.WriteThumbIndex(photo, thumb));
    // Two files, not three: the second write for photo replaced its earlier index, and the
    // same-named photo elsewhere has its own.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Ünïcødé 日本.*")}, QDir::Files | QDir::Hidden).size(), 2);

    // Found again by a fresh cache object, each by its exact path.
    const TThumbCache reopened(folder);
    EXPECT_EQ(reopened.FindCachedThumb(photo, false), thumb);
    EXPECT_EQ(reopened.FindCachedThumb(other, false), folder + QStringLiteral("b.bmp"));
    // Changing only the case of a folder or of the extension still misses, so the whole path is
    // compared case-sensitively.
    EXPECT_EQ(reopened.FindCachedThumb(QStringLiteral("/fotos/straße – 東京/Ünïcødé 日本.jpg"), false), QString());
    EXPECT_EQ(reopened.FindCachedThumb(QStringLiteral("/fotos/Ünïcødé 日本.JPG"), false), QString());
}

TEST_F(ThumbCache, NamesTooLongForAnIndexAreShortenedAndStayApart)
{
    // 255-byte photo names, ASCII and two-byte letters (never cut in half), in pairs that differ
    // only at the end, beyond what fits beside the hash.
    const QString ascii = QString(247, QLatin1Char('a'));
    const QString wide = QString(123, QChar(0x00E9)) + QLatin1Char('x'); // 247 bytes in UTF-8
    const TThumbCache cache(folder);
    int n = 0;
    for (const QString &stem : {ascii, wide}) {
        QStringList photos{QStringLiteral("/p/") + stem + QStringLiteral("1234.jpg"),
                           QStringLiteral("/p/") + stem + QStringLiteral("5678.jpg")};
        for (const QString &photo : photos) {
            ASSERT_EQ(QFileInfo(photo).fileName().toUtf8().size(), 255);
            const QString name = TThumbCache::IndexFileName(photo);
            // The index name, hex part included, must itself fit in 255 bytes.
            EXPECT_LE(name.toUtf8().size(), 255);
            // What is left of the base name before the dot must be a prefix of the stem, so
            // shortening cuts from the end and, for two-byte letters, only at whole characters.
            EXPECT_TRUE(stem.startsWith(name.left(name.lastIndexOf(QLatin1Char('.')))));
            ASSERT_TRUE(cache.WriteThumbIndex(photo, thumbFile(QStringLiteral("%1.bmp").arg(++n))));
        }
        // The pair differs only in the digits that shortening drops, so the hex part alone keeps
        // their names apart.
        EXPECT_NE(TThumbCache::IndexFileName(photos[0]), TThumbCache::IndexFileName(photos[1]));
        // n counts the thumbnails written so far, so n - 1 and n are this pair's two.
        EXPECT_EQ(cache.FindCachedThumb(photos[0], false), folder + QStringLiteral("%1.bmp").arg(n - 1));
        EXPECT_EQ(cache.FindCachedThumb(photos[1], false), folder + QStringLiteral("%1.bmp").arg(n));
    }
}

TEST_F(ThumbCache, NewThumbNamesAreFreshGuidsInTheSizeFolder)
{
    const TThumbCache cache(folder);
    const QString a = cache.NewThumbFullName();
    const QString b = cache.NewThumbFullName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(folder));
    // A braced, uppercase, hyphenated GUID followed by .bmp, placed directly in the size folder.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.bmp$"))
                    .match(a.mid(folder.size()))
                    .hasMatch())
        << a.toStdString();
}

TEST_F(ThumbCache, OnlyWellFormedIndexFilesOfThePhotoCount)
{
    const QString photo = QStringLiteral("/p/IMG_0001.jpg");
    thumbFile(QStringLiteral("good.bmp"));
    // The link is made before its target exists; the target is written next, so the link is not
    // dangling and the rejection must come from it being a link.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere.bmp"), folder + QStringLiteral("link.bmp")));
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/elsewhere.bmp"), "BM"));
    const struct
    {
        const char *content;
        bool found;
    } cases[] = {
        {"/p/IMG_0001.jpg\r\ngood.bmp\r\n", true},
        {"\xEF\xBB\xBF/p/IMG_0001.jpg\ngood.bmp", true}, // byte-order mark, LF line ends, no final line end
        {"/p/IMG_0001.jpg\r\n", false},                  // one line only
        {"/p/img_0001.jpg\r\ngood.bmp\r\n", false},      // paths compare case-sensitively
        {"/p/IMG_0001.jpg\r\nmissing.bmp\r\n", false},   // the thumbnail is gone
        {"/p/IMG_0001.jpg\r\n../good.bmp\r\n", false},   // names outside the size folder are not followed
        {"/p/IMG_0001.jpg\r\n\r\n", false},              // the size folder itself is no thumbnail
        {"/p/IMG_0001.jpg\r\nlink.bmp\r\n", false},      // a link is no thumbnail of ours
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFile(indexOf(photo), QByteArray(c.content)));
        const QString expected = c.found ? folder + QStringLiteral("good.bmp") : QString();
        // Each case overwrites the same index file, and each lookup uses a new cache object.
        EXPECT_EQ(TThumbCache(folder).FindCachedThumb(photo, false), expected) << c.content;
    }
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/good.bmp"), "BM"));
    // A good.bmp now exists two levels above the size folder; even a forced lookup must not return
    // a name that climbs out.
    ASSERT_TRUE(writeFile(indexOf(photo), "/p/IMG_0001.jpg\r\n../../good.bmp\r\n"));
    EXPECT_EQ(TThumbCache(folder).FindCachedThumb(photo, true), QString());
}

TEST_F(ThumbCache, StaleAndForcedLookupsDeleteOnlyThePhotosOwnIndex)
{
    const QString photo = QStringLiteral("/a/IMG_0001.jpg");
    const QString other = QStringLiteral("/x/IMG_0001.jpg");
    // Both photos share the base name, so their index files differ only in the hex part; removing
    // by base name would take both.
    ASSERT_TRUE(writeFile(indexOf(other), "/x/IMG_0001.jpg\r\nx.bmp\r\n"));
    ASSERT_TRUE(writeFile(indexOf(photo), "/a/IMG_0001.jpg\r\na.bmp\r\n"));
    thumbFile(QStringLiteral("x.bmp"));
    thumbFile(QStringLiteral("a.bmp"));

    // A forced lookup still returns the thumbnail it found, but it deletes this photo's index
    // while the bitmap stays in place.
    EXPECT_EQ(TThumbCache(folder).FindCachedThumb(photo, true), folder + QStringLiteral("a.bmp"));
    EXPECT_FALSE(QFile::exists(indexOf(photo)));
    EXPECT_TRUE(QFile::exists(indexOf(other)));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("a.bmp")));

    // An index whose thumbnail is gone is cleared away on an ordinary lookup as well.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("x.bmp")));
    EXPECT_EQ(TThumbCache(folder).FindCachedThumb(other, false), QString());
    EXPECT_FALSE(QFile::exists(indexOf(other)));
}

TEST_F(ThumbCache, TenThousandPhotosOfOneNameFromManyThreadsAreEachFoundAgain)
{
    // Past the 9,999 a numbered scheme would allow, written side by side as builders do.
    constexpr int kThreads = 8;
    // 8 x 1250 gives exactly 10,000 index files, all with the base name cover.
    constexpr int kPerThread = 1250;
    const TThumbCache cache(folder);
    thumbFile(QStringLiteral("t.bmp"));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Thread t covers t x 1250 up to (t + 1) x 1250, so each number from 0 to 9,999 is
            // written by one thread once.
            for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) {
                // Each photo names its own thumbnail through its folder number.
                if (!cache.WriteThumbIndex(QStringLiteral("/f%1/cover.jpg").arg(i), folder + QStringLiteral("t.bmp"))) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // One index per photo: none was lost to two threads choosing names at the same moment.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("cover.*")}, QDir::Files | QDir::Hidden).size(),
              kThreads * kPerThread);
    // Nothing of the writing is left behind.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).size(), 0);
    const TThumbCache reopened(folder);
    int found = 0;
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        // Each of the 10,000 paths must resolve through its own index to the shared t.bmp.
        found += reopened.FindCachedThumb(QStringLiteral("/f%1/cover.jpg").arg(i), false)
                 == folder + QStringLiteral("t.bmp");
    }
    EXPECT_EQ(found, kThreads * kPerThread);
}

TEST_F(ThumbCache, WritingIntoAMissingFolderFailsAtOnce)
{
    const TThumbCache cache(dir.path() + QStringLiteral("/gone/"));
    // The folder was never created, so the write must report failure and the lookup must find
    // nothing.
    EXPECT_FALSE(cache.WriteThumbIndex(QStringLiteral("/p/a.jpg"), QStringLiteral("x.bmp")));
    EXPECT_EQ(cache.FindCachedThumb(QStringLiteral("/p/a.jpg"), false), QString());
}
