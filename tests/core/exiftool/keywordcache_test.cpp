// The keyword cache: its file format, and folder re-opens with the real ExifTool that take
// unchanged photos from it and read every changed one again.
#include "core/exiftool/keywordcache.h"
#include "core/session/folderload.h"
#include "exiftoolfixture.h"

#include "support/testfolders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

namespace orvane {
namespace {

using test::ExifToolFixture;
using test::RunExifTool;

// Builds one row whose identity fields all hold values wider than 32 bits, so a field that the
// file format narrowed or mixed up would fail the round trip. Only the path, keywords,
// orientation, flag and ChangedNs differ between rows.
TKeywordRow Row(const QString &path, QStringList keywords, int orientation, bool flag, qint64 changedNs)
{
    TKeywordRow row;
    row.Path = path;
    row.Keywords = std::move(keywords);
    row.Orientation = orientation;
    row.EncodeFlagMissing = flag;
    row.Identity.Device = 0x0102030405060708ULL;
    row.Identity.Inode = 0xF0E0D0C0B0A09080ULL;
    row.Identity.Size = 123456789012LL;
    row.Identity.ModifiedNs = 1700000000123456789LL;
    row.Identity.ChangedNs = changedNs;
    row.Identity.Valid = true;
    return row;
}

TEST(KeywordCacheFile, KeepsEveryFieldOfEveryRowExactly)
{
    // The folder itself holds a line break and quotes, so the format cannot use line breaks or
    // quotes to mark where a path ends.
    const QString folder = QStringLiteral("/p/new\nline \"q\"/");
    const QList<TKeywordRow> rows{
        Row(folder + QStringLiteral("a, \"b\"\n.jpg"),
            {"Sky", "Smith, John", "-", " tree ", "a\nb", "Caf\u00e9 \U0001F600"}, 6, true, 1700000000987654321LL),
        Row(folder + QStringLiteral("\u00e9t\u00e9.jpg"), {}, -1, false, 5),
    };
    // The XMP state and the link mark go only into withXmp, so the loop checks those fields
    // against withXmp and the plain fields against rows; both lists agree on the plain fields.
    QList<TKeywordRow> withXmp = rows;
    withXmp[0].XmpInStep = true;
    withXmp[0].Xmp = {true,
                      true,
                      {"Sky", "Caf\u00e9"},
                      {"Sky", "Paris"},
                      {"Places|Paris", "a|b\nc"},
                      {"P/Paris"},
                      {"Cities|\u0141\u00f3d\u017a"},
                      {"P/Sky"},
                      {"Sky", "Paris"}};
    withXmp[1].Identity.IsLink = true;
    QList<TKeywordRow> back;
    // Parsing needs the same folder that was serialized; a different folder makes the file be
    // refused, as the next test shows.
    ASSERT_TRUE(ParseKeywordRecords(SerializeKeywordRecords(folder, withXmp), folder, back));
    ASSERT_EQ(back.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].Path, rows[i].Path);
        EXPECT_EQ(back[i].Keywords, rows[i].Keywords);
        EXPECT_EQ(back[i].Orientation, rows[i].Orientation);
        EXPECT_EQ(back[i].EncodeFlagMissing, rows[i].EncodeFlagMissing);
        EXPECT_TRUE(back[i].Identity == withXmp[i].Identity) << i;
        EXPECT_EQ(back[i].XmpInStep, withXmp[i].XmpInStep);
        EXPECT_TRUE(back[i].Xmp == withXmp[i].Xmp) << i;
        EXPECT_EQ(back[i].Identity.ChangedNs, rows[i].Identity.ChangedNs);
    }
}

