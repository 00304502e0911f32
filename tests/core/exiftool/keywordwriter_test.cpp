// Writing keyword changes through the real ExifTool, checked with exiftool and with exiv2.
#include "core/exiftool/argumentfile.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/session/keywordchange.h"
#include "exiftoolfixture.h"
#include "support/testfolders.h"

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using test::ExifToolFixture;
using test::RunExifTool;

// The IPTC keywords of a photo in file order, as exiftool reads them.
QStringList ReadKeywordsWithExifTool(const QString &photo)
{
    // With -s3 exiftool prints only the values, and -sep puts KeywordSeparator() between the items
    // of the list tag, so the output can be split back into single keywords even when a keyword
    // holds a comma; -charset iptc=UTF8 makes exiftool read the IPTC bytes as UTF-8.
    const QString out =
        RunExifTool({QStringLiteral("-charset"), QStringLiteral("iptc=UTF8"), QStringLiteral("-s3"),
                     QStringLiteral("-sep"), KeywordSeparator(), QStringLiteral("-IPTC:Keywords"), photo});
    // The printed value ends in a newline; it is chopped so that the last keyword does not carry
    // it.
    QString text = out;
    while (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    // Splitting an empty string would give one empty keyword, so a photo without keywords is
    // returned as an empty list instead.
    return text.isEmpty() ? QStringList() : text.split(KeywordSeparator());
}

// The keywords of many photos by one exiftool run: path to keywords in file order.
QMap<QString, QStringList> ReadKeywordsOfFilesWithExifTool(const QStringList &photos)
{
    // -p prints one line per photo in the form "path|keywords", and -q drops exiftool's summary
    // lines, so the output holds only those lines and a single run covers the whole batch.
    const QString out = RunExifTool(QStringList{QStringLiteral("-q"), QStringLiteral("-charset"),
                                                QStringLiteral("iptc=UTF8"), QStringLiteral("-sep"), KeywordSeparator(),
                                                QStringLiteral("-p"), QStringLiteral("$FilePath|$IPTC:Keywords")}
                                    + photos);
    QMap<QString, QStringList> result;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // The path runs up to the first bar, so these readings depend on the paths holding none;
        // everything after the bar is the keyword field.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // SkipEmptyParts turns an empty keyword field into an empty list, not a list holding one
        // empty string.
        result.insert(line.left(bar), line.mid(bar + 1).split(KeywordSeparator(), Qt::SkipEmptyParts));
    }
    return result;
}

// IPTC datasets as exiv2, a reader independent of exiftool, lists them.
QStringList ReadIptcWithExiv2(const QString &photo, const QString &dataset)
{
    // -pi makes exiv2 print the IPTC datasets, and the dataset name picks out which of them are
    // returned.
    return test::Exiv2Values(photo, QStringLiteral("-pi"), dataset);
}

// Each case gives the keywords before, the list passed in, the operation and the expected result,
// which comes out sorted. Matching ignores case and keeps the spelling already held: adding "Sky"
// to {"sky"} leaves {"sky"}. For koReplace the list is a pair, the old word and then its
// replacement: replacing "Tree" with "forest" in {"tree", "Forest"} gives {"Forest"}, because the
// new word is already held. When the old word is absent, as in the last case, nothing changes.
TEST(ApplyKeywordOperation, ComputesTheNewSet)
{
    struct
    {
        QStringList before;
        QStringList list;
        TKeywordOperation ko;
        QStringList after;
    } const cases[] = {
        {{"sky"}, {"Sky"}, koAddAppend, {"sky"}},
        {{"Tree"}, {"Sky", "Air"}, koAddAppend, {"Air", "Sky", "Tree"}},
        {{"Tree", "Sky"}, {"Air"}, koAddOverride, {"Air"}},
        {{"Tree", "Sky", "Air"}, {"sky", "Moon"}, koDeleteSome, {"Air", "Tree"}},
        {{"Tree", "Sky"}, {}, koDeleteAll, {}},
        {{"tree", "Sky"}, {"Tree", "Forest"}, koReplace, {"Forest", "Sky"}},
        {{"tree", "Forest"}, {"Tree", "forest"}, koReplace, {"Forest"}},
        {{"Sky"}, {"Tree", "Forest"}, koReplace, {"Sky"}},
    };
    for (const auto &c : cases) {
        // Each case starts from its own fresh list, so no case sees the result of the one before
        // it.
        TKwStringList keywords(c.before);
        ApplyKeywordOperation(keywords, c.list, c.ko);
        // On a mismatch the message shows the starting keywords and the operation's value, which
        // is enough to find the failing row.
        EXPECT_EQ(keywords.Strings(), c.after) << c.before.join(",").toStdString() << " op " << c.ko;
    }
}

