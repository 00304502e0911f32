// Following an open folder: which records count as changed, and reading them again, on real
// photos changed by the real ExifTool behind the records' back.
#include "core/session/folderfollow.h"

#include "core/exiftool/exiftoolpath.h"
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace orvane;
using namespace orvane::test;

namespace {

class FolderFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fRoot.isValid());
        SetExifToolPath(LocateExifTool());
        fFolder = fRoot.filePath(QStringLiteral("P"));
        ASSERT_TRUE(QDir().mkpath(fFolder));
        Settings();
    }

    void TearDown() override { SetExifToolPath(LocateExifTool()); }

    QString path(const QString &name) const { return fFolder + QLatin1Char('/') + name; }
    TFileInfo *record(const QString &name) const { return fSet.RecordsByPath().value(path(name)); }

    QStringList changedNames() const
    {
        QStringList names;
        for (const TChangedRecord &changed : FindChangedRecords(fSet)) {
            names.append(QFileInfo(changed.Record->JpgFullName).fileName());
        }
        return names;
    }

    TestFolders fRoot;
    QString fFolder;
    TFileSet fSet;
    RecordingPrompter fPrompter;
    ScopedPrompter fScopedPrompter{&fPrompter};
};

// Written, removed, unreadable and back again: each is read once after it changed and then left
// alone, so that following an unchanged folder never runs ExifTool.
TEST_F(FolderFollowTest, ReadsEachChangedPhotoOnceAndThenLeavesItAlone)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        ASSERT_TRUE(WriteTestJpeg(path(QLatin1String(name)), 32, 24));
    }
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Sky"),
                 path(QStringLiteral("a.jpg"))});
    // ExifTool reports something of nearly any file; this one it never reports (its name in hexadecimal).
    const QString wrapper = fRoot.filePath(QStringLiteral("exiftool-wrapper.sh"));
    ASSERT_TRUE(writeFile(wrapper, "#!/bin/sh\n'" + LocateExifTool().toUtf8() + "' \"$@\" | grep -v 62726f6b656e\n"));
    ASSERT_TRUE(setMode(wrapper, 0700));
    SetExifToolPath(wrapper);
    ASSERT_TRUE(writeFile(path(QStringLiteral("broken.jpg")), "this is not a JPEG"));
    LoadJpgFilesFromFolder(fSet, fFolder, false, false);
    ASSERT_EQ(fSet.CountAll(), 4);
    ASSERT_FALSE(record(QStringLiteral("broken.jpg"))->KeywordsRead);
    // The load tried the broken photo already.
    EXPECT_EQ(changedNames(), QStringList());
    EXPECT_EQ(RereadChangedRecords(fSet).Changed, 0);

    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Sea"),
                 QStringLiteral("-IPTC:Keywords=Sky"), path(QStringLiteral("b.jpg"))});
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("c.jpg"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("broken.jpg")), "still not a JPEG, and longer"));
    EXPECT_EQ(changedNames(), (QStringList{"b.jpg", "broken.jpg", "c.jpg"}));

    const TRereadResult reread = RereadChangedRecords(fSet);
    EXPECT_EQ(reread.Changed, 3);
    EXPECT_EQ(reread.Keywords.Strings(), (QStringList{"Sea", "Sky"}));
    EXPECT_EQ(record(QStringLiteral("b.jpg"))->KeywordList.Strings(), (QStringList{"Sea", "Sky"}));
    EXPECT_TRUE(record(QStringLiteral("b.jpg"))->KeywordsRead);
    EXPECT_FALSE(record(QStringLiteral("c.jpg"))->KeywordsRead);
    EXPECT_FALSE(record(QStringLiteral("broken.jpg"))->KeywordsRead);
    EXPECT_EQ(record(QStringLiteral("a.jpg"))->KeywordList.Strings(), QStringList{"Sky"});
    EXPECT_EQ(changedNames(), QStringList());
    // Only the load spoke of the broken photo; following says nothing, the cells show what is known.
    EXPECT_EQ(fPrompter.messages.size(), 1) << fPrompter.messages.join('|').toStdString();

    // A photo put back under the same name is read like any other change.
    ASSERT_TRUE(WriteTestJpeg(path(QStringLiteral("c.jpg")), 32, 24));
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Back"),
                 path(QStringLiteral("c.jpg"))});
    EXPECT_EQ(changedNames(), QStringList{"c.jpg"});
    EXPECT_EQ(RereadChangedRecords(fSet).Keywords.Strings(), QStringList{"Back"});
    EXPECT_EQ(record(QStringLiteral("c.jpg"))->KeywordList.Strings(), QStringList{"Back"});
    EXPECT_EQ(changedNames(), QStringList());
}

// A stop asked for while the thumbnails are made ends the load there: every photo is listed, none
// is read.
class StoppingSink : public RecordingProgressSink
{
public:
    void showProgress(const QString &caption) override
    {
        RecordingProgressSink::showProgress(caption);
        if (caption == QStringLiteral("Creating thumbs...")) {
            stop.Request();
        }
    }
    TLoadStop stop;
};

TEST_F(FolderFollowTest, AStoppedLoadReadsNoKeywords)
{
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(WriteTestJpeg(path(QStringLiteral("p%1.jpg").arg(i)), 64, 48));
    }
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords=Sky"),
                 path(QStringLiteral("p1.jpg"))});
    StoppingSink sink;
    ScopedProgressSink scoped(&sink);
    LoadJpgFilesFromFolder(fSet, fFolder, false, true, &sink.stop);
    EXPECT_EQ(fSet.CountFiltered(), 20);
    for (int i = 0; i < fSet.CountAll(); ++i) {
        EXPECT_FALSE(fSet.FilesAll(i)->KeywordsRead) << i;
    }
}

} // namespace
