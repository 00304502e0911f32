// Folder load and photo deletion on real folders, with the real thumbnail builders and ExifTool.
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace orvane;
using namespace orvane::test;

namespace {

// Each test gets a new root holding an empty folder P, in which photos are made and loaded.
class FolderLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fRoot.isValid());
        QDir(fRoot.path()).mkpath(QStringLiteral("P"));
        Settings();
        fFolder = fRoot.filePath(QStringLiteral("P"));
    }

    // Creates any subfolders in the relative path first, then writes a 32 x 24 test JPEG and
    // returns its full path. EXPECT is used because gtest's ASSERT macros only work in functions
    // that return void.
    QString Make(const QString &relative)
    {
        const QString path = fFolder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(WriteTestJpeg(path, 32, 24));
        return path;
    }

    TestFolders fRoot;
    QString fFolder;
};

// Full paths of the shown records, in the order the set shows them.
QStringList Paths(const TFileSet &set)
{
    QStringList paths;
    for (int i = 0; i < set.CountFiltered(); ++i) {
        paths.append(set.FilesFiltered(i)->JpgFullName);
    }
    return paths;
}

} // namespace

// Photos of the subfolder sort in among the others by full path. ".../B.jpg" comes before
// ".../B/x.jpg" because "." sorts before "/", which gives a, B, B/x, c. Records are numbered from
// 1 in that order, and c.JPG shows that the upper-case extension is loaded and its keyword read.
TEST_F(FolderLoadTest, LoadsSubfoldersInterleavedByPathWithThumbsAndKeywords)
{
    const QString a = Make(QStringLiteral("a.jpg"));
    const QString x = Make(QStringLiteral("B/x.jpg"));
    const QString b = Make(QStringLiteral("B.jpg"));
    const QString c = Make(QStringLiteral("c.JPG"));
    RunExifTool({QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Sky"), c});

    RecordingProgressSink sink;
    ScopedProgressSink scoped(&sink);
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);

    EXPECT_EQ(Paths(set), (QStringList{a, b, x, c}));
    for (int i = 0; i < set.CountAll(); ++i) {
        EXPECT_EQ(set.FilesAll(i)->Number, i + 1);
        EXPECT_TRUE(QFile::exists(set.FilesAll(i)->BmpThumbFullName));
    }
    EXPECT_EQ(set.FilesAll(3)->KeywordList.Strings(), QStringList{QStringLiteral("Sky")});
    ASSERT_FALSE(sink.events.isEmpty());
    EXPECT_EQ(sink.events.first(), QStringLiteral("show:Creating thumbs..."));
    // The last update for four files reports 100 percent.
    EXPECT_TRUE(sink.events.contains(QStringLiteral("update:File 4 of 4:100")));
}

// A progressive photo keeps every coefficient while it decodes, whatever the scale: one whose
// decode would take more memory than all decodes may hold is named with the reason, and the others
// still get their thumbnails. The header alone tells: this one claims 12000 x 12000 pixels.
TEST_F(FolderLoadTest, APhotoTooLargeToDecodeIsNamedWithTheReason)
{
    const QString small = Make(QStringLiteral("small.jpg"));
    const QString huge = fFolder + QStringLiteral("/huge.jpg");
    // The last argument makes the photo progressive, so its frame header starts with the marker FF
    // C2 searched for below.
    ASSERT_TRUE(WriteTestJpeg(huge, 64, 48, QColor(10, 20, 30), 85, true));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC2", 2));
    // The file starts with its own marker, so a frame found at 0 would be wrong.
    ASSERT_GT(frame, 0);
    // Height and width of the frame header, big-endian, after its length and precision.
    bytes[frame + 5] = char(12000 >> 8);
    bytes[frame + 6] = char(12000 & 0xFF);
    bytes[frame + 7] = char(12000 >> 8);
    bytes[frame + 8] = char(12000 & 0xFF);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    RecordingPrompter prompter;
    ScopedPrompter scoped(&prompter);
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);
    ASSERT_EQ(set.CountAll(), 2);
    // The test does not rely on the order of the two records, so each is picked out by its path.
    const TFileInfo *hugeRecord = set.FilesAll(0)->JpgFullName == huge ? set.FilesAll(0) : set.FilesAll(1);
    const TFileInfo *smallRecord = hugeRecord == set.FilesAll(0) ? set.FilesAll(1) : set.FilesAll(0);
    EXPECT_EQ(smallRecord->JpgFullName, small);
    EXPECT_TRUE(QFile::exists(smallRecord->BmpThumbFullName));
    // The refused photo gets no thumbnail name, while the load goes on for the others.
    EXPECT_TRUE(hugeRecord->BmpThumbFullName.isEmpty());
    const QString expected = QStringLiteral("These photos have no thumbnail:\n") + huge
                             + QStringLiteral(" (a progressive JPEG of 12000 x 12000 pixels needs ");
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.messages.first().startsWith(expected)) << prompter.messages.first().toStdString();
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("more than the 256 MB allowed")));
}

