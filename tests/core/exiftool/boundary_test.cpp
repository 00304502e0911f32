// The boundary between the program and ExifTool under hostile input: photo and folder names that
// would split, trim or run as ExifTool arguments, keywords other programs stored that the program
// cannot create itself, ExifTool runs cut short, read-only photos and links. Everything goes
// through the real exiftool; stored keywords are checked by parsing the IPTC record of the file.
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/platform/fileutils.h"
#include "core/session/folderload.h"
#include "core/session/keywordchange.h"
#include "exiftoolfixture.h"
#include "support/testfolders.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace orvane {
namespace {

using test::ExifToolFixture;
using test::RunExifTool;
using test::WriteTestJpeg;

// The IPTC record of a JPEG as stored, independent of any reader's character-set handling.
struct TRawIptc
{
    QList<QByteArray> Keywords;
    QByteArray CodedCharacterSet;
};

quint32 BigEndian(const QByteArray &data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | quint8(data.at(at + i));
    }
    return value;
}

void ParseIptcDatasets(const QByteArray &data, TRawIptc &iptc)
{
    qsizetype p = 0;
    while (p + 5 <= data.size() && data.at(p) == 0x1C) {
        const int record = quint8(data.at(p + 1));
        const int dataset = quint8(data.at(p + 2));
        qsizetype length = BigEndian(data, p + 3, 2);
        p += 5;
        if (length & 0x8000) {
            const int lengthBytes = int(length & 0x7FFF);
            length = BigEndian(data, p, lengthBytes);
            p += lengthBytes;
        }
        const QByteArray value = data.mid(p, length);
        if (record == 2 && dataset == 25) {
            iptc.Keywords.append(value);
        } else if (record == 1 && dataset == 90) {
            iptc.CodedCharacterSet = value;
        }
        p += length;
    }
}

// Walks the JPEG segments to the Photoshop APP13 resource 0x0404 that holds IPTC.
TRawIptc ReadRawIptc(const QString &photo)
{
    TRawIptc iptc;
    const QByteArray file = test::readFile(photo);
    static const QByteArray photoshop("Photoshop 3.0\0", 14);
    qsizetype pos = 2;
    while (pos + 4 <= file.size() && quint8(file.at(pos)) == 0xFF) {
        const int marker = quint8(file.at(pos + 1));
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        const qsizetype length = BigEndian(file, pos + 2, 2);
        const QByteArray segment = file.mid(pos + 4, length - 2);
        if (marker == 0xED && segment.startsWith(photoshop)) {
            qsizetype off = photoshop.size();
            while (off + 12 <= segment.size() && segment.mid(off, 4) == "8BIM") {
                const quint32 id = BigEndian(segment, off + 4, 2);
                const int nameLength = quint8(segment.at(off + 6));
                const qsizetype sizeAt = off + 6 + ((1 + nameLength + 1) & ~1);
                const qsizetype size = BigEndian(segment, sizeAt, 4);
                if (id == 0x0404) {
                    ParseIptcDatasets(segment.mid(sizeAt + 4, size), iptc);
                }
                off = sizeAt + 4 + size + (size & 1);
            }
        }
        pos += 2 + length;
    }
    return iptc;
}

QList<QByteArray> Sorted(QList<QByteArray> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Every tag ExifTool finds, less those that change whenever any program touches the file.
std::string MetadataDump(const QString &photo, const QStringList &alsoLeftOut = {})
{
    return RunExifTool(QStringList{"-a", "-G1", "-s", "-all", "--System:all", "--File:all", "--ExifTool:all"}
                       + alsoLeftOut + QStringList{photo})
        .toStdString();
}

// Files anywhere below folder whose names end with one of the endings, or equal one of the names.
QStringList FilesNamed(const QString &folder, const QStringList &endings)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        for (const QString &ending : endings) {
            if (QFileInfo(file).fileName().endsWith(ending)) {
                found.append(file);
            }
        }
    }
    return found;
}

// Stores keywords the way other programs do: as given (any bytes IPTC holds), in UTF-8 with the
// character set declared, or in Latin-1 without it.
void StoreKeywords(const QStringList &photos, const QStringList &keywords, bool latin1)
{
    QStringList arguments{"-q", "-m", "-overwrite_original"};
    arguments += latin1 ? QStringList{"-charset", "iptc=latin"}
                        : QStringList{"-charset", "iptc=UTF8", "-IPTC:CodedCharacterSet=UTF8"};
    for (const QString &keyword : keywords) {
        arguments.append(QStringLiteral("-IPTC:Keywords=") + keyword);
    }
    int exitCode = -1;
    RunExifTool(arguments + photos, &exitCode);
    EXPECT_EQ(exitCode, 0);
}

