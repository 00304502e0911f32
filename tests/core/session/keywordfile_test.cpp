// Clipboard text and keyword list files, byte for byte.
#include "core/session/keywordfile.h"

#include "support/testjpeg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane;

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void. A failed open still returns an empty array, which then fails the caller's comparison.
QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// ASSERT here returns only from this helper, not from the calling test, so a failed write is
// reported but the test keeps running.
void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const TKwStringList &list)
{
    return list.Strings();
}

} // namespace

TEST(KeywordText, EveryLineEndsWithCrLfInListOrder)
{
    // The entries are given out of order on purpose. The expected text puts Zebra last, so the
    // list holds its entries in case-insensitive order; a case-sensitive order would put the
    // capital Z before the lower-case entries.
    const TKwStringList list(
        QStringList{QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("a, \"quoted\" one")});
    // Commas and double quotes pass through unescaped, and every line, the last one included, ends
    // with CR LF.
    EXPECT_EQ(KeywordListText(list), QStringLiteral("a, \"quoted\" one\r\napple\r\nZebra\r\n"));
    // An empty list gives an empty string, not a lone line break.
    EXPECT_EQ(KeywordListText(TKwStringList()), QString());
}

TEST(KeywordText, ParsesEveryLineBreakKind)
{
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // Each expected list is in the list's sorted order, not in the order of the text, so an empty
    // line always comes first.
    const QList<Case> cases = {
        {QString(), {}},
        {QStringLiteral("b\r\na\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("b\ra\nc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // A final line break adds nothing; the last line without one still counts.
        {QStringLiteral("last"), {QStringLiteral("last")}},
        // Blank lines and blanks are kept as they stand.
        {QStringLiteral(" tree\r\n\r\ntree \n"), {QString(), QStringLiteral(" tree"), QStringLiteral("tree ")}},
        // Cat and cat merge, the first spelling kept.
        {QStringLiteral("Cat\ncat\nCAT\n"), {QStringLiteral("Cat")}},
        // CR CR LF is one empty line after the first.
        {QStringLiteral("x\r\r\ny"), {QString(), QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const Case &c : cases) {
        // The input text is printed with a failure so the failing case can be told apart from the
        // others.
        EXPECT_EQ(Entries(ParseKeywordText(c.text)), c.expected) << c.text.toStdString();
    }
}

TEST(KeywordFile, SavesUtf8WithMarkAndLoadsTheSameList)
{
    QTemporaryDir dir;
    // QTemporaryDir removes its folder and files when it goes out of scope, so each test starts
    // with an empty folder.
    const QString name = dir.filePath(QStringLiteral("list.txt"));
    const TKwStringList list(QStringList{QStringLiteral("Zebra"), QStringLiteral("apple")});
    QString error;
    ASSERT_TRUE(SaveKeywordFile(name, list, error)) << error.toStdString();
    // The three leading bytes are the UTF-8 byte-order mark; the entries follow in sorted order,
    // each with CR LF after it.
    EXPECT_EQ(ReadBytes(name), QByteArray("\xEF\xBB\xBF"
                                          "apple\r\nZebra\r\n"));

    // Non-Latin letters, a character outside the 16-bit range, a leading blank and separator
    // characters must all survive a save and a load unchanged.
    const TKwStringList awkward(QStringList{QStringLiteral("straße"), QStringLiteral("日本"), QStringLiteral(" blank"),
                                            QStringLiteral("emoji 📷"), QStringLiteral("a,b;\"c\"")});
    ASSERT_TRUE(SaveKeywordFile(name, awkward, error));
    // The list starts non-empty so the comparison proves that loading replaces the old entry
    // rather than adding to it.
    TKwStringList loaded(QStringList{QStringLiteral("old")});
    ASSERT_TRUE(LoadKeywordFile(name, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded, awkward);
}

TEST(KeywordFile, SavingReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("list.txt"));
    // The old content is 5000 bytes, far longer than what is saved, so any leftover tail would
    // show in the comparison.
    WriteBytes(name, QByteArray(5000, 'x'));
    QString error;
    ASSERT_TRUE(SaveKeywordFile(name, TKwStringList(QStringList{QStringLiteral("a")}), error));
    // Only the mark and one CR LF line remain, so the file was truncated, not overwritten in
    // place.
    EXPECT_EQ(ReadBytes(name), QByteArray("\xEF\xBB\xBF"
                                          "a\r\n"));
    // Only the file itself is left: nothing half-written beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")});
}

TEST(KeywordFile, SavingIntoAMissingFolderFailsWithAMessage)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(SaveKeywordFile(dir.filePath(QStringLiteral("missing/list.txt")), TKwStringList(), error));
    // The error message names the path that could not be written.
    EXPECT_TRUE(error.contains(QStringLiteral("missing/list.txt"))) << error.toStdString();
}

TEST(KeywordFile, ReadsEachEncodingByItsMark)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QStringList expected;
    };
    // Café and café merge on load, and Z has no final line break, so four lines give three
    // entries.
    const QString text = QStringLiteral("Straße\r\nCafé\r\ncafé\nZ");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // UTF-16 is built by hand from each code unit, low byte first for little-endian and high byte
    // first for big-endian, each behind its own byte-order mark; ß, for example, becomes DF 00 in
    // one and 00 DF in the other.
    for (const QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QStringList expected{QStringLiteral("Café"), QStringLiteral("Straße"), QStringLiteral("Z")};
    const QList<Case> cases = {
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), expected},
        {"utf-8 without mark", text.toUtf8(), expected},
        {"utf-16 le", le, expected},
        {"utf-16 be", be, expected},
        // Not UTF-8: Windows-1252, where 0x80 is the euro sign and 0x93/0x94 are curly quotes.
        {"windows-1252",
         QByteArray("Stra\xDF"
                    "e\r\nCaf\xE9\r\n\x80 \x93q\x94"),
         {QStringLiteral("€ “q”"), QStringLiteral("Café"), QStringLiteral("Straße")}},
        {"empty", QByteArray(), {}},
        {"mark only", QByteArray("\xEF\xBB\xBF"), {}},
    };
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("in.txt"));
    // Every case reuses the same file name; WriteBytes opens it write-only, which truncates what
    // the previous case left.
    for (const Case &c : cases) {
        WriteBytes(name, c.bytes);
        TKwStringList loaded;
        QString error;
        // ASSERT stops the test at the first failed load, since its entries would be meaningless
        // to compare.
        ASSERT_TRUE(LoadKeywordFile(name, loaded, error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(Entries(loaded), c.expected) << c.what;
    }
}

TEST(KeywordFile, RefusesWhatIsNotAKeywordListAndKeepsTheList)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    test::WriteTestJpeg(jpeg, 32, 24);
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is one byte over the limit, so the size check alone must reject it.
        ASSERT_TRUE(file.resize(kMaxKeywordFileSize + 1));
    }
    const QString nul = dir.filePath(QStringLiteral("nul.txt"));
    // The size is passed explicitly because the bytes hold a NUL, which would otherwise end the
    // array early.
    WriteBytes(nul, QByteArray("a\nb\0c\n", 6));
    const QString badUtf8 = dir.filePath(QStringLiteral("bad8.txt"));
    // The mark and the first line are valid, then a lead byte is followed by a character that
    // cannot continue it.
    WriteBytes(badUtf8, QByteArray("\xEF\xBB\xBF"
                                   "ok\n\xC3("));
    const QString badUtf16 = dir.filePath(QStringLiteral("bad16.txt"));
    // The length of 8 is given explicitly because the bytes hold NULs.
    WriteBytes(badUtf16, QByteArray("\xFF\xFE"
                                    "a\0\x00\xD8\n\0",
                                    8)); // lone high surrogate
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // Neither may hang the program: a pipe nobody writes to, and a device without end.
    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    // A FIFO with no writer: opening it to read would block until a writer appears, so the loader
    // must not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.txt"));
    // A symbolic link to /dev/zero gives a file name whose reads never reach an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));

    const TKwStringList before(QStringList{QStringLiteral("kept")});
    // dir.path() adds a folder as one more input that is not a regular file.
    for (const QString &name : {jpeg, huge, nul, badUtf8, badUtf16, missing, dir.path(), pipe, zero}) {
        // Each input starts from a fresh copy, so one case cannot leak into the next.
        TKwStringList list = before;
        QString error;
        EXPECT_FALSE(LoadKeywordFile(name, list, error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
        // A refused load must leave the list exactly as it was before.
        EXPECT_EQ(list, before) << name.toStdString();
    }
    TKwStringList list;
    QString error;
    // The return values are ignored here; only the wording of each error is checked.
    LoadKeywordFile(huge, list, error);
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    LoadKeywordFile(jpeg, list, error);
    EXPECT_TRUE(error.contains(QStringLiteral("not a keyword list"))) << error.toStdString();
}