// The set starts with a stale record, and the load must drop it. An empty folder still runs one
// progress round: shown, "File 0 of 0" at 0 percent, and hidden exactly once.
TEST_F(FolderLoadTest, EmptyOrMissingFolderGivesAnEmptySetAfterOneProgressRound)
{
    RecordingProgressSink sink;
    ScopedProgressSink scoped(&sink);
    TFileSet set;
    set.Add(QStringLiteral("/old.jpg"));
    LoadJpgFilesFromFolder(set, fFolder, false);
    EXPECT_EQ(set.CountAll(), 0);
    EXPECT_EQ(sink.events.first(), QStringLiteral("show:Creating thumbs..."));
    EXPECT_TRUE(sink.events.contains(QStringLiteral("update:File 0 of 0:0")));
    EXPECT_EQ(sink.events.count(QStringLiteral("hide")), 1);

    // A folder that does not exist also leaves the set empty.
    LoadJpgFilesFromFolder(set, fFolder + QStringLiteral("/missing"), false);
    EXPECT_EQ(set.CountAll(), 0);
}

TEST_F(FolderLoadTest, DeletingSelectsTheNextOrTheLastShownPhoto)
{
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) {
        Make(QString::fromLatin1(name));
    }
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);
    ASSERT_EQ(set.CountAll(), 4);
    const QString firstThumb = set.FilesAll(0)->BmpThumbFullName;

    // The first of the shown photos: the one that was second is selected.
    set.SelectSingle(set.FilesAll(0));
    QString failed;
    DeleteSelectedFiles(set, failed);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(QFile::exists(fFolder + QStringLiteral("/1.jpg")));
    // The deleted photo's thumbnail file goes with it.
    EXPECT_FALSE(QFile::exists(firstThumb));
    ASSERT_EQ(set.CountFiltered(), 3);
    EXPECT_EQ(set.GetIfSingleSelected(), set.FilesFiltered(0));
    // Records are numbered again from 1 after the deletion.
    EXPECT_EQ(set.FilesFiltered(0)->Number, 1);

    // The last shown photo: the new last one is selected.
    set.SelectSingle(set.FilesFiltered(2));
    // Deletes the third of three shown photos. With nothing after it, the new last one, at index
    // 1, is selected.
    DeleteSelectedFiles(set, failed);
    ASSERT_EQ(set.CountFiltered(), 2);
    EXPECT_EQ(set.GetIfSingleSelected(), set.FilesFiltered(1));
}

// Photos in the trash folders .Trash-1000 and .dtrash are not loaded, while .JPEG and .jpeg are.
// One photo is renamed with raw bytes through the C call, so that its name on disk holds a byte
// that is not valid UTF-8 on its own.
TEST_F(FolderLoadTest, CardWithTrashAndBadNamesLoadsItsPhotosAndNamesTheRest)
{
    const QString upper = Make(QStringLiteral("DCIM/a.JPEG"));
    const QString lower = Make(QStringLiteral("DCIM/b.jpeg"));
    Make(QStringLiteral(".Trash-1000/files/deleted.jpg"));
    Make(QStringLiteral(".dtrash/files/gone.jpg"));
    const QByteArray badName = QFile::encodeName(fFolder) + "/DCIM/caf\xE9.jpg";
    ASSERT_TRUE(WriteTestJpeg(fFolder + QStringLiteral("/DCIM/tmp.jpg"), 32, 24));
    ASSERT_EQ(::rename(QFile::encodeName(fFolder + QStringLiteral("/DCIM/tmp.jpg")).constData(), badName.constData()),
              0);

    RecordingPrompter prompter;
    ScopedPrompter scoped(&prompter);
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);

    EXPECT_EQ(Paths(set), QStringList({upper, lower}));
    EXPECT_FALSE(set.FilesAll(0)->BmpThumbFullName.isEmpty());
    // Told once, by name, not dropped without a word.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().startsWith(QStringLiteral("These files cannot be opened:")));
    // Only the part of the name before the odd byte is matched, since the test does not rely on
    // how the message shows that byte.
    EXPECT_TRUE(prompter.messages.first().contains(fFolder + QStringLiteral("/DCIM/caf")))
        << prompter.messages.first().toStdString();
}

// All three photos are selected and the second is removed from disk first. The walk trashes the
// first, stops at the second and names its path in failed, and keeps the second and third as
// records that are still selected.
TEST_F(FolderLoadTest, AFailedMoveStopsTheWalkAndKeepsTheRest)
{
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        Make(QString::fromLatin1(name));
    }
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);
    set.SelectAll();
    const QString second = set.FilesAll(1)->JpgFullName;
    QFile::remove(second); // gone behind the program's back: the trash cannot take it

    QString failed;
    DeleteSelectedFiles(set, failed);
    EXPECT_EQ(failed, second);
    ASSERT_EQ(set.CountAll(), 2);
    EXPECT_EQ(set.FilesAll(0)->JpgFullName, second);
    EXPECT_TRUE(set.FilesAll(0)->Selected);
    EXPECT_TRUE(set.FilesAll(1)->Selected);
    EXPECT_EQ(set.CountFiltered(), 2);
}