// Makes ExifTool start from inside the test's folder, so anything an injected command creates lands
// where the test looks for it.
class ScopedCurrentFolder
{
public:
    explicit ScopedCurrentFolder(const QString &folder) : fOld(QDir::currentPath())
    {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(fOld); }

private:
    QString fOld;
};

class BoundaryTest : public ExifToolFixture
{
protected:
    // A script in the test's folder that stands in for exiftool: body runs with $real set to the
    // real exiftool and the arguments untouched.
    QString makeWrapper(const QString &body)
    {
        const QString script = path(QStringLiteral("exiftool-wrapper.sh"));
        EXPECT_TRUE(test::writeFile(script, "#!/bin/sh\nreal='" + LocateExifTool().toUtf8() + "'\ndir='"
                                                + fTemp.path().toUtf8() + "'\n" + body.toUtf8()));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return script;
    }

    static TFileInfo *record(const TFileSet &fileSet, const QString &photo)
    {
        for (int i = 0; i < fileSet.CountAll(); ++i) {
            if (fileSet.FilesAll(i)->JpgFullName == photo) {
                return fileSet.FilesAll(i);
            }
        }
        return nullptr;
    }

    // Adds keywords to the selected photos and waits until their files have been read back.
    std::optional<TKeywordWriteReport> add(TFileSet &fileSet, const QStringList &keywords)
    {
        std::optional<TKeywordWriteReport> report;
        ChangeKeywordsInSelectedFiles(fileSet, keywords, koAddAppend,
                                      [&report](const TKeywordWriteReport &r) { report = r; });
        WaitForExifToolIdle();
        return report;
    }
};

struct THostileCase
{
    const char *label;
    // Below the case's folder; a folder in it is created.
    QString photo;
    QStringList keywords;
    bool latin1 = false;
};