TEST(BuildArgumentGroup, WritesTheLinesOfOnePhoto)
{
    // The space in the path shows that file names go onto argument lines as they are, with no
    // quoting.
    TFileInfo photo(QStringLiteral("/p/a b.jpg"));
    photo.KeywordList.AddStrings(QStringList{"Tree", "Smith, John"});
    // With the flag set, the first group writes -CodedCharacterSet=UTF8 and then clears the flag.
    photo.IsEncodeFlagMissing = true;
    const TWriteFiles files{"/cache/{L}.jpg", "/proc/self/fd/7/.orvane-{O}.tmp", 3};
    // The group also applies the operation to the record, so the written keywords are the merged
    // set, sorted without regard to case: "say" comes before "Smith" here, although "S" sorts
    // before "s" by code. Quotes and commas go into the lines untouched. The path pattern holding
    // {L} is the input and the one holding {O} follows -o. The group index 3 shows up in the
    // -echo3 marker, and the group ends with -execute and an empty line.
    const QStringList first = BuildArgumentGroup(photo, {"say \"hi\""}, koAddAppend, true, files);
    EXPECT_EQ(first, (QStringList{"-progress", "-preserve", "-CodedCharacterSet=UTF8", "-charset", "filename=utf8",
                                  "-charset", "IPTC=utf8", "-IPTC:Keywords=say \"hi\"", "-IPTC:Keywords=Smith, John",
                                  "-IPTC:Keywords=Tree", "-o", "/proc/self/fd/7/.orvane-{O}.tmp", "/cache/{L}.jpg",
                                  "-echo3", "{written 3 ${status}}", "-execute", ""}));
    // The flag is cleared while the group is built, so a later group does not record the character
    // set again.
    EXPECT_FALSE(photo.IsEncodeFlagMissing);

    // The character set is recorded on the first write only; without preserve there is no -preserve.
    const QStringList second = BuildArgumentGroup(photo, {}, koDeleteAll, false, files);
    // koDeleteAll gives one empty "-IPTC:Keywords=" assignment, which clears the tag in the file.
    EXPECT_EQ(second, (QStringList{"-progress", "-charset", "filename=utf8", "-charset", "IPTC=utf8",
                                   "-IPTC:Keywords=", "-o", "/proc/self/fd/7/.orvane-{O}.tmp", "/cache/{L}.jpg",
                                   "-echo3", "{written 3 ${status}}", "-execute", ""}));
    // The record is emptied at the same time, before ExifTool has run at all.
    EXPECT_TRUE(photo.KeywordList.IsEmpty());

    // A keyword the photo already holds beyond 64 bytes is written whole (-m keeps ExifTool from cutting it).
    photo.KeywordList.Add(QString(65, QLatin1Char('x')));
    // 65 bytes is one more than IPTC holds; the group then carries -m even though the new keyword
    // "New" is short.
    EXPECT_TRUE(BuildArgumentGroup(photo, {"New"}, koAddAppend, false, files).contains("-m"));
}

// Only a group ExifTool ended with status 0 has a whole new file; errors (1), failed conditions (2)
// and groups never reached have none.
TEST(FinishedWriteGroups, TakesOnlyGroupsThatEndedWell)
{
    // Only an exact "{written N S}" line counts. Group 0 ended with status 0 and group 12 shows
    // that indexes of more than one digit are read. Groups 1 and 2 ended with statuses 1 and 2.
    // The line for group 4 has a trailing space and the line for group 5 has a leading "x", so
    // neither is taken. Progress lines and summary lines are ignored.
    const QStringList output{"======== /c/{A}.jpg [1/1]",
                             "    1 image files created",
                             "{written 0 0}",
                             "    1 files weren't updated due to errors",
                             "{written 1 1}",
                             "{written 2 2}",
                             "{written 4 0} ",
                             "x{written 5 0}",
                             "{written 12 0}"};
    EXPECT_EQ(FinishedWriteGroups(output), (QSet<int>{0, 12}));
}

TEST(UnstorableKeywords, RefusesWhatIptcCannotHold)
{
    // 64 ASCII bytes is exactly the limit, so this keyword is accepted.
    const QString ascii64 = QString(64, QLatin1Char('a'));
    const QString cyrillic33 = QString(33, QChar(0x0436)); // 66 bytes in UTF-8
    // Accepted here: "café" (5 bytes), keywords that begin with "-", "#" or "=", and a leading
    // space. The refused ones are the one over the byte limit and each one that holds a control
    // character, including the C1 character U+0085 and the line separator U+2028.
    const QStringList keywords{ascii64,    cyrillic33, "line\nbreak", "cr\r", "tab\t", "nul" + QString(QChar(0)),
                               "c1\u0085", "ls\u2028", "caf\u00e9",   "-if",  "#",     "=x",
                               " lead"};
    // The refused keywords are returned in the order they were given.
    EXPECT_EQ(UnstorableKeywords(keywords), (QStringList{cyrillic33, "line\nbreak", "cr\r", "tab\t",
                                                         "nul" + QString(QChar(0)), "c1\u0085", "ls\u2028"}));
    // In the message each control character is spelled as a backslash escape, so every keyword
    // stays on a line of its own beneath the heading.
    EXPECT_EQ(UnstorableKeywordsMessage({"a\nb", "t\tx"}),
              QStringLiteral("Keywords longer than 64 bytes or holding line breaks or other control characters "
                             "cannot be stored:\na\\nb\nt\\tx"));
}

TEST(KeywordOperationCaption, NamesTheOperation)
{
    // Both adding operations share one caption, and so do both deleting operations.
    EXPECT_EQ(KeywordOperationCaption(koAddAppend), QStringLiteral("Paste keywords..."));
    EXPECT_EQ(KeywordOperationCaption(koAddOverride), QStringLiteral("Paste keywords..."));
    EXPECT_EQ(KeywordOperationCaption(koDeleteSome), QStringLiteral("Delete keywords..."));
    EXPECT_EQ(KeywordOperationCaption(koDeleteAll), QStringLiteral("Delete keywords..."));
    EXPECT_EQ(KeywordOperationCaption(koReplace), QStringLiteral("Replace keywords..."));
}

