// The change journal on a temporary folder: exact round trip, order, bounds, and files nobody but
// the user may have written.
#include "core/session/changejournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the permission
// bits plus the setuid, setgid and sticky bits. A failed lstat gives 0xFFFF, which no expected
// mode such as 0700 or 0600 can equal, so a missing path fails the comparison.
unsigned PermissionBits(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// Builds a change that probes the round trip: a path with a line break, a non-ASCII keyword, one
// starting with "-", raw IPTC bytes that are not UTF-8, an empty keyword and a tag with no values.
// The second photo gets only a path, so its identity keeps its default and is read back as not
// valid.
TJournalChange SampleChange()
{
    TJournalChange change;
    change.Command = QStringLiteral("Paste keywords");
    change.Keywords = {QStringLiteral("Zürich"), QStringLiteral("-dash")};
    change.Program = QStringLiteral("orvane");
    TJournalPhoto photo;
    photo.Path = QStringLiteral("/photos/line\nbreak.jpg");
    // Above the largest signed 64-bit value, so a reader that stores it signed would not give it
    // back unchanged.
    photo.IdentityBefore.Device = 0xFFFFFFFFFFFFFF01ull;
    photo.IdentityBefore.Inode = 9007199254740993ull; // beyond what a double holds exactly
    photo.IdentityBefore.Size = 12345;
    // Nanosecond times near 1.7e18 are far above 2^53, so a double would lose their last digits.
    photo.IdentityBefore.ModifiedNs = 1765600000123456789;
    photo.IdentityBefore.ChangedNs = 1765600000987654321;
    photo.IdentityBefore.Valid = true;
    // Latin-1 bytes written by an older program, and an empty keyword: kept byte for byte.
    photo.Before.IptcKeywords = {QByteArray("Caf\xE9"), QByteArray(), QByteArray("a\x01z")};
    photo.Before.Tags.insert(QStringLiteral("XMP-dc:Subject"), {QStringLiteral("Café")});
    // A tag present with an empty list must come back present, not dropped, for Before to compare
    // equal.
    photo.Before.Tags.insert(QStringLiteral("XMP-lr:HierarchicalSubject"), {});
    change.Photos.append(photo);
    TJournalPhoto second;
    second.Path = QStringLiteral("/photos/b.jpg");
    change.Photos.append(second);
    return change;
}

TEST(ChangeJournalTest, RecordsEveryStateExactlyAndPrivately)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    TChangeJournal journal(folder);
    ASSERT_TRUE(journal.Problem().isEmpty());
    TJournalChange change = SampleChange();
    // Record gives the change its Id, and the Id names the file <Id>.json whose mode is checked
    // below.
    ASSERT_TRUE(journal.Record(change));
    EXPECT_FALSE(change.Id.isEmpty());
    EXPECT_EQ(PermissionBits(folder), 0700u);
    EXPECT_EQ(PermissionBits(folder + QStringLiteral("/") + change.Id + QStringLiteral(".json")), 0600u);

    std::optional<TJournalChange> read = journal.Find(change.Id);
    ASSERT_TRUE(read.has_value());
    // Complete was never set, so it reads back false.
    EXPECT_FALSE(read->Complete);
    EXPECT_EQ(read->Command, change.Command);
    EXPECT_EQ(read->Keywords, change.Keywords);
    EXPECT_EQ(read->Time, change.Time);
    ASSERT_EQ(read->Photos.size(), 2);
    EXPECT_EQ(read->Photos[0].Path, change.Photos[0].Path);
    EXPECT_TRUE(read->Photos[0].IdentityBefore == change.Photos[0].IdentityBefore);
    EXPECT_EQ(read->Photos[0].Before, change.Photos[0].Before);
    EXPECT_FALSE(read->Photos[1].IdentityBefore.Valid);
    // No photo has Written set yet, so none counts.
    EXPECT_EQ(read->WrittenCount(), 0);

    // After the read-back the same change is recorded again, complete.
    change.Photos[0].Written = true;
    change.Photos[0].IdentityAfter = change.Photos[0].IdentityBefore;
    // The inode is bumped so that the after identity differs from the before, which shows that
    // both are stored.
    change.Photos[0].IdentityAfter.Inode += 1;
    change.Photos[0].After.IptcKeywords = {QByteArray("Caf\xC3\xA9"), QByteArray("Z\xC3\xBCrich")};
    change.Complete = true;
    // Recording under the same Id replaces that change: Changes still holds one. No second file,
    // hidden or not, is left beside it.
    ASSERT_TRUE(journal.Record(change));
    read = journal.Find(change.Id);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->Complete);
    EXPECT_EQ(read->WrittenCount(), 1);
    EXPECT_TRUE(read->Photos[0].IdentityAfter == change.Photos[0].IdentityAfter);
    EXPECT_EQ(read->Photos[0].After, change.Photos[0].After);
    EXPECT_EQ(journal.Changes().size(), 1);
    // Nothing but the change itself is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QJsonObject line = read->HistoryLine();
    EXPECT_EQ(line.value(QStringLiteral("id")).toString(), change.Id);
    // The count of photos in the change (2), not of the written ones (1).
    EXPECT_EQ(line.value(QStringLiteral("photos")).toInt(), 2);
    EXPECT_TRUE(line.value(QStringLiteral("complete")).toBool());
}