// Each case: a folder with the hostile photo, a neighbour beside it with a hostile name too, and a
// plain neighbour at the top, all three holding the hostile keywords. The folder is opened and one
// keyword added to the hostile photo alone.
TEST_F(BoundaryTest, HostileNamesAndKeywordsChangeOnlyTheSelectedPhotosKeywords)
{
    const QString inject = QStringLiteral("\n-if\nsystem(\"touch PWNED\") or 1\n");
    const QString ascii64 = QString(64, QLatin1Char('k'));
    const QString utf8_64 = QString(32, QChar(0x0436));
    const QString utf8_65 = QStringLiteral("a") + utf8_64;
    // No NUL case: a Linux file name cannot hold one, and a keyword with one is refused before any
    // run (see NewKeywordsWithControlCharactersAreRefusedBeforeAnythingChanges).
    const THostileCase cases[] = {
        {"line feed", "holiday\n-all=\n.jpg", {"line\nbreak", "tab\there", utf8_65}},
        {"carriage return", "cr\r-all=\r.jpg", {"cr\rhere", "1.50", "007"}},
        {"-if with Perl", "x" + inject + ".jpg", {"-", " lead", ascii64}},
        {"-if with Perl and $", "y\n-if\n$x or system(\"touch PWNED\")\n.jpg", {"a$b\n@c", "$HOME", "@x"}},
        {"-if folder", "x" + inject + "/photo.jpg", {utf8_64, utf8_65, "line\nbreak"}},
        {"leading dash, Latin-1", "-all= .jpg", {"Café", "naïve\nsoupçon"}, true},
        {"hash", "#[CSTR] comment.jpg", {"#not a comment", "=x"}},
        {"equals and blanks", "=a = b .jpg", {" = ", "tag =value"}},
        {"tab", "\tphoto\t.jpg", {"\ttab", "trail\t"}},
        {"dollar and at", "$HOME @arg -@ x.jpg", {"$x", "@file", "-@"}},
        {"dollar folder with line feed", "$d\n-all=\n@x/photo.jpg", {"1.50"}},
    };
    const ScopedCurrentFolder cwd(path(QStringLiteral("cwd")));
    int index = 0;
    for (const THostileCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = path(QStringLiteral("case%1").arg(index++));
        const QString selected = makePhoto(QFileInfo(folder).fileName() + QLatin1Char('/') + c.photo);
        const QFileInfo selectedInfo(selected);
        const QString sibling = selectedInfo.absolutePath() + QStringLiteral("/n ") + selectedInfo.fileName();
        const QString plain = folder + QStringLiteral("/plain.jpg");
        ASSERT_TRUE(WriteTestJpeg(sibling, 16, 16));
        ASSERT_TRUE(WriteTestJpeg(plain, 16, 16));
        const QStringList neighbours{sibling, plain};
        StoreKeywords({selected, sibling, plain}, c.keywords, c.latin1);
        QList<QByteArray> stored;
        for (const QString &keyword : c.keywords) {
            stored.append(c.latin1 ? keyword.toLatin1() : keyword.toUtf8());
        }
        const TRawIptc before = ReadRawIptc(selected);
        ASSERT_EQ(Sorted(before.Keywords), Sorted(stored)) << "the fixture stored other bytes";
        ASSERT_EQ(before.CodedCharacterSet.isEmpty(), c.latin1);

        // Recording the character set brings the envelope record, and with it its version.
        const QStringList selectedsChanging{"--IPTC:Keywords", "--IPTC:CodedCharacterSet",
                                            "--IPTC:EnvelopeRecordVersion", "--IPTC:ApplicationRecordVersion"};
        const std::string selectedDump = MetadataDump(selected, selectedsChanging);
        QList<QByteArray> neighbourBytes;
        std::vector<std::string> neighbourDumps;
        for (const QString &n : neighbours) {
            neighbourBytes.append(test::readFile(n));
            neighbourDumps.push_back(MetadataDump(n));
        }

        TFileSet fileSet;
        LoadJpgFilesFromFolder(fileSet, folder, false);
        ASSERT_EQ(fileSet.CountAll(), 3);
        TFileInfo *photo = record(fileSet, selected);
        ASSERT_NE(photo, nullptr);
        for (int i = 0; i < fileSet.CountAll(); ++i) {
            EXPECT_TRUE(fileSet.FilesAll(i)->KeywordsRead);
            QStringList read = fileSet.FilesAll(i)->KeywordList.Strings();
            QStringList expected = c.keywords;
            read.sort();
            expected.sort();
            EXPECT_EQ(read, expected) << fileSet.FilesAll(i)->JpgFullName.toStdString();
        }
        fileSet.SelectSingle(photo);
        const std::optional<TKeywordWriteReport> report = add(fileSet, {QStringLiteral("Added")});
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->Written, 1);
        EXPECT_TRUE(report->Failed.isEmpty()) << report->Failed.join('|').toStdString();
        EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join('|').toStdString();
        fPrompter.messages.clear();

        EXPECT_TRUE(FilesNamed(fTemp.path(), {"PWNED"}).isEmpty());
        EXPECT_EQ(MetadataDump(selected, selectedsChanging), selectedDump);
        for (int i = 0; i < neighbours.size(); ++i) {
            EXPECT_EQ(test::readFile(neighbours.at(i)), neighbourBytes.at(i)) << neighbours.at(i).toStdString();
            EXPECT_EQ(MetadataDump(neighbours.at(i)), neighbourDumps.at(std::size_t(i)));
        }
        QList<QByteArray> expected;
        for (const QString &keyword : c.keywords) {
            expected.append(keyword.toUtf8());
        }
        expected.append("Added");
        const TRawIptc after = ReadRawIptc(selected);
        EXPECT_EQ(Sorted(after.Keywords), Sorted(expected));
        EXPECT_EQ(after.CodedCharacterSet, QByteArray("\x1b%G"));
        EXPECT_TRUE(FilesNamed(folder, {"_original", "_exiftool_tmp", ".tmp"}).isEmpty());
        EXPECT_EQ(photo->KeywordList.Count(), c.keywords.size() + 1);
    }
    EXPECT_TRUE(argumentFilesLeft().isEmpty()) << argumentFilesLeft().join('|').toStdString();
}

