// Reading keywords, orientation and the character-set flag through the real ExifTool.
#include "core/exiftool/argumentfile.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "exiftoolfixture.h"

#include "support/testfolders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using test::ExifToolFixture;
using test::RunExifTool;

// One line as the read prints it: every field after its letter, fields separated by tabs.
QByteArray Line(const QByteArray &dir, const QByteArray &name, const QByteArray &flag, const QByteArray &orientation,
                const QList<QByteArray> &iptc, const QList<QByteArray> &guideline = {}, const QByteArray &xmp = {},
                const QList<QByteArray> &hierarchy = {}, const QList<QByteArray> &subject = {},
                const QByteArray &xpKeywords = {})
{
    // Hex-encodes each item and joins the items with ", ", so commas, tabs and line breaks inside
    // a keyword can never be taken for separators.
    const auto list = [](const QList<QByteArray> &items) {
        QList<QByteArray> hex;
        for (const QByteArray &item : items) {
            hex.append(item.toHex());
        }
        return hex.join(", ");
    };
    // The directory, name, orientation and XP keywords are hex. The flag after c and the XMP
    // marker after x and g go in raw. The t, s and w fields are left empty.
    return "d" + dir.toHex() + "\tf" + name.toHex() + "\tc" + flag + "\to" + orientation.toHex() + "\tk" + list(iptc)
           + "\tm" + list(guideline) + "\tx" + xmp + "\tg" + xmp + "\tl" + list(hierarchy) + "\tt\ts\tu" + list(subject)
           + "\tw\tp" + xpKeywords.toHex();
}

TEST(ParseKeywordLine, DecodesEveryFieldExactly)
{
    const QByteArray dir = "/p/new\nline";
    const QByteArray name = "a, \"b\".jpg";
    // An empty flag field parses as the flag missing and "1" as present. An empty or non-numeric
    // orientation parses as -1, as the hex-encoded "x" of the third case shows. A lone "/"
    // directory gives no doubled slash.
    struct
    {
        QByteArray line;
        bool ok;
        QString path;
        bool flag;
        int orientation;
        QStringList keywords;
    } const cases[] = {
        {Line(dir, name, "", "6", {"Sky", "Smith, John"}),
         true,
         "/p/new\nline/a, \"b\".jpg",
         true,
         6,
         {"Sky", "Smith, John"}},
        // Text that looks like a number, a hyphen, a line break and Latin-1 bytes stay as stored.
        {Line(dir, name, "1", "", {"1.50", "-", "a\nb", "Caf\xe9"}),
         true,
         "/p/new\nline/a, \"b\".jpg",
         false,
         -1,
         {"1.50", "-", "a\nb", "Caf\u00e9"}},
        {Line("/", "root.jpg", "1", "x", {}), true, "/root.jpg", false, -1, {}},
        // Not a line of ours: a field missing, text that is not hexadecimal, a missing path, a cut line.
        {Line(dir, name, "", "", {}).chopped(3), false, "", false, -1, {}},
        {Line(dir, name, "", "", {}).replace("\tk", "\tkzz"), false, "", false, -1, {}},
        {Line("", name, "", "", {}), false, "", false, -1, {}},
        {Line(dir, name, "x", "", {}), false, "", false, -1, {}},
        {Line(dir, name, "", "", {"Sky"}).replace("\tk536b79", "\tk536b7"), false, "", false, -1, {}},
    };
    // The refused lines are: three characters cut off the end, non-hex digits after k, an empty
    // directory, a flag of x, and a keyword field left with an odd number of hex digits.
    for (const auto &c : cases) {
        TKeywordRow row;
        // Prefilled with a stale keyword, so a successful parse is seen to replace the list rather
        // than add to it.
        row.Keywords = {"stale"};
        EXPECT_EQ(ParseKeywordLine(c.line, row), c.ok) << c.line.toStdString();
        if (c.ok) {
            EXPECT_EQ(row.Path, c.path) << c.line.toStdString();
            EXPECT_EQ(row.EncodeFlagMissing, c.flag) << c.line.toStdString();
            EXPECT_EQ(row.Orientation, c.orientation) << c.line.toStdString();
            EXPECT_EQ(row.Keywords, c.keywords) << c.line.toStdString();
        }
    }
    // With XMP kept in step the guideline keywords count, and what writing needs of XMP is kept.
    TKeywordRow row;
    // The third argument asks for XMP kept in step. The keywords then come from the m field, not
    // from IPTC's Old, and the trailing empty items of the semicolon-separated XP list are
    // dropped.
    ASSERT_TRUE(ParseKeywordLine(
        Line(dir, name, "1", "", {"Old"}, {"New", "Other"}, "1", {"Places|New"}, {"New", "Other"}, "New; Other;;"), row,
        true));
    EXPECT_EQ(row.Keywords, (QStringList{"New", "Other"}));
    EXPECT_TRUE(row.Xmp.HasXmp);
    EXPECT_TRUE(row.Xmp.HasIptcDigest);
    EXPECT_EQ(row.Xmp.LrHierarchicalSubject, QStringList{"Places|New"});
    // What a change must know to tell what it removed, and Windows' list item by item.
    EXPECT_EQ(row.Xmp.IptcKeywords, QStringList{"Old"});
    EXPECT_EQ(row.Xmp.DcSubject, (QStringList{"New", "Other"}));
    EXPECT_EQ(row.Xmp.XpKeywords, (QStringList{"New", "Other"}));
}