// The fixture provides makePhoto, path, RunExifTool, the recording prompter fPrompter and
// argumentFilesLeft, which the tests below use.
class KeywordWriterTest : public ExifToolFixture
{
protected:
    // A set of fresh photos, all shown and selected.
    QStringList makeSelectedSet(TFileSet &fileSet, const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names) {
            paths.append(makePhoto(name));
            fileSet.Add(paths.last());
        }
        // ArrangeFilter runs before SelectAll, so that the photos just added are among those the
        // selection takes.
        fileSet.ArrangeFilter();
        fileSet.SelectAll();
        return paths;
    }
};

// Awkward keywords and an awkward path, written in the background and read back by two readers.
TEST_F(KeywordWriterTest, BackgroundWriteStoresAwkwardKeywordsExactly)
{
    TFileSet fileSet;
    // The folder name holds a non-ASCII letter, a comma and double quotes, and the file name holds
    // a space.
    const QStringList paths = makeSelectedSet(fileSet, {QStringLiteral("Ördner, \"x\"/photo 1.jpg")});
    const QString photo = paths.first();
    // A modification time set well in the past lets the test tell whether the write preserved it.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Set by hand so that this write has to record the character set in the photo.
    fileSet.FilesAll(0)->IsEncodeFlagMissing = true;
    const QString cyrillic64 = QString(32, QChar(0x0436)); // 32 letters, 64 bytes: still fits
    const QStringList keywords{"Smith, John", "say \"hi\"", "Łódź", " lead", "trail ", cyrillic64};
    // The keywords include a comma, quotes, non-ASCII letters and leading and trailing spaces, and
    // all of them must come back byte for byte.
    ChangeKeywordsInSelectedFiles(fileSet, keywords, koAddAppend);
    // The call returns while ExifTool is still at work.
    EXPECT_TRUE(ExifToolRunning());
    WaitForExifToolIdle();

    // IPTC keeps the keywords in the order they were written, which is the sorted merge, so both
    // sides are sorted and compared as sets.
    QStringList expected = keywords;
    std::sort(expected.begin(), expected.end());
    QStringList fromExifTool = ReadKeywordsWithExifTool(photo);
    fromExifTool.sort();
    EXPECT_EQ(fromExifTool, expected);
    QStringList fromExiv2 = ReadIptcWithExiv2(photo, QStringLiteral("Iptc.Application2.Keywords"));
    fromExiv2.sort();
    EXPECT_EQ(fromExiv2, expected);
    // The first write recorded the character set (ESC % G is UTF-8).
    EXPECT_EQ(ReadIptcWithExiv2(photo, QStringLiteral("Iptc.Envelope.CharacterSet")), QStringList{"\x1b%G"});
    // Preserving is on here (the next tests switch it off), so the photo keeps its old
    // modification time.
    EXPECT_EQ(QFileInfo(photo).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // Reading the photo gives the same set as the record holds.
    const TKwStringList inMemory = fileSet.FilesAll(0)->KeywordList;
    // PopulateKeywords reads the files again, which shows that the merged set in memory is what
    // was actually stored.
    PopulateKeywords(fileSet);
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList, inMemory);
    EXPECT_FALSE(fileSet.FilesAll(0)->IsEncodeFlagMissing);
    EXPECT_TRUE(fPrompter.messages.isEmpty());
    // The argument files passed to ExifTool are removed once the write has finished.
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

// Blank lines of a pasted list would be written but never read back: they are left out.
TEST_F(KeywordWriterTest, BlankKeywordsAreNeitherWrittenNorKept)
{
    TFileSet fileSet;
    const QString photo = makeSelectedSet(fileSet, {QStringLiteral("blank.jpg")}).first();
    // The empty string and the one of spaces are dropped, and only "Sky" is written.
    ChangeKeywordsInSelectedFiles(fileSet, {QString(), QStringLiteral("  "), QStringLiteral("Sky")}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Sky"});
    // The replacement " " is blank, so replacing "sky" with it changes nothing. The tab-only
    // addition in the next call is dropped as well, and neither call touches the file.
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("sky"), QStringLiteral(" ")}, koReplace);
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("\t")}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Sky"});
    EXPECT_EQ(ReadKeywordsWithExifTool(photo), QStringList{"Sky"});
    const TKwStringList inMemory = fileSet.FilesAll(0)->KeywordList;
    PopulateKeywords(fileSet);
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList, inMemory);
}

TEST_F(KeywordWriterTest, WithoutPreserveTheModificationTimeMoves)
{
    // With preserving off, the write leaves ExifTool to set the modification time as it writes.
    Settings().setPreserveFileDateTime(false);
    TFileSet fileSet;
    const QString photo = makeSelectedSet(fileSet, {QStringLiteral("m.jpg")}).first();
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("Sky")}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(photo), QStringList{"Sky"});
    EXPECT_GT(QFileInfo(photo).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(KeywordWriterTest, KeywordsBeyondSixtyFourBytesAreRefusedAndNothingChanges)
{
    TFileSet fileSet;
    const QString photo = makeSelectedSet(fileSet, {QStringLiteral("long.jpg")}).first();
    // The keyword is put into the file directly and mirrored in the record, so both sides start
    // from "Old".
    RunExifTool({"-q", "-overwrite_original", "-keywords=Old", photo});
    fileSet.FilesAll(0)->KeywordList.Add(QStringLiteral("Old"));
    const QString cyrillic33 = QString(33, QChar(0x0436)); // 66 bytes in UTF-8
    const QString ascii65 = QString(65, QLatin1Char('a'));
    // Two of the three keywords are too long, and the whole call is refused, including "Fine".
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("Fine"), cyrillic33, ascii65}, koAddAppend);
    // The 65-byte replacement is refused in the same way, and the replace never happens.
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("Old"), ascii65}, koReplace);
    // Both calls were refused before ExifTool was started.
    EXPECT_FALSE(ExifToolRunning());
    WaitForExifToolIdle();
    ASSERT_EQ(fPrompter.messages.size(), 2);
    // One message per refused call, each naming only that call's keywords in the order they were
    // given.
    EXPECT_EQ(fPrompter.messages.at(0), UnstorableKeywordsMessage({cyrillic33, ascii65}));
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Old"});
    EXPECT_EQ(ReadKeywordsWithExifTool(photo), QStringList{"Old"});
}

