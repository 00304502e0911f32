// The INI document: reading rules, exact bytes written, and how files that are not UTF-8 load.
#include "core/settings/inidocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(IniDocumentTest, ReadingRules)
{
    TIniDocument ini;
    ini.parse(QStringLiteral("ORPHAN=before any section\r\n"
                             "  [ Thumbnail ]  \r\n"
                             "; GAP=99\r\n"
                             "\tGap = 7 \r\n"
                             "no equals sign here\r\n"
                             "Path = a=b \r\n"
                             "gap=8\n"
                             "[misc]\n"
                             "Empty=\n"
                             "[THUMBNAIL]\n"
                             "Extra=1\n"));
    // The repeated header merges into the first, so only two sections remain; the first spelling
    // is kept and blanks inside the brackets are trimmed.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Thumbnail"), QStringLiteral("misc")}));
    // A key before any section belongs to none and is dropped.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("THUMBNAIL"), QStringLiteral("ORPHAN")));
    // Section and key names match without regard to case. The first GAP wins over the later gap=8,
    // and the line starting with ';' counts for nothing.
    EXPECT_EQ(ini.readInteger(QStringLiteral("THUMBNAIL"), QStringLiteral("GAP"), 0), 7);
    // Only the first '=' splits the key from the value, and blanks around the value are trimmed.
    EXPECT_EQ(ini.readString(QStringLiteral("thumbnail"), QStringLiteral("path"), QString()), QStringLiteral("a=b"));
    // A key with an empty value still exists and reads as empty, not as the default.
    EXPECT_TRUE(ini.valueExists(QStringLiteral("MISC"), QStringLiteral("EMPTY")));
    EXPECT_EQ(ini.readString(QStringLiteral("MISC"), QStringLiteral("EMPTY"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("THUMBNAIL"), QStringLiteral("Extra"), QString()), QStringLiteral("1"));
    // Keys keep the spelling and order of their first appearance, including Extra from the merged
    // second header. The line without '=' adds no key.
    EXPECT_EQ(ini.keys(QStringLiteral("THUMBNAIL")),
              QStringList({QStringLiteral("Gap"), QStringLiteral("Path"), QStringLiteral("Extra")}));
}

TEST(IniDocumentTest, TypedReads)
{
    TIniDocument ini;
    ini.parse(QStringLiteral("[S]\nI=-42\nBad=12x\nT=1\nF=true\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("I"), 5), -42);
    // A value with trailing non-digits is not a number, so the default comes back.
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("Bad"), 5), 5);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("Absent"), 5), 5);
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("T"), false));
    // The text true reads as false, not as the default true.
    EXPECT_FALSE(ini.readBool(QStringLiteral("S"), QStringLiteral("F"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("Absent"), true));
}

TEST(IniDocumentTest, WritesBomCrLfAndFirstWriteOrder)
{
    TIniDocument ini;
    // Writes are interleaved across two sections to show that output order follows the first write
    // of each section and key.
    ini.writeInteger(QStringLiteral("B"), QStringLiteral("Two"), 2);
    ini.writeString(QStringLiteral("A"), QStringLiteral("Text"), QStringLiteral("\u00FCber"));
    ini.writeBool(QStringLiteral("B"), QStringLiteral("One"), true);
    ini.writeInteger(QStringLiteral("b"), QStringLiteral("TWO"), -3); // same key, keeps its place and spelling
    // Each section ends with a blank line, every line ends in CR LF, and the value is stored as
    // UTF-8.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + "[B]\r\nTwo=-3\r\nOne=1\r\n\r\n"
                                + "[A]\r\nText=\xC3\xBC"
                                  "ber\r\n\r\n";
    EXPECT_EQ(ini.toBytes(), expected);

    // eraseSection matches the name without regard to case; writing B afterwards creates a new
    // section at the end.
    ini.eraseSection(QStringLiteral("b"));
    ini.writeBool(QStringLiteral("B"), QStringLiteral("One"), false);
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[A]\r\nText=\xC3\xBC"
                                        "ber\r\n\r\n[B]\r\nOne=0\r\n\r\n"));
}