TEST(KeywordCacheFile, RejectsEveryDamagedOrForeignFile)
{
    const QString folder = QStringLiteral("/photos/");
    const QByteArray good =
        SerializeKeywordRecords(folder, {Row(folder + QStringLiteral("a.jpg"), {"Sky", "Sea"}, 1, false, 9)});
    // Flips only the lowest bit of one byte, so the file keeps its length and only a check of its
    // content can find the change.
    const auto flipped = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    QByteArray otherVersion = good;
    // This case treats the byte at offset 8 as the version. A file one version ahead must be
    // refused even though nothing else in it changed.
    otherVersion[8] = char(kKeywordCacheVersion + 1);
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString folder;
    } cases[] = {
        {"empty", {}, folder},
        {"cut short", good.left(good.size() - 1), folder},
        {"longer", good + "x", folder},
        {"another magic", flipped(0), folder},
        {"another version", otherVersion, folder},
        {"a keyword changed", flipped(good.size() - 2), folder},
        {"the digest changed", flipped(14), folder},
        {"written for another folder", good, QStringLiteral("/other/")},
        {"not ours at all", QByteArray("SourceFile,Keywords\n/photos/a.jpg,Sky\n"), folder},
    };
    // Each case starts from a non-empty list, so a refused file must also empty the output: a
    // stale row never survives a failed parse.
    for (const auto &c : cases) {
        QList<TKeywordRow> rows{Row(QStringLiteral("/x"), {}, 1, false, 1)};
        EXPECT_FALSE(ParseKeywordRecords(c.bytes, c.folder, rows)) << c.what;
        EXPECT_TRUE(rows.isEmpty()) << c.what;
    }
}

// Two photos in one folder, tagged by ExifTool before each test. a has two IPTC keywords, one with
// a comma. b has a name with a line break and quotes, one keyword, orientation 6 and the UTF-8
// coded character set.
class KeywordCacheReopen : public ExifToolFixture
{
protected:
    void SetUp() override
    {
        ExifToolFixture::SetUp();
        fFolder = path(QStringLiteral("photos"));
        fA = makePhoto(QStringLiteral("photos/a.jpg"));
        fB = makePhoto(QStringLiteral("photos/b\nname \"q\".jpg"));
        RunExifTool({"-overwrite_original", "-IPTC:Keywords=Sky", "-IPTC:Keywords=Smith, John", fA});
        RunExifTool(
            {"-overwrite_original", "-IPTC:Keywords=Tree", "-Orientation#=6", "-IPTC:CodedCharacterSet=UTF8", fB});
        fExifTool = ExifToolPath();
    }

    // Files changed just before a read are not recorded (see the cache); let these settle first.
    static void Settle() { QThread::msleep(2200); }

    // flagB starts true and the read flags start false, so a photo missing from the loaded set
    // fails the cache-only checks instead of passing by default.
    struct Seen
    {
        QStringList a;
        QStringList b;
        bool readA = false;
        bool readB = false;
        TRotateAngle angleB = rotNone;
        bool flagB = true;
    };

    Seen Open(bool withExifTool, bool refresh = false)
    {
        // Without ExifTool the path names a file that was never made in the temporary folder, so
        // whatever the load still returns must have come from the keyword cache.
        SetExifToolPath(withExifTool ? fExifTool : path(QStringLiteral("no-exiftool")));
        TFileSet set;
        LoadJpgFilesFromFolder(set, fFolder, refresh);
        // The real path is restored right after the load, so later steps in the test run the real
        // ExifTool again.
        SetExifToolPath(fExifTool);
        Seen seen;
        for (int i = 0; i < set.CountAll(); ++i) {
            const TFileInfo *photo = set.FilesAll(i);
            if (photo->JpgFullName == fA) {
                seen.a = photo->KeywordList.Strings();
                seen.readA = photo->KeywordsRead;
            } else if (photo->JpgFullName == fB) {
                seen.b = photo->KeywordList.Strings();
                seen.readB = photo->KeywordsRead;
                seen.angleB = photo->RotateAngle;
                seen.flagB = photo->IsEncodeFlagMissing;
            }
        }
        return seen;
    }

    // Returns an empty string unless exactly one .kwc file exists, so a test that finds none or
    // several stops at its assertion instead of damaging the wrong file.
    QString CacheFile() const
    {
        const QString folder = KeywordCacheFolder(Settings().FolderThumbsRoot());
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.kwc")}, QDir::Files);
        return files.size() == 1 ? folder + files.first() : QString();
    }

    QString fFolder;
    QString fA;
    QString fB;
    QString fExifTool;
};