TEST_F(KeywordWriterTest, DeletionAsksAsTheSettingSays)
{
    TFileSet fileSet;
    const QStringList paths = makeSelectedSet(fileSet, {QStringLiteral("d1.jpg"), QStringLiteral("d2.jpg")});
    // setting is the confirmation setting, selected the number of selected photos, and questions
    // the prompts expected. As the cases show, 1 asks every time, 2 never asks, and 3 asks only
    // for more than one file, naming the count.
    struct
    {
        int setting;
        int selected;
        QStringList questions;
    } const cases[] = {
        {1, 1, {"Delete keywords?"}},
        {1, 2, {"Delete keywords from 2 files?"}},
        {2, 2, {}},
        {3, 1, {}},
        {3, 2, {"Delete keywords from 2 files?"}},
    };
    for (const auto &c : cases) {
        Settings().setConfirmKeywordDel(c.setting);
        // The selection is rebuilt for each case from the first photos of the set.
        fileSet.ClearSelection();
        for (int i = 0; i < c.selected; ++i) {
            fileSet.FilesAll(i)->Selected = true;
        }
        fPrompter.questions.clear();
        // A yes answer is queued, so any question that is asked is approved.
        fPrompter.answers = {true};
        // Passes when ConfirmDeletion agreed, or when a question was expected and so a No could
        // have come back.
        EXPECT_TRUE(ConfirmDeletion(fileSet) || !c.questions.isEmpty());
        EXPECT_EQ(fPrompter.questions, c.questions) << c.setting << " " << c.selected;
    }

    // Answering No leaves records and files as they were.
    RunExifTool(QStringList{"-q", "-overwrite_original", "-keywords=Keep"} + paths);
    fileSet.SelectAll();
    for (int i = 0; i < 2; ++i) {
        fileSet.FilesAll(i)->KeywordList.Add(QStringLiteral("Keep"));
    }
    Settings().setConfirmKeywordDel(3);
    fPrompter.questions.clear();
    // The No is what stops the deletion after the question has been asked.
    fPrompter.answers = {false};
    ChangeKeywordsInSelectedFiles(fileSet, {}, koDeleteAll);
    EXPECT_EQ(fPrompter.questions, QStringList{"Delete keywords from 2 files?"});
    // After the No, no ExifTool run was started.
    EXPECT_FALSE(ExifToolRunning());
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Keep"});
    EXPECT_EQ(ReadKeywordsWithExifTool(paths.at(1)), QStringList{"Keep"});

    // An empty list for adding asks and does nothing.
    ChangeKeywordsInSelectedFiles(fileSet, {}, koAddAppend);
    EXPECT_EQ(fPrompter.questions.size(), 1);
}

// The second write waits for the first, so both changes reach the file.
TEST_F(KeywordWriterTest, QuickSuccessiveWritesBothLand)
{
    TFileSet fileSet;
    const QStringList paths = makeSelectedSet(fileSet, {QStringLiteral("q1.jpg"), QStringLiteral("q2.jpg")});
    // The three calls are made without waiting. The replace of "First" with "Third" only works on
    // files that already hold "First", so the result {"Second", "Third"} shows that each write ran
    // after the one before it.
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("First")}, koAddAppend);
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("Second")}, koAddAppend);
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("First"), QStringLiteral("Third")}, koReplace);
    WaitForExifToolIdle();
    for (const QString &photo : paths) {
        EXPECT_EQ(ReadKeywordsWithExifTool(photo), (QStringList{"Second", "Third"})) << photo.toStdString();
        // No temporary file of ExifTool's is left beside the photo.
        EXPECT_FALSE(QFile::exists(photo + QStringLiteral("_exiftool_tmp")));
    }
    EXPECT_TRUE(fPrompter.messages.isEmpty());
}

// Makes a file immutable for as long as the guard lives; root can't write it either.
class ImmutableFile
{
public:
    // The flag is set only when chattr exits with 0. QProcess::execute returns a negative value
    // when chattr cannot be started or crashes.
    explicit ImmutableFile(const QString &path) : fPath(path)
    {
        fOk = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), fPath}) == 0;
    }
    ~ImmutableFile()
    {
        // The attribute is cleared only if it was set, so that the file can be deleted along with
        // the test folder afterwards.
        if (fOk) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), fPath});
        }
    }
    bool ok() const { return fOk; }

private:
    QString fPath;
    bool fOk = false;
};