TEST(IniDocumentTest, LoadsUtf8AndRefusesOtherBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    TIniDocument ini;
    // A file that does not exist is reported as Missing, not as unreadable.
    EXPECT_EQ(ini.loadFromFile(path), TIniDocument::LoadResult::Missing);

    struct Case
    {
        QByteArray bytes;
        TIniDocument::LoadResult result;
    };
    // One document is reused for every case, so a refused load must also clear the sections the
    // previous case loaded.
    const Case cases[] = {
        {"\xEF\xBB\xBF[S]\r\nK=\xC3\xA9\r\n", TIniDocument::LoadResult::Loaded},
        {"[S]\r\nK=\xC3\xA9\r\n", TIniDocument::LoadResult::Loaded},
        // Lines ending in a lone CR (old Mac editors) or mixed.
        {"[S]\rK=\xC3\xA9\r", TIniDocument::LoadResult::Loaded},
        {"[X]\r\nY=1\n[S]\rK=\xC3\xA9", TIniDocument::LoadResult::Loaded},
        {"[S]\r\nK=\xE9\r\n", TIniDocument::LoadResult::NotUtf8},
        // What a crash mid-write leaves, and text that holds no settings: writing either back
        // would destroy it.
        {QByteArray(64, '\0'), TIniDocument::LoadResult::NotSettings},
        {"[S]\r\nK=\x01\x02\r\n", TIniDocument::LoadResult::NotSettings},
        {"just some notes\nabout nothing\n", TIniDocument::LoadResult::NotSettings},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(ini.loadFromFile(path), c.result) << c.bytes.toHex().constData();
        if (c.result == TIniDocument::LoadResult::Loaded) {
            EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("\u00E9"));
        } else {
            // Any result other than Loaded leaves the document empty.
            EXPECT_TRUE(ini.sections().isEmpty());
        }
    }
}

TEST(IniDocumentTest, NoValueCanStartALineOrSection)
{
    TIniDocument ini;
    // A tab inside a value is accepted.
    EXPECT_TRUE(ini.writeString(QStringLiteral("MRU"), QStringLiteral("MRU1"), QStringLiteral("/photos/a\tb")));
    // Each value holds a line feed, a lone CR or another control character, any of which would let
    // the stored line read back as extra lines or sections.
    for (const QString &planted : {QStringLiteral("/x\n[OPTIONS]\nDEL_CONFIRM=2"), QStringLiteral("/x\r[MISC]"),
                                   QStringLiteral("/x\rY=1"), QStringLiteral("bell\a")}) {
        // A refused value neither replaces an existing key nor creates a new one.
        EXPECT_FALSE(ini.writeString(QStringLiteral("MRU"), QStringLiteral("MRU1"), planted));
        EXPECT_FALSE(ini.writeString(QStringLiteral("MRU"), QStringLiteral("MRU2"), planted));
    }
    // Only the first accepted value reaches the bytes.
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[MRU]\r\nMRU1=/photos/a\tb\r\n\r\n"));
}

TEST(IniDocumentTest, ManyKeysKeepFirstValueAndCaseInsensitiveLookup)
{
    // One large section and duplicates far apart: the index must agree with a linear search.
    QString text = QStringLiteral("[Big]\n");
    // 80000 keys make one very large section.
    const int count = 80000;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("Key%1=%1\n").arg(i);
    }
    // The duplicates come after all the keys: one in the same section, one under a second
    // lower-case header for it, and a same-named key in a different section.
    text += QStringLiteral("KEY5=late duplicate\n[big]\nkey7=also late\n[Other]\nKey5=other\n");
    TIniDocument ini;
    ini.parse(text);
    EXPECT_EQ(ini.keys(QStringLiteral("BIG")).size(), count);
    // The first value wins over later duplicates, even one placed under a reopened header.
    EXPECT_EQ(ini.readString(QStringLiteral("big"), QStringLiteral("key5"), QString()), QStringLiteral("5"));
    EXPECT_EQ(ini.readString(QStringLiteral("BIG"), QStringLiteral("KEY7"), QString()), QStringLiteral("7"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Big"), QStringLiteral("Key79999"), -1), 79999);
    EXPECT_EQ(ini.readString(QStringLiteral("other"), QStringLiteral("key5"), QString()), QStringLiteral("other"));
    // Erasing a section keeps the lookup of the ones after it right.
    ini.eraseSection(QStringLiteral("BIG"));
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("KEY5"), QString()), QStringLiteral("other"));
    // key5 matches Key5 without regard to case, so the value is replaced and the key keeps its
    // original spelling.
    ini.writeString(QStringLiteral("Other"), QStringLiteral("key5"), QStringLiteral("new"));
    EXPECT_EQ(ini.keys(QStringLiteral("Other")), QStringList{QStringLiteral("Key5")});
    EXPECT_EQ(ini.readString(QStringLiteral("OTHER"), QStringLiteral("KEY5"), QString()), QStringLiteral("new"));
}

} // namespace
} // namespace orvane