TEST_F(KeywordCacheReopen, UnchangedPhotosNeedNoExifToolAndEveryChangeIsReadAgain)
{
    // A whole second, which ExifTool's -P restores exactly.
    {
        // A whole-second time lets ModifiedNs compare equal after the -P rewrite below, which the
        // assertions further down need.
        QFile file(fA);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime));
    }
    Settle();
    // This first open reads both photos through ExifTool and writes the cache that the next open
    // depends on.
    const Seen first = Open(true);
    EXPECT_EQ(first.a, (QStringList{"Sky", "Smith, John"}));
    EXPECT_EQ(first.b, QStringList{"Tree"});
    EXPECT_TRUE(fPrompter.messages.isEmpty());

    // Without ExifTool everything still comes back, as read, from the cache alone.
    const Seen cached = Open(false);
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cached.readA && cached.readB);
    EXPECT_EQ(cached.a, first.a);
    EXPECT_EQ(cached.b, first.b);
    EXPECT_EQ(cached.angleB, rotAngle90);
    EXPECT_FALSE(cached.flagB);

    // Another program changes a keyword in place, to one of the same length, keeping the
    // modification time: only the status-change time tells, and it is enough.
    const TFileIdentity before = ReadFileIdentity(fA);
    RunExifTool({"-P", "-overwrite_original_in_place", "-IPTC:Keywords-=Sky", "-IPTC:Keywords+=Sea", fA});
    const TFileIdentity after = ReadFileIdentity(fA);
    ASSERT_EQ(after.Inode, before.Inode);
    ASSERT_EQ(after.Size, before.Size);
    ASSERT_EQ(after.ModifiedNs, before.ModifiedNs);
    ASSERT_NE(after.ChangedNs, before.ChangedNs);
    const Seen changed = Open(true);
    EXPECT_EQ(changed.a, (QStringList{"Sea", "Smith, John"}));
    EXPECT_EQ(changed.b, QStringList{"Tree"});
}

TEST_F(KeywordCacheReopen, DamagedCacheIsNeverTrustedAndRefreshReadsEveryPhoto)
{
    Settle();
    Open(true);
    const QString cacheFile = CacheFile();
    ASSERT_FALSE(cacheFile.isEmpty());
    QByteArray bytes = test::readFile(cacheFile);
    ASSERT_FALSE(bytes.isEmpty());
    // XOR with 0x20 changes one byte near the end but not the length, so only the cache's own
    // checks can find the damage.
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x20);
    ASSERT_TRUE(test::writeFile(cacheFile, bytes));

    // Neither photo is read and the missing-ExifTool warning appears. This shows the damaged cache
    // was refused and the load fell back to the absent program.
    const Seen damaged = Open(false);
    EXPECT_FALSE(damaged.readA || damaged.readB);
    EXPECT_TRUE(fPrompter.messages.contains(MissingExifToolWarning(path(QStringLiteral("no-exiftool")))));

    // Rebuilt by the next read.
    Open(true);
    // Cleared so that the next check sees only what the cache-only open reports.
    fPrompter.messages.clear();
    const Seen rebuilt = Open(false);
    EXPECT_TRUE(rebuilt.readA && rebuilt.readB);
    EXPECT_EQ(rebuilt.a, (QStringList{"Sky", "Smith, John"}));
    EXPECT_TRUE(fPrompter.messages.isEmpty());

    // "Refresh thumbs" asks ExifTool for every photo; what it cannot read is forgotten.
    const Seen refreshed = Open(false, true);
    EXPECT_FALSE(refreshed.readA || refreshed.readB);
    EXPECT_FALSE(Open(false).readB);
}

TEST_F(KeywordCacheReopen, PhotosChangedJustBeforeTheReadAreNotRecorded)
{
    // No settling: the photos were written a moment ago, when a further change in the same tick of
    // the file system's clock would not show in their identity.
    EXPECT_EQ(Open(true).a, (QStringList{"Sky", "Smith, John"}));
    // The cache-only open returns nothing, so the first open stored neither photo.
    const Seen again = Open(false);
    EXPECT_FALSE(again.readA || again.readB);
}

} // namespace
} // namespace orvane