// A protected photo and a text file named .jpg among good photos: the good ones take the change,
// the others are read again so their records show what the files hold, and the user hears once.
void CheckFailedFilesAreReadAgain(TFileSet &fileSet, const QString &locked, const QString &text, bool parallel,
                                  int *doneCalls = nullptr)
{
    // Every record starts with "Old" and needs the character-set flag, so a record that still has
    // the flag afterwards shows a file that was not written.
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        fileSet.FilesAll(i)->KeywordList.Add(QStringLiteral("Old"));
        fileSet.FilesAll(i)->IsEncodeFlagMissing = true;
    }
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                  [doneCalls](const TKeywordWriteReport &) {
                                      if (doneCalls) {
                                          ++*doneCalls;
                                      }
                                  });
    // In the parallel case the call returns only after every file is done, so no ExifTool run is
    // left.
    if (parallel) {
        EXPECT_FALSE(ExifToolRunning());
    }
    WaitForExifToolIdle();
    QStringList good;
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        const TFileInfo &record = *fileSet.FilesAll(i);
        if (record.JpgFullName == locked) {
            // The locked file was read again and still holds only "Old", and its record keeps the
            // flag set.
            EXPECT_EQ(record.KeywordList.Strings(), QStringList{"Old"});
            EXPECT_TRUE(record.IsEncodeFlagMissing);
        } else if (record.JpgFullName == text) {
            // The text file has no IPTC keywords, so once it is read again its record is empty.
            EXPECT_TRUE(record.KeywordList.IsEmpty());
        } else {
            EXPECT_EQ(record.KeywordList.Strings(), (QStringList{"New", "Old"})) << record.JpgFullName.toStdString();
            good.append(record.JpgFullName);
        }
    }
    // The text file is left out of this run: it has no keywords to compare.
    const QMap<QString, QStringList> inFiles = ReadKeywordsOfFilesWithExifTool(good + QStringList{locked});
    for (const QString &photo : good) {
        EXPECT_EQ(inFiles.value(photo), (QStringList{"New", "Old"})) << photo.toStdString();
    }
    EXPECT_EQ(inFiles.value(locked), QStringList{"Old"});
}

TEST_F(KeywordWriterTest, FilesExifToolCouldNotUpdateAreReadAgainAndReported)
{
    TFileSet fileSet;
    // The locked photo is seeded with "Old" before the guard is in place, since it cannot be
    // written after that.
    const QStringList paths = makeSelectedSet(fileSet, {QStringLiteral("ok.jpg"), QStringLiteral("locked.jpg")});
    const QString locked = paths.at(1);
    RunExifTool({"-q", "-overwrite_original", "-keywords=Old", paths.at(0), locked});
    const QString text = path(QStringLiteral("text.jpg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a photo\n");
    }
    fileSet.Add(text);
    fileSet.ArrangeFilter();
    fileSet.SelectAll();
    // The guard has to live until the end of the test, so that the file is unlocked again when it
    // ends.
    ImmutableFile guard(locked);
    if (!guard.ok()) {
        GTEST_SKIP() << "chattr +i is not available here, so no file can be kept from root";
    }
    int changedCalls = 0;
    CheckFailedFilesAreReadAgain(fileSet, locked, text, false, &changedCalls);
    // One write call reports once, even though two of its files failed.
    EXPECT_EQ(changedCalls, 1);
    ASSERT_EQ(fPrompter.messages.size(), 1);
    // The message has a heading and then one line per failed file, each with its reason in
    // parentheses.
    EXPECT_EQ(fPrompter.messages.first(),
              QStringLiteral("ExifTool could not update these files; they keep their old keywords:\n") + locked
                  + " (the file is read-only)\n" + text + " (Not a valid JPG (looks more like a TXT))")
        << fPrompter.messages.first().toStdString();
}