// Whatever operation brings them, new keywords IPTC cannot hold are refused before any file or
// record changes, and the caller hears of no write.
TEST_F(BoundaryTest, NewKeywordsWithControlCharactersAreRefusedBeforeAnythingChanges)
{
    const QString photo = makePhoto(QStringLiteral("a.jpg"));
    StoreKeywords({photo}, {"Old"}, false);
    const QByteArray bytes = test::readFile(photo);
    TFileSet fileSet;
    fileSet.Add(photo);
    fileSet.ArrangeFilter();
    PopulateKeywords(fileSet);
    fileSet.SelectAll();
    const QStringList bad{"line\nfeed", "carriage\rreturn", "tab\there", QStringLiteral("nul") + QChar(0)};
    bool called = false;
    const auto done = [&called](const TKeywordWriteReport &) { called = true; };

    ChangeKeywordsInSelectedFiles(fileSet, QStringList{"Fine"} + bad, koAddAppend, done);
    ChangeKeywordsInSelectedFiles(fileSet, {"Old", "new\nline"}, koReplace, done);
    WaitForExifToolIdle();
    EXPECT_FALSE(called);
    EXPECT_EQ(fPrompter.messages,
              (QStringList{UnstorableKeywordsMessage(bad), UnstorableKeywordsMessage({"new\nline"})}));
    EXPECT_TRUE(fPrompter.messages.first().contains(QStringLiteral("nul\\u0000")));
    EXPECT_EQ(test::readFile(photo), bytes);
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Old"});
}

// ExifTool replaces the file it writes; handed the link it would replace the link by a file.
TEST_F(BoundaryTest, PhotoReachedThroughALinkIsWrittenAtItsTarget)
{
    const QString target = makePhoto(QStringLiteral("real/photo.jpg"));
    QDir().mkpath(path(QStringLiteral("links")));
    const QString link = path(QStringLiteral("links/photo.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../real/photo.jpg"), link));
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, path(QStringLiteral("links")), false);
    ASSERT_EQ(fileSet.CountAll(), 1);
    fileSet.SelectAll();
    const std::optional<TKeywordWriteReport> report = add(fileSet, {QStringLiteral("Linked")});
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Written, 1);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(ReadRawIptc(target).Keywords, QList<QByteArray>{"Linked"});
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Linked"});
    EXPECT_TRUE(FilesNamed(fTemp.path(), {"_original", "_exiftool_tmp", ".tmp"}).isEmpty());
}

// Photo paths are the identity of records, thumbnails and recent folders: a folder given relative
// to the working folder must give the same absolute paths as from anywhere else.
TEST_F(BoundaryTest, RelativeFolderGivesAbsolutePhotoPaths)
{
    const QString photo = makePhoto(QStringLiteral("top/sub/a.jpg"));
    const ScopedCurrentFolder cwd(path(QStringLiteral("top")));
    for (const QString &relative : {QStringLiteral("."), QStringLiteral("sub"), QStringLiteral("./sub/../sub/")}) {
        SCOPED_TRACE(relative.toStdString());
        const QString folder = AbsoluteFolderPath(relative);
        EXPECT_TRUE(QDir::isAbsolutePath(folder));
        EXPECT_EQ(folder, QDir::cleanPath(folder));
        TFileSet fileSet;
        LoadJpgFilesFromFolder(fileSet, folder, false);
        ASSERT_EQ(fileSet.CountAll(), 1);
        EXPECT_EQ(QFileInfo(fileSet.FilesAll(0)->JpgFullName).canonicalFilePath(),
                  QFileInfo(photo).canonicalFilePath());
        EXPECT_TRUE(QDir::isAbsolutePath(fileSet.FilesAll(0)->JpgFullName));
        EXPECT_FALSE(fileSet.FilesAll(0)->JpgFullName.contains(QStringLiteral("/./")));
        EXPECT_FALSE(fileSet.FilesAll(0)->JpgFullName.contains(QStringLiteral("/../")));
    }
}

// A read cut short: the last line unfinished and the photos after it missing. The user hears which
// photos were not read; a later add reads them first, so no photo loses a keyword it held.
TEST_F(BoundaryTest, ReadCutShortLosesNoKeywordOnTheNextAdd)
{
    const QStringList photos{makePhoto(QStringLiteral("a.jpg")), makePhoto(QStringLiteral("b.jpg")),
                             makePhoto(QStringLiteral("c.jpg"))};
    StoreKeywords({photos.at(0)}, {"KeepA"}, false);
    StoreKeywords({photos.at(1)}, {"KeepB", "line\nB"}, false);
    StoreKeywords({photos.at(2)}, {"KeepC"}, false);
    // The first run prints its first line and half of the second, then ends; later runs are whole.
    SetExifToolPath(makeWrapper(QStringLiteral("if [ -e \"$dir/cut-once\" ]; then exec \"$real\" \"$@\"; fi\n"
                                               ": > \"$dir/cut-once\"\n"
                                               "\"$real\" \"$@\" > \"$dir/out\"\n"
                                               "head -n 1 \"$dir/out\"\n"
                                               "sed -n 2p \"$dir/out\" | head -c 20\n")));
    TFileSet fileSet;
    for (const QString &p : photos) {
        fileSet.Add(p);
    }
    fileSet.ArrangeFilter();
    PopulateKeywords(fileSet);
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("cut-once"))));
    EXPECT_TRUE(fileSet.FilesAll(0)->KeywordsRead);
    EXPECT_FALSE(fileSet.FilesAll(1)->KeywordsRead);
    EXPECT_FALSE(fileSet.FilesAll(2)->KeywordsRead);
    EXPECT_EQ(fPrompter.messages, QStringList{UnreadFilesMessage({photos.at(1), photos.at(2)})});

    fileSet.SelectAll();
    const std::optional<TKeywordWriteReport> report = add(fileSet, {QStringLiteral("New")});
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Written, 3);
    EXPECT_EQ(Sorted(ReadRawIptc(photos.at(0)).Keywords), (QList<QByteArray>{"KeepA", "New"}));
    EXPECT_EQ(Sorted(ReadRawIptc(photos.at(1)).Keywords), (QList<QByteArray>{"KeepB", "New", "line\nB"}));
    EXPECT_EQ(Sorted(ReadRawIptc(photos.at(2)).Keywords), (QList<QByteArray>{"KeepC", "New"}));
}