TEST(UpdateHierarchy, FollowsWhatTheChangeRemovedRenamedAndAdded)
{
    // In the delete case, entries whose last level is Paris go, matched regardless of case.
    // Paris|Louvre stays because Paris is only its parent there.
    const QStringList lr{"Places|Paris", "Places|France|Paris", "People|Ann", "Paris|Louvre", "Travel"};
    const QStringList before{"Paris", "Ann", "Louvre", "Travel"};
    // Replacing Paris by travel merges into the photo's own Travel. Adding New gives it a flat
    // entry, but ann gets none because the photo has Ann. Pasting keeps People/Ann under the
    // pasted spelling ann and drops Places/Paris. A photo with no list gets none, and a keyword
    // that holds the separator gets no entry.
    const struct
    {
        const char *name;
        QStringList entries;
        QChar separator;
        QStringList iptc; // the old IPTC keywords, when they differ from the set shown
        QStringList change;
        TKeywordOperation ko;
        QStringList expected;
    } cases[] = {
        {"delete", lr, u'|', {}, {"paris"}, koDeleteSome, {"People|Ann", "Paris|Louvre", "Travel"}},
        {"replace",
         lr,
         u'|',
         {},
         {"Paris", "Lyon"},
         koReplace,
         {"Places|Lyon", "Places|France|Lyon", "People|Ann", "Paris|Louvre", "Travel"}},
        {"case only",
         lr,
         u'|',
         {},
         {"paris", "PARIS"},
         koReplace,
         {"Places|PARIS", "Places|France|PARIS", "People|Ann", "Paris|Louvre", "Travel"}},
        // A replacement by a keyword the photo has takes the photo's spelling.
        {"onto a kept keyword",
         {"A/Paris", "B/Travel"},
         u'/',
         {},
         {"Paris", "travel"},
         koReplace,
         {"A/Travel", "B/Travel"}},
        {"add", lr, u'|', {}, {"New", "ann"}, koAddAppend, lr + QStringList{"New"}},
        {"add, flat", {"Ann", "Paris"}, u';', {}, {"Sky"}, koAddAppend, {"Ann", "Paris", "Sky"}},
        {"paste replace",
         {"People/Ann", "Places/Paris"},
         u'/',
         {},
         {"ann", "Sky"},
         koAddOverride,
         {"People/ann", "Sky"}},
        {"delete all", lr, u'|', {}, {}, koDeleteAll, {}},
        // Removed from IPTC by another program while dc:subject still had it: the leaf goes.
        {"stale IPTC", {"People|Family", "People|Ann"}, u'|', {"Ann"}, {"Sky"}, koAddAppend, {"People|Ann", "Sky"}},
        {"list the photo lacks", {}, u'/', {}, {"Sky"}, koAddAppend, {}},
        {"separator in the keyword", {"People/Ann"}, u'/', {}, {"AC/DC"}, koAddAppend, {"People/Ann"}},
    };
    for (const auto &c : cases) {
        // The old keywords are the given IPTC list when there is one, else the shown set. In the
        // stale case dc:subject then holds Family, which IPTC lacks, and that is how People|Family
        // is removed.
        const TKwStringList oldKeywords(c.iptc.isEmpty() ? before : c.iptc);
        TXmpState xmp;
        xmp.IptcKeywords = oldKeywords.Strings();
        xmp.DcSubject = c.iptc.isEmpty() ? before : QStringList{"Ann", "Family"};
        TKwStringList newKeywords = oldKeywords;
        // The change is applied first. HierarchyChangeOf then compares the old and new sets with
        // the requested change to decide what was removed, renamed and added.
        ApplyKeywordOperation(newKeywords, c.change, c.ko);
        EXPECT_EQ(
            UpdateHierarchy(c.entries, c.separator, HierarchyChangeOf(oldKeywords, xmp, newKeywords, c.change, c.ko)),
            c.expected)
            << c.name;
    }
    // A parent level that Lightroom lists as a keyword of its own gets no entry of its own.
    TXmpState lightroom;
    // Places is both a keyword in dc:subject and the parent level of Places|Paris, so adding Sky
    // keeps that entry and adds only Sky.
    lightroom.DcSubject = {"Places", "Paris"};
    const TKwStringList parents(QStringList{"Places", "Paris"});
    const TKwStringList withSky(QStringList{"Places", "Paris", "Sky"});
    EXPECT_EQ(
        UpdateHierarchy({"Places|Paris"}, u'|', HierarchyChangeOf(parents, lightroom, withSky, {"Sky"}, koAddAppend)),
        (QStringList{"Places|Paris", "Sky"}));
}