// 17 photos are written in parallel: the call returns when every file is written.
TEST_F(KeywordWriterTest, SeventeenPhotosAreWrittenInParallelBeforeTheCallReturns)
{
    TFileSet fileSet;
    QStringList names;
    // Seventeen photos take the parallel path; the numbers have two digits so the names sort in
    // index order.
    for (int i = 0; i < 17; ++i) {
        names.append(QStringLiteral("par %1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    }
    const QStringList paths = makeSelectedSet(fileSet, names);
    RunExifTool(QStringList{"-q", "-overwrite_original", "-keywords=Old"} + paths);
    const QString locked = paths.at(5);
    const QString text = paths.at(9);
    {
        QFile f(text);
        // Truncate replaces the whole photo with text, so this file is no longer a JPEG.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a photo\n");
    }
    ImmutableFile guard(locked);
    if (!guard.ok()) {
        GTEST_SKIP() << "chattr +i is not available here, so no file can be kept from root";
    }
    CheckFailedFilesAreReadAgain(fileSet, locked, text, true);
    ASSERT_EQ(fPrompter.messages.size(), 1);
    EXPECT_TRUE(fPrompter.messages.first().contains(locked));
    EXPECT_TRUE(fPrompter.messages.first().contains(text));
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

// Files a write leaves in a folder besides the photos: ExifTool's and the program's own.
QStringList StrayWriteFiles(const QString &folder)
{
    QStringList stray;
    // QDir::Hidden is needed because the program's own files begin with a dot. "_original" is the
    // suffix exiftool gives its backup copies.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(QLatin1String(".orvane-")) || name.endsWith(QLatin1String("_exiftool_tmp"))
            || name.endsWith(QLatin1String("_original"))) {
            stray.append(name);
        }
    }
    return stray;
}

qint64 ModifiedSeconds(const QString &file)
{
    // Seconds since the epoch, which leaves out the sub-second part that setFileTime and stat can
    // differ in.
    return QFileInfo(file).lastModified().toSecsSinceEpoch();
}

// A photo swapped or changed after the write opened it, while ExifTool works on the batch, with
// its size and modification time as before, so only its inode or status-change time tells. It is
// left alone, read again and named; the others are written. ExifTool makes the change itself, from
// its -if hook, so it falls between the opening and the installing every time.
TEST_F(KeywordWriterTest, PhotoChangedWhileBeingWrittenIsLeftAloneReadAgainAndNamed)
{
    // Each kind of change runs with 3 and with 17 photos, so six runs in all, each in a folder of
    // its own. The second photo is always the one changed.
    enum TChange { Replaced, RewrittenInPlace, SwappedForLink };
    constexpr qint64 kForgedTime = 1500000000;
    for (const TChange change : {Replaced, RewrittenInPlace, SwappedForLink}) {
        for (const int count : {3, 17}) {
            SCOPED_TRACE(testing::Message() << "change " << change << ", " << count << " photos");
            const QString folder = QStringLiteral("changed%1_%2/").arg(int(change)).arg(count);
            const QString spare = path(folder + QStringLiteral("spare/"));
            QStringList names;
            for (int i = 0; i < count; ++i) {
                names.append(folder + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            }
            TFileSet fileSet;
            const QStringList paths = makeSelectedSet(fileSet, names);
            const QString victim = paths.at(1);
            // "-IPTC:Keywords=Old" writes three letters, so a copy with "Swp" has the same size.
            RunExifTool(QStringList{"-q", "-overwrite_original", "-IPTC:Keywords=Old"} + paths);
            // The same photo with a keyword of the same length: the same size.
            QDir().mkpath(spare);
            const QString replacement = spare + QStringLiteral("replacement.jpg");
            ASSERT_TRUE(QFile::copy(victim, replacement));
            RunExifTool({"-q", "-overwrite_original", "-IPTC:Keywords=Swp", replacement});
            // If the sizes differed, size alone would reveal the change and the test would not
            // cover the inode and status-change checks.
            ASSERT_EQ(QFileInfo(replacement).size(), QFileInfo(victim).size());
            const QString elsewhere = makePhoto(folder + QStringLiteral("spare/elsewhere.jpg"));
            RunExifTool({"-q", "-overwrite_original", "-IPTC:Keywords=Elsewhere", elsewhere});
            const QString link = spare + QStringLiteral("link.jpg");
            ASSERT_TRUE(QFile::link(elsewhere, link));
            // Both the victim and its replacement get the same modification time, so that time
            // does not tell them apart either.
            for (const QString &file : {victim, replacement}) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(
                    f.setFileTime(QDateTime::fromSecsSinceEpoch(kForgedTime), QFileDevice::FileModificationTime));
            }
            const QByteArray replacementBytes = test::readFile(replacement);
            const QByteArray elsewhereBytes = test::readFile(elsewhere);
            // The records now hold "Old" for every photo, including the victim.
            PopulateKeywords(fileSet);

            // The -if expression runs for each file, but unlink succeeds only while the flag
            // exists, so the change is made exactly once. The trailing 1 makes the condition true,
            // so every file is still written.
            const QString flag = spare + QStringLiteral("flag");
            ASSERT_TRUE(test::writeFile(flag, "x"));
            QString action;
            switch (change) {
            case Replaced:
                action = QStringLiteral("rename q{%1}, q{%2}").arg(replacement, victim);
                break;
            case RewrittenInPlace: // cp writes into the existing file: the inode stays
                // cp writes into the existing file, and utime then puts the forged modification
                // time back; only the status-change time shows the change.
                action = QStringLiteral("system q{cp}, q{%1}, q{%2}; utime %3, %3, q{%2}")
                             .arg(replacement, victim)
                             .arg(kForgedTime);
                break;
            case SwappedForLink:
                action = QStringLiteral("rename q{%1}, q{%2}").arg(link, victim);
                break;
            }
            // -common_args makes the -if apply to every execute group, whichever group the victim
            // falls in.
            SetExtraExifToolArgumentsForTests({QStringLiteral("-common_args"), QStringLiteral("-if"),
                                               QStringLiteral("if (unlink q{%1}) { %2 } 1").arg(flag, action)});
            fPrompter.messages.clear();
            TKeywordWriteReport report;
            ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                          [&report](const TKeywordWriteReport &r) { report = r; });
            WaitForExifToolIdle();
            // The extra arguments are cleared again, so that later runs and tests do not carry the
            // hook.
            SetExtraExifToolArgumentsForTests({});
            // If the flag still exists the hook never ran, and the checks below would prove
            // nothing.
            ASSERT_FALSE(QFile::exists(flag)) << "the change was never made";

            EXPECT_EQ(report.Failed, QStringList{victim});
            EXPECT_EQ(report.Written, count - 1);
            ASSERT_EQ(fPrompter.messages.size(), 1);
            EXPECT_TRUE(fPrompter.messages.first().contains(
                victim + QStringLiteral(" (it changed while it was being written)")))
                << fPrompter.messages.first().toStdString();
            const TFileInfo *record = fileSet.FilesAll(1);
            ASSERT_EQ(record->JpgFullName, victim);
            if (change == SwappedForLink) {
                // The link is left in place and not written through, so the file it points to
                // keeps its bytes.
                EXPECT_TRUE(QFileInfo(victim).isSymLink());
                EXPECT_EQ(test::readFile(elsewhere), elsewhereBytes);
                // Read again through the link, the record shows what the file now holds:
                // "Elsewhere".
                EXPECT_EQ(record->KeywordList.Strings(), QStringList{"Elsewhere"});
            } else {
                EXPECT_EQ(test::readFile(victim), replacementBytes);
                EXPECT_EQ(record->KeywordList.Strings(), QStringList{"Swp"});
            }
            for (int i = 0; i < count; ++i) {
                if (i != 1) {
                    EXPECT_EQ(ReadKeywordsWithExifTool(paths.at(i)), (QStringList{"New", "Old"})) << i;
                    EXPECT_EQ(fileSet.FilesAll(i)->KeywordList.Strings(), (QStringList{"New", "Old"})) << i;
                }
            }
            // Neither ExifTool's temporary files nor the program's own new files are left behind,
            // even though the victim's install was skipped.
            EXPECT_TRUE(StrayWriteFiles(path(folder)).isEmpty())
                << StrayWriteFiles(path(folder)).join('|').toStdString();
            EXPECT_TRUE(argumentFilesLeft().isEmpty()) << argumentFilesLeft().join('|').toStdString();
        }
    }
}

// The new file takes the photo's place as ExifTool's own replacement did: the same permission
// bits, owner and group (where the user may set them) and modification time. A name too long for
// ExifTool's temporary name beside it (250 bytes) is no obstacle.
TEST_F(KeywordWriterTest, NewFileKeepsThePhotosModeOwnerTimeAndName)
{
    TFileSet fileSet;
    // 246 letters and ".jpg" make a 250-byte name.
    const QString longName = QString(246, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QStringList paths = makeSelectedSet(fileSet, {QStringLiteral("mode.jpg"), longName});
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(test::setMode(paths.at(0), 0640));
    ASSERT_TRUE(test::setMode(paths.at(1), 0604));
    // Only root may give a file to another owner; otherwise the owner the file already has is
    // checked.
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(paths.at(0)).constData(), 12345, 23456), 0);
    }
    struct stat before[2] = {};
    for (int i = 0; i < 2; ++i) {
        QFile f(paths.at(i));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1500000000), QFileDevice::FileModificationTime));
        f.close();
        // The stat is taken after the time is set and the file closed, so before[i] holds the
        // final state before the write.
        ASSERT_EQ(::stat(QFile::encodeName(paths.at(i)).constData(), &before[i]), 0);
    }
    TKeywordWriteReport report;
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                  [&report](const TKeywordWriteReport &r) { report = r; });
    WaitForExifToolIdle();
    EXPECT_EQ(report.Written, 2);
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(paths.at(i)).constData(), &after), 0);
        // A new inode shows that a new file took the photo's place, rather than the old file being
        // rewritten in place.
        EXPECT_NE(after.st_ino, before[i].st_ino);
        EXPECT_EQ(after.st_mode, before[i].st_mode);
        EXPECT_EQ(after.st_uid, before[i].st_uid);
        EXPECT_EQ(after.st_gid, before[i].st_gid);
        EXPECT_EQ(ModifiedSeconds(paths.at(i)), 1500000000);
        EXPECT_EQ(ReadKeywordsWithExifTool(paths.at(i)), QStringList{"New"});
    }
    EXPECT_TRUE(StrayWriteFiles(fTemp.path()).isEmpty()) << StrayWriteFiles(fTemp.path()).join('|').toStdString();
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