// Photos that cannot be written are left alone and named, each with its reason: one whose write
// was cut off when ExifTool died, a read-only one (also for root) and one with ExifTool's temporary
// file beside it, which is reported with what to do and blocks that photo only.
TEST_F(BoundaryTest, PhotosAWriteCannotReachAreNamedAndKeepTheirBytes)
{
    const QStringList photos{makePhoto(QStringLiteral("a.jpg")), makePhoto(QStringLiteral("b.jpg")),
                             makePhoto(QStringLiteral("c.jpg")), makePhoto(QStringLiteral("d.jpg"))};
    StoreKeywords(photos, {"Old"}, false);
    const QString readOnly = photos.at(1);
    const QString blocked = photos.at(2);
    const QString cutOff = photos.at(3);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString leftover = ExifToolTemporaryFile(blocked);
    ASSERT_TRUE(test::writeFile(leftover, "half a photo"));
    QList<QByteArray> bytes;
    for (const QString &p : photos) {
        bytes.append(test::readFile(p));
    }
    // A write runs its first photo's group and then dies.
    SetExifToolPath(makeWrapper(QStringLiteral("if [ \"$1\" = -@ ] && grep -q -- ^-echo3 \"$2\"; then\n"
                                               "  awk '{ print } /^-execute/ { exit }' \"$2\" > \"$2.cut\"\n"
                                               "  \"$real\" -@ \"$2.cut\"; rm -f \"$2.cut\"; kill -9 $$\n"
                                               "fi\n"
                                               "exec \"$real\" \"$@\"\n")));
    TFileSet fileSet;
    for (const QString &p : photos) {
        fileSet.Add(p);
    }
    fileSet.ArrangeFilter();
    PopulateKeywords(fileSet);
    fileSet.SelectAll();
    const std::optional<TKeywordWriteReport> report = add(fileSet, {QStringLiteral("New")});
    ::chmod(QFile::encodeName(readOnly).constData(), 0644);

    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Written, 1);
    QStringList failed = report->Failed;
    failed.sort();
    EXPECT_EQ(failed, (QStringList{readOnly, blocked, cutOff}));
    EXPECT_EQ(Sorted(ReadRawIptc(photos.at(0)).Keywords), (QList<QByteArray>{"New", "Old"}));
    for (int i = 1; i < photos.size(); ++i) {
        EXPECT_EQ(test::readFile(photos.at(i)), bytes.at(i)) << photos.at(i).toStdString();
        EXPECT_EQ(fileSet.FilesAll(i)->KeywordList.Strings(), QStringList{"Old"});
    }
    EXPECT_TRUE(QFile::exists(leftover)) << "the program never deletes what may be another program's work";
    ASSERT_EQ(fPrompter.messages.size(), 1) << fPrompter.messages.join('|').toStdString();
    const QString message = fPrompter.messages.first();
    EXPECT_TRUE(message.contains(readOnly + QStringLiteral(" (the file is read-only)"))) << message.toStdString();
    EXPECT_TRUE(message.contains(blocked + QStringLiteral(" (ExifTool's temporary file ") + leftover))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1Char('\n') + cutOff)) << message.toStdString();
    EXPECT_FALSE(message.contains(photos.at(0) + QLatin1Char('\n'))) << message.toStdString();
}

} // namespace
} // namespace orvane