// Records kMaxChanges + 5 changes, numbered 0 and up in their keyword. Changes lists newest first
// and keeps kMaxChanges of them: the first holds kMaxChanges + 4, the last holds 5, so changes 0
// to 4 are no longer found.
TEST(ChangeJournalTest, NewestFirstAndBoundedToTheNewestChanges)
{
    QTemporaryDir dir;
    TChangeJournal journal(dir.path());
    QStringList ids;
    for (int i = 0; i < TChangeJournal::kMaxChanges + 5; ++i) {
        TJournalChange change;
        change.Command = QStringLiteral("add");
        change.Keywords = {QString::number(i)};
        ASSERT_TRUE(journal.Record(change));
        ids.append(change.Id);
    }
    const QList<TJournalChange> changes = journal.Changes();
    ASSERT_EQ(changes.size(), TChangeJournal::kMaxChanges);
    EXPECT_EQ(changes.first().Keywords, QStringList{QString::number(TChangeJournal::kMaxChanges + 4)});
    EXPECT_EQ(changes.last().Keywords, QStringList{QStringLiteral("5")});
    EXPECT_FALSE(journal.Find(ids.first()).has_value());
    EXPECT_TRUE(journal.Find(ids.last()).has_value());
}

// Nothing is read from where another user could have written: a folder others may write to, a
// file others may write to or that is a link, or one whose name does not match the change in it.
TEST(ChangeJournalTest, NeverReadsWhatAnotherUserCouldHaveWritten)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    // mkpath applies the umask, so chmod is what really opens the folder to everyone. Such a
    // journal reports a Problem when it is made, and Record refuses with a reason.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    TChangeJournal openJournal(open);
    EXPECT_FALSE(openJournal.Problem().isEmpty());
    TJournalChange change = SampleChange();
    QString why;
    EXPECT_FALSE(openJournal.Record(change, &why));
    EXPECT_FALSE(why.isEmpty());

    const QString folder = dir.filePath(QStringLiteral("journal"));
    TChangeJournal journal(folder);
    ASSERT_TRUE(journal.Record(change));
    const QString file = folder + QStringLiteral("/") + change.Id + QStringLiteral(".json");
    // A copy of a good record, outside the folder, used below as a link target and as a file under
    // a false name.
    QFile::copy(file, dir.filePath(QStringLiteral("elsewhere.json")));

    // 0622 lets the group and others write the file. Find and Changes then skip it, although its
    // content is untouched.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0622), 0);
    EXPECT_FALSE(journal.Find(change.Id).has_value());
    EXPECT_TRUE(journal.Changes().isEmpty());

    ASSERT_TRUE(QFile::remove(file));
    // The link points at a byte-identical record, so the only fault left is that the file is a
    // link.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere.json")), file));
    EXPECT_FALSE(journal.Find(change.Id).has_value());
    EXPECT_TRUE(journal.Changes().isEmpty());

    // A proper file under another change's name.
    ASSERT_TRUE(QFile::remove(file));
    // A name shaped like an Id that is not the Id stored inside the file, so Changes skips it.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("elsewhere.json")),
                            folder + QStringLiteral("/29990101T000000000-00000000.json")));
    EXPECT_TRUE(journal.Changes().isEmpty());
    // An Id with ".." and "/" must not lead Find to a file outside the journal folder.
    EXPECT_FALSE(journal.Find(QStringLiteral("../open/x")).has_value());

    // Only root can hand a file to another user. The same 0600 file is found first and missed once
    // it belongs to uid 65534, so ownership is checked as well as mode.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("elsewhere.json")), file));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        ASSERT_TRUE(journal.Find(change.Id).has_value());
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        EXPECT_FALSE(journal.Find(change.Id).has_value());
    }
}

} // namespace
} // namespace orvane