// A write holds each photo and its folder open; under a low open-file limit a large write opens
// its photos in rounds and still writes them all.
TEST_F(KeywordWriterTest, WriteBeyondTheOpenFileLimitRunsInRounds)
{
    rlimit saved = {};
    // The current limit is saved so that it can be restored right after the call.
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Room for rounds of 16 photos (two descriptors each) beside what is open now, not for all 50.
    const qsizetype open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot).size();
    rlimit low = saved;
    // 64 more descriptors fit rounds of 16 photos at two each; 50 photos at once would need 100.
    low.rlim_cur = rlim_t(open + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    TFileSet fileSet;
    QStringList names;
    for (int i = 0; i < 50; ++i) {
        names.append(QStringLiteral("round/r%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    }
    const QStringList paths = makeSelectedSet(fileSet, names);
    TKeywordWriteReport report;
    // Fifty photos take the parallel path, which returns only when every file is written, so no
    // wait is needed.
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                  [&report](const TKeywordWriteReport &r) { report = r; });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(report.Written, 50);
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
    const QMap<QString, QStringList> inFiles = ReadKeywordsOfFilesWithExifTool(paths);
    for (const QString &photo : paths) {
        EXPECT_EQ(inFiles.value(photo), QStringList{"New"}) << photo.toStdString();
    }
    EXPECT_TRUE(StrayWriteFiles(path(QStringLiteral("round"))).isEmpty());
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

// In a folder others may write, a link someone else made may lead to a photo of ours they cannot
// read: it is never written through. (Our own links are; see the boundary tests.)
TEST_F(KeywordWriterTest, LinkAnotherUserMadeIsNotWrittenThrough)
{
    // Only root can make a link owned by another user, as lchown requires.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a link owned by another user";
    }
    const QString target = makePhoto(QStringLiteral("private/photo.jpg"));
    const QString link = path(QStringLiteral("shared/photo.jpg"));
    QDir().mkpath(path(QStringLiteral("shared")));
    ASSERT_TRUE(QFile::link(target, link));
    // lchown changes the owner of the link itself and not of the photo it points to.
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 12345, 12345), 0);
    const QByteArray bytes = test::readFile(target);
    TFileSet fileSet;
    fileSet.Add(link);
    fileSet.ArrangeFilter();
    fileSet.SelectAll();
    TKeywordWriteReport report;
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                  [&report](const TKeywordWriteReport &r) { report = r; });
    WaitForExifToolIdle();
    EXPECT_EQ(report.Failed, QStringList{link});
    ASSERT_EQ(fPrompter.messages.size(), 1);
    EXPECT_TRUE(fPrompter.messages.first().contains(link + QStringLiteral(" (it is a link another user made)")))
        << fPrompter.messages.first().toStdString();
    // The photo the link points to keeps the bytes it had.
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A write killed after ExifTool but before the install leaves a new file beside the photo; the next
// write in that folder removes such files of ours once they are an hour old, and nothing else.
TEST_F(KeywordWriterTest, NewFilesAKilledWriteLeftAreRemovedByTheNextWrite)
{
    const QString photo = makePhoto(QStringLiteral("leftovers/photo.jpg"));
    const QString folder = QFileInfo(photo).path() + QLatin1Char('/');
    const QString guid = QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
    // Writes a stray file with the given mode and sets both its access and modification times
    // ageSeconds into the past.
    const auto make = [&](const QString &name, unsigned mode, qint64 ageSeconds) {
        const QString file = folder + name;
        EXPECT_TRUE(test::writeFile(file, "left over"));
        EXPECT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        const struct timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        return file;
    };
    // Removed: the name has upper-case hex digits in braces, the mode is 0600, it is two hours old
    // and it belongs to this user. Each file kept below breaks exactly one of these points: the
    // case of the name, its age (60 seconds), its mode (0644), the name's form, or its owner.
    const QString stale = make(QStringLiteral(".orvane-%1.tmp").arg(guid), 0600, 2 * 3600);
    // Not a name a write gives (lower-case digits).
    const QString lowerCase =
        make(QStringLiteral(".orvane-{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}.tmp"), 0600, 2 * 3600);
    const QString recent = make(QStringLiteral(".orvane-{1A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}.tmp"), 0600, 60);
    const QString readable = make(QStringLiteral(".orvane-{2A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}.tmp"), 0644, 2 * 3600);
    const QString otherName = make(QStringLiteral(".orvane-notes.tmp"), 0600, 2 * 3600);
    QStringList kept{lowerCase, recent, readable, otherName};
    // Only root can give a file to another user, so the foreign-owner case is checked only as
    // root.
    if (::geteuid() == 0) {
        const QString foreign =
            make(QStringLiteral(".orvane-{3A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}.tmp"), 0600, 2 * 3600);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 12345, 12345), 0);
        kept.append(foreign);
    }

    TFileSet fileSet;
    fileSet.Add(photo);
    // The record is filled from the photo before the write, as a file loaded into the program
    // would be.
    PopulateKeywords(fileSet);
    fileSet.ArrangeFilter();
    fileSet.SelectAll();
    ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(ReadKeywordsWithExifTool(photo), QStringList{QStringLiteral("New")});
    EXPECT_FALSE(QFileInfo::exists(stale));
    for (const QString &file : std::as_const(kept)) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
}