TEST(DecodeKeywordBytes, Utf8WhenValidElseWindows1252)
{
    // Valid UTF-8 decodes as UTF-8. The lone 0xE9 on the next line is not valid UTF-8, so it falls
    // back to Windows-1252.
    EXPECT_EQ(DecodeKeywordBytes("Caf\xc3\xa9"), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(DecodeKeywordBytes("Caf\xe9"), QStringLiteral("Caf\u00e9"));
    // Bytes 0x80, 0x93 and 0x94 are control codes in Latin-1 but the euro sign and curly quotes in
    // Windows-1252, so this case tells the two apart.
    EXPECT_EQ(DecodeKeywordBytes("\x80uro \x93q\x94"), QStringLiteral("\u20acuro \u201cq\u201d"));
}

// Arguments reach ExifTool exactly: it echoes each one back as it took it.
TEST(ArgumentFileLine, EveryArgumentReachesExifToolWhole)
{
    // Spaces at either end, a leading hash, spaces around the equals sign, tabs, line breaks, a
    // carriage return, control bytes and a line shaped like a second option must each arrive as
    // one unchanged argument.
    const QStringList arguments{
        "/plain/path.jpg",    " lead",        "trail ",      "#hash", "-keywords= x",
        "-keywords =x",       "tab\there",    "line\nfeed",  "cr\r",  "-if\nsystem('touch x')",
        "back\\slash\n\"q\"", "\x01\x1b ctl", "caf\u00e9\n",
    };
    for (const QString &argument : arguments) {
        const std::optional<QString> line = ArgumentFileLine(argument);
        ASSERT_TRUE(line.has_value()) << argument.toStdString();
        // However an argument is escaped, its line never holds a raw line break, so one argument
        // stays one line of the file.
        EXPECT_FALSE(line->contains(QLatin1Char('\n'))) << argument.toStdString();
    }
    // ExifTool's C-string lines cannot carry "$" or "@", nor NUL; such arguments go on the command line.
    for (const QString &argument : {QStringLiteral("a\n$b"), QStringLiteral("@\n"), QString(QChar(0)) + "\n"}) {
        EXPECT_FALSE(ArgumentFileLine(argument).has_value()) << argument.toStdString();
    }
    // "$" and "@" alone are written unchanged. Each refused case above also holds a line break, so
    // only arguments that need an escaped line are refused.
    EXPECT_EQ(ArgumentFileLine(QStringLiteral("$plain@")), QStringLiteral("$plain@"));

    test::TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    QStringList echo;
    for (const QString &argument : arguments) {
        echo << "-echo" << argument;
    }
    QStringList inFile;
    QStringList tail;
    echo.append("-execute");
    // The last group holds an argument that the file cannot carry. SplitArgumentGroups puts the
    // groups before it in the file and sends that whole group, up to its -execute, to the command
    // line.
    const QStringList withTail = echo + QStringList{"-echo", "a\n$b@c", "-execute"};
    SplitArgumentGroups(withTail, inFile, tail);
    EXPECT_EQ(inFile, echo);
    EXPECT_EQ(tail, (QStringList{"-echo", "a\n$b@c", "-execute"}));
    const QString file = folders.filePath("args.txt");
    ASSERT_TRUE(WriteArgumentFile(file, inFile));
    // Masking out the owner's read and write bits must leave nothing, so no group or other user
    // gets any access.
    EXPECT_EQ(
        QFile(file).permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    // An existing name is never written through.
    EXPECT_FALSE(WriteArgumentFile(file, {"x"}));

    QProcess process;
    // The file is passed with -@, and the tail follows as plain command-line arguments.
    process.start(LocateExifTool(), QStringList{"-@", file} + tail);
    ASSERT_TRUE(process.waitForFinished(60000));
    QStringList expected = arguments;
    expected.append("a\n$b@c");
    // ExifTool prints each -echo argument on its own line, so the output equals every argument
    // joined by line breaks, embedded breaks included.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), expected.join('\n') + '\n');
}

TEST(RotateAngleFromOrientation, OnlyThreeSixAndEightTurn)
{
    EXPECT_EQ(RotateAngleFromOrientation(3), rotAngle180);
    EXPECT_EQ(RotateAngleFromOrientation(6), rotAngle90);
    EXPECT_EQ(RotateAngleFromOrientation(8), rotAngle270);
    // Orientation 1 is upright, 2, 4, 5 and 7 are mirrored, -1 is what a missing orientation
    // parses to, and 9 is outside the range; none of them turns.
    for (int orientation : {-1, 1, 2, 4, 5, 7, 9}) {
        EXPECT_EQ(RotateAngleFromOrientation(orientation), rotNone) << orientation;
    }
}

using KeywordReaderTest = ExifToolFixture;

TEST_F(KeywordReaderTest, ArgumentFileIsUtf8WithByteOrderMarkAndCrLf)
{
    // The name is a braced, upper-case GUID with .txt, placed in the given folder.
    const QString file = NewArgumentFileName(Settings().FolderThumbsRoot());
    EXPECT_TRUE(QFileInfo(file).fileName().contains(QRegularExpression(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.txt$"))))
        << file.toStdString();
    // The empty second argument must still produce its own empty line.
    ASSERT_TRUE(WriteArgumentFile(file, {QStringLiteral("/p/\u00e9.jpg"), QString()}));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // EF BB BF is the UTF-8 byte order mark. After it, é is written as UTF-8, and each line ends
    // in CR LF, the empty one too.
    EXPECT_EQ(in.readAll(), QByteArray("\xEF\xBB\xBF/p/\xC3\xA9.jpg\r\n\r\n"));
}

// A killed run leaves its argument file behind; the next start removes it, but no live one.
TEST_F(KeywordReaderTest, StaleArgumentFilesAreRemoved)
{
    const QString folder = Settings().FolderThumbsRoot();
    const QString old = NewArgumentFileName(folder);
    const QString fresh = NewArgumentFileName(folder);
    // notes.txt is aged like old but is not named like an argument file, so it must be kept.
    const QString other = folder + QStringLiteral("notes.txt");
    for (const QString &file : {old, fresh, other}) {
        ASSERT_TRUE(test::writeFile(file, "x"));
    }
    for (const QString &file : {old, other}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Aging by an hour makes old stale; fresh keeps the current time and must survive.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // The links a write hands photos to ExifTool by: judged by their own age, though they dangle.
    const QString oldLink = QString(old).replace(QStringLiteral(".txt"), QStringLiteral(".jpg"));
    const QString freshLink = QString(fresh).replace(QStringLiteral(".txt"), QStringLiteral(".jpg"));
    for (const QString &link : {oldLink, freshLink}) {
        // The links point at a descriptor number that is not open, so they dangle and only their
        // own timestamps can be judged.
        ASSERT_EQ(::symlink("/proc/self/fd/9999", QFile::encodeName(link).constData()), 0);
    }
    // With AT_SYMLINK_NOFOLLOW the time is set on the link itself, not on its target; only the old
    // link is aged.
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(oldLink).constData(), hourAgo, AT_SYMLINK_NOFOLLOW), 0);
    RemoveStaleArgumentFiles(folder);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_FALSE(QFileInfo(oldLink).isSymLink());
    EXPECT_TRUE(QFileInfo(freshLink).isSymLink());
}

// Photos whose paths and keywords are awkward, tagged by exiftool itself; read back by PopulateKeywords.
TEST_F(KeywordReaderTest, PopulateKeywordsMapsAwkwardPathsAndKeywords)
{
    const QString plain = makePhoto(QStringLiteral("plain.jpg"));
    const QString awkward = makePhoto(QStringLiteral("dir with, \"quotes\"/Ärger straße.jpg"));
    const QString hyphen = makePhoto(QStringLiteral("hyphen.jpg"));
    const QString cased = makePhoto(QStringLiteral("cased.jpg"));
    const QString untagged = makePhoto(QStringLiteral("untagged.jpg"));
    const QString notJpeg = path(QStringLiteral("text.jpg"));
    {
        QFile f(notJpeg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a JPEG\n");
    }
    const QString sep = KeywordSeparator();
    // plain has the UTF-8 coded character set, so its flag is not missing, and orientation 6 turns
    // it by 90 degrees.
    RunExifTool({"-q", "-overwrite_original", "-charset", "IPTC=utf8", "-CodedCharacterSet=UTF8", "-Orientation#=6",
                 "-keywords=Smith, John", "-keywords=say \"hi\"", "-keywords=Łódź", plain});
    // awkward gets no coded character set, so its flag is missing. " tree " and "tree" differ only
    // in spaces and both stay. Orientation 8 means 270 degrees.
    RunExifTool({"-q", "-overwrite_original", "-charset", "filename=utf8", "-charset", "IPTC=utf8", "-Orientation#=8",
                 "-keywords=Ärger", "-keywords= tree ", "-keywords=tree", awkward});
    RunExifTool({"-q", "-overwrite_original", "-Orientation#=3", "-keywords=-", hyphen});
    // Tree and tree differ only in case; the item of three spaces is a keyword of its own.
    RunExifTool(
        {"-q", "-overwrite_original", "-Orientation#=2", "-keywords=Tree", "-keywords=tree", "-keywords=   ", cased});

    TFileSet fileSet;
    for (const QString &p : {plain, awkward, hyphen, cased, untagged, notJpeg}) {
        fileSet.Add(p);
    }
    // The text file starts with a stale keyword, which the read must clear because ExifTool finds
    // none there.
    fileSet.FilesAll(5)->KeywordList.Add(QStringLiteral("stale"));
    PopulateKeywords(fileSet);

    const TFileInfo &p0 = *fileSet.FilesAll(0);
    EXPECT_EQ(p0.KeywordList.Strings(), (QStringList{"Łódź", "say \"hi\"", "Smith, John"}));
    EXPECT_EQ(p0.RotateAngle, rotAngle90);
    EXPECT_FALSE(p0.IsEncodeFlagMissing);

    const TFileInfo &p1 = *fileSet.FilesAll(1);
    EXPECT_TRUE(p1.KeywordList.ContainsString(QStringLiteral("Ärger")));
    EXPECT_TRUE(p1.KeywordList.ContainsString(QStringLiteral(" tree ")));
    EXPECT_TRUE(p1.KeywordList.ContainsString(QStringLiteral("tree")));
    EXPECT_EQ(p1.KeywordList.Count(), 3);
    EXPECT_EQ(p1.RotateAngle, rotAngle270);
    EXPECT_TRUE(p1.IsEncodeFlagMissing);

    // A keyword that is a single hyphen is a keyword like any other.
    const TFileInfo &p2 = *fileSet.FilesAll(2);
    EXPECT_EQ(p2.KeywordList.Strings(), QStringList{"-"});
    EXPECT_EQ(p2.RotateAngle, rotAngle180);

    // Case duplicates give the first listed; an item of blanks is kept, so no write drops it;
    // mirrored orientations don't turn.
    const TFileInfo &p3 = *fileSet.FilesAll(3);
    EXPECT_EQ(p3.KeywordList.Strings(), (QStringList{"   ", "Tree"}));
    EXPECT_EQ(p3.RotateAngle, rotNone);

    const TFileInfo &p4 = *fileSet.FilesAll(4);
    EXPECT_TRUE(p4.KeywordList.IsEmpty());
    EXPECT_TRUE(p4.IsEncodeFlagMissing);

    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(fileSet.FilesAll(i)->KeywordsRead) << i;
        EXPECT_TRUE(fileSet.FilesAll(i)->Identity.Valid) << i;
    }
    // ExifTool reads the text file too: it truly holds no keywords.
    EXPECT_TRUE(fileSet.FilesAll(5)->KeywordList.IsEmpty());
    EXPECT_TRUE(fileSet.FilesAll(5)->KeywordsRead);
    EXPECT_TRUE(fPrompter.messages.isEmpty());
    // Every argument file is removed after the run.
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

TEST_F(KeywordReaderTest, PathsMatchExactlyAndCaseSensitively)
{
    const QString photo = makePhoto(QStringLiteral("Case.jpg"));
    RunExifTool({"-q", "-overwrite_original", "-keywords=Sky", photo});
    // ReadKeywordRows returns rows without touching any file set; ApplyKeywordRows then maps them
    // onto a set by path.
    TKeywordReadResult rows = ReadKeywordRows({photo});
    ASSERT_EQ(rows.Rows.size(), 1);

    TFileSet fileSet;
    // No file named case.jpg was made. It must get neither keywords nor the read mark, even though
    // its name differs from the photo's only in case.
    TFileInfo *lower = fileSet.Add(path(QStringLiteral("case.jpg")));
    TFileInfo *exact = fileSet.Add(photo);
    ApplyKeywordRows(fileSet, rows);
    EXPECT_FALSE(lower->KeywordsRead);
    EXPECT_TRUE(lower->KeywordList.IsEmpty());
    EXPECT_EQ(exact->KeywordList.Strings(), QStringList{"Sky"});
}

// 16 photos are one share, 17 are dealt to one process per logical processor; both read every photo.
TEST_F(KeywordReaderTest, SixteenAndSeventeenPhotosReadEveryRow)
{
    QStringList photos;
    for (int i = 0; i < 17; ++i) {
        // The two-digit names p00 to p16 sort in creation order, so the sorted read paths can be
        // compared with photos directly.
        photos.append(makePhoto(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    }
    RunExifTool(QStringList{"-q", "-overwrite_original", "-keywords=Batch"} + photos);

    // Sixteen photos are read as a single share.
    const TKeywordReadResult sixteen = ReadKeywordRows(photos.mid(0, 16));
    ASSERT_EQ(sixteen.Rows.size(), 16);
    EXPECT_TRUE(sixteen.Unread.isEmpty());
    // One process keeps the order of the argument file.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sixteen.Rows.at(i).Path, photos.at(i));
    }

    const TKeywordReadResult seventeen = ReadKeywordRows(photos);
    ASSERT_EQ(seventeen.Rows.size(), 17);
    // Shares come back one after another: with N processes the first rows are every N-th photo.
    const int n = std::min(17, QThread::idealThreadCount());
    if (n > 1) {
        EXPECT_EQ(seventeen.Rows.at(1).Path, photos.at(n));
    }
    QStringList readPaths;
    for (const TKeywordRow &row : seventeen.Rows) {
        readPaths.append(row.Path);
        EXPECT_EQ(row.Keywords, QStringList{"Batch"});
    }
    readPaths.sort();
    EXPECT_EQ(readPaths, photos);
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
    // Every photo has the same keyword, so the union across the files is that one keyword, listed
    // once.
    EXPECT_EQ(GetKeywordsOfFiles(photos).Strings(), QStringList{"Batch"});
}

TEST_F(KeywordReaderTest, MissingExifToolIsReportedOnceAndLeavesNothingBehind)
{
    QStringList photos;
    for (int i = 0; i < 17; ++i) {
        // More than 16 photos, so the read would be split across processes, yet only one warning
        // may appear.
        photos.append(makePhoto(QStringLiteral("m%1.jpg").arg(i)));
    }
    SetExifToolPath(path(QStringLiteral("no-such-dir/exiftool")));
    TFileSet fileSet;
    for (const QString &p : photos) {
        fileSet.Add(p);
    }
    PopulateKeywords(fileSet);
    // One message, saying what to install; not a list of every photo that could not be read.
    ASSERT_EQ(fPrompter.messages, QStringList{MissingExifToolWarning(path(QStringLiteral("no-such-dir/exiftool")))})
        << fPrompter.messages.join("|").toStdString();
    EXPECT_TRUE(fPrompter.messages.first().contains(QStringLiteral("libimage-exiftool-perl")));
    EXPECT_FALSE(fPrompter.messages.first().contains(QStringLiteral(".exe")));
    // A direct read after the warning returns every path as unread and adds no second message.
    const TKeywordReadResult three = ReadKeywordRows(photos.mid(0, 3));
    EXPECT_TRUE(three.Rows.isEmpty());
    EXPECT_EQ(three.Unread, photos.mid(0, 3));
    EXPECT_EQ(fPrompter.messages.size(), 1);
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
    // No photo may be marked read when nothing could run.
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        EXPECT_FALSE(fileSet.FilesAll(i)->KeywordsRead);
    }
}

TEST_F(KeywordReaderTest, EmptySetStartsNothing)
{
    // An empty set must start no process, report no progress and write no argument file.
    TFileSet fileSet;
    PopulateKeywords(fileSet);
    EXPECT_TRUE(fPrompter.messages.isEmpty());
    EXPECT_TRUE(fProgress.events.isEmpty());
    EXPECT_TRUE(argumentFilesLeft().isEmpty());
}

} // namespace
} // namespace orvane