TEST_F(KeywordWriterTest, MissingExifToolIsReportedAndRecordsKeepWhatFilesHold)
{
    // Two photos take the background path and 17 the parallel one; both are checked against the
    // missing tool.
    for (const int count : {2, 17}) {
        TFileSet fileSet;
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names.append(QStringLiteral("x%1_%2.jpg").arg(count).arg(i));
        }
        const QStringList paths = makeSelectedSet(fileSet, names);
        // Only the first photo holds "Old", so the records show whether each one still matches its
        // file.
        RunExifTool({"-q", "-overwrite_original", "-keywords=Old", paths.first()});
        PopulateKeywords(fileSet);
        // A path under the test folder where no exiftool exists.
        SetExifToolPath(path(QStringLiteral("nowhere/exiftool")));
        fPrompter.messages.clear();
        TKeywordWriteReport report;
        ChangeKeywordsInSelectedFiles(fileSet, {QStringLiteral("New")}, koAddAppend,
                                      [&report](const TKeywordWriteReport &r) { report = r; });
        WaitForExifToolIdle();
        ASSERT_FALSE(fPrompter.messages.isEmpty());
        EXPECT_EQ(fPrompter.messages.first(), MissingExifToolWarning(path(QStringLiteral("nowhere/exiftool"))))
            << count;
        EXPECT_EQ(report.Written, 0);
        // Every selected photo counts as failed, and none as written.
        EXPECT_EQ(report.Failed.size(), count);
        EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Old"}) << count;
        // No write happened, so the first record keeps its flag set.
        EXPECT_TRUE(fileSet.FilesAll(0)->IsEncodeFlagMissing);
        EXPECT_TRUE(fileSet.FilesAll(1)->KeywordList.IsEmpty());
        EXPECT_TRUE(argumentFilesLeft().isEmpty());
        // The real path is set back at the end of each run, so the second run and later tests find
        // ExifTool again.
        SetExifToolPath(LocateExifTool());
    }
}

} // namespace
} // namespace orvane
