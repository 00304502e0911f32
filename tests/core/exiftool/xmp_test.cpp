// Keywords kept in step between IPTC, XMP, the hierarchical lists and Windows' lists, on photos as
// other programs leave them, checked with exiftool's guideline reader, exiv2, a reader in digiKam's
// order and full metadata dumps.
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/session/keywordchange.h"
#include "exiftoolfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

namespace orvane {
namespace {

using test::ExifToolFixture;
using test::Exiv2Values;
using test::RunExifTool;

// A photo as one kind of program tags it.
struct TFixtureKind
{
    const char *name;
    QStringList tagging;
    // What the metadata guidelines, and so this program, read from it.
    QStringList keywords;
};

QStringList Sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

// Whatever exiftool reads of each photo, by one run: group-qualified tag names to values (lists as
// lists), MWG:Keywords among them.
QMap<QString, QJsonObject> ReadAllTags(const QStringList &photos)
{
    const QString out =
        RunExifTool(QStringList{"-j", "-a", "-G1", "-n", "-use", "MWG", "-charset", "iptc=UTF8", "-all"} + photos);
    QMap<QString, QJsonObject> tags;
    for (const QJsonValue &row : QJsonDocument::fromJson(out.toUtf8()).array()) {
        tags.insert(row.toObject().value("SourceFile").toString(), row.toObject());
    }
    return tags;
}

QStringList JsonList(const QJsonValue &value)
{
    QStringList items;
    for (const QJsonValue &item : value.isArray() ? value.toArray() : QJsonArray{value}) {
        if (!item.isUndefined() && !item.isNull()) {
            items.append(item.toVariant().toString());
        }
    }
    return items;
}

// Every tag but those a keyword write may change, each value as JSON text.
QMap<QString, QString> Unchanging(const QJsonObject &tags)
{
    static const QRegularExpression changing(
        QStringLiteral("^SourceFile$|^(System|File|ExifTool|Composite|MWG):|^IPTC:(Keywords|CodedCharacterSet|"
                       "ApplicationRecordVersion|EnvelopeRecordVersion)$|"
                       "^XMP-(dc|lr|digiKam|mediapro|microsoft):(Subject|HierarchicalSubject|TagsList|CatalogSets|"
                       "LastKeywordXMP)$|^IFD0:XPKeywords$|^Photoshop:IPTCDigest$|^XMP-x:XMPToolkit$"));
    QMap<QString, QString> kept;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (!changing.match(it.key()).hasMatch()) {
            kept.insert(it.key(),
                        QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)));
        }
    }
    return kept;
}

// What exiv2, a reader independent of exiftool, lists for each key; XMP bags come as their items.
QMap<QString, QStringList> Exiv2Lists(const QString &photo)
{
    QProcess process;
    process.start(QStringLiteral("exiv2"), {QStringLiteral("-pa"), photo});
    EXPECT_TRUE(process.waitForFinished(60000)) << "exiv2 did not run";
    static const QRegularExpression line(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+  (.*)$"));
    QMap<QString, QStringList> lists;
    for (const QString &text : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch()) {
            lists[match.captured(1)] +=
                match.captured(2) == QLatin1String("XmpBag") || match.captured(2) == QLatin1String("XmpSeq")
                    ? match.captured(3).split(QStringLiteral(", "))
                    : QStringList{match.captured(3)};
        }
    }
    return lists;
}

// The last levels of hierarchical entries, each once.
QStringList Leaves(const QStringList &entries, QChar separator)
{
    QStringList leaves;
    for (const QString &entry : entries) {
        leaves.append(entry.mid(entry.lastIndexOf(separator) + 1));
    }
    leaves.removeDuplicates();
    return Sorted(leaves);
}

// The keywords as digiKam takes them: the first list that has any.
QStringList DigiKamKeywords(const QMap<QString, QStringList> &exiv2)
{
    const struct
    {
        const char *key;
        QChar separator;
    } order[] = {{"Xmp.digiKam.TagsList", u'/'},
                 {"Xmp.MicrosoftPhoto.LastKeywordXMP", u'/'},
                 {"Xmp.lr.hierarchicalSubject", u'|'},
                 {"Xmp.mediapro.CatalogSets", u'|'},
                 {"Xmp.dc.subject", u'|'},
                 {"Iptc.Application2.Keywords", u'|'}};
    for (const auto &list : order) {
        if (!exiv2.value(list.key).isEmpty()) {
            return Leaves(exiv2.value(list.key), list.separator);
        }
    }
    return {};
}

class XmpTest : public ExifToolFixture
{};

// Each kind of photo with each operation: afterwards exiftool's guideline reader, exiv2 and a
// reader in digiKam's order all read the set the program shows, every keyword list the photo has
// holds it, the digest is current and nothing else changed.
TEST_F(XmpTest, EveryReaderSeesTheSetThisProgramShows)
{
    const QStringList three{"Ann", "Paris", "zürich"};
    const TFixtureKind kinds[] = {
        // Parent levels that are keywords of their own are entries of their own.
        {"lightroom",
         {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Paris", "-IPTC:Keywords=People", "-IPTC:Keywords=Places",
          "-IPTC:Keywords=zürich", "-XMP-dc:Subject=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=People",
          "-XMP-dc:Subject=Places", "-XMP-dc:Subject=zürich", "-XMP-lr:HierarchicalSubject=People",
          "-XMP-lr:HierarchicalSubject=People|Ann", "-XMP-lr:HierarchicalSubject=Places",
          "-XMP-lr:HierarchicalSubject=Places|Paris", "-XMP-lr:HierarchicalSubject=Places|zürich", "-IPTCDigest=new",
          "-CodedCharacterSet=UTF8"},
         {"Ann", "Paris", "People", "Places", "zürich"}},
        {"digikam",
         {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Paris", "-IPTC:Keywords=zürich", "-XMP-dc:Subject=Ann",
          "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=zürich", "-XMP-digiKam:TagsList=People/Ann",
          "-XMP-digiKam:TagsList=Places/Paris", "-XMP-digiKam:TagsList=Places/zürich",
          "-XMP-microsoft:LastKeywordXMP=People/Ann", "-XMP-microsoft:LastKeywordXMP=Places/Paris",
          "-XMP-microsoft:LastKeywordXMP=Places/zürich", "-XMP-lr:HierarchicalSubject=People|Ann",
          "-XMP-lr:HierarchicalSubject=Places|Paris", "-XMP-lr:HierarchicalSubject=Places|zürich",
          "-XMP-mediapro:CatalogSets=People|Ann", "-XMP-mediapro:CatalogSets=Places|Paris",
          "-XMP-mediapro:CatalogSets=Places|zürich"},
         three},
        {"darktable",
         {"-XMP-dc:Subject=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=zürich",
          "-XMP-lr:HierarchicalSubject=People|Ann", "-XMP-lr:HierarchicalSubject=Places|Paris",
          "-XMP-lr:HierarchicalSubject=Places|zürich"},
         three},
        {"iptc", {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Paris", "-IPTC:Keywords=zürich"}, three},
        // Another program took "Family" out of IPTC alone: the digest no longer matches, and the
        // guidelines then believe IPTC.
        {"stale-digest",
         {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Family", "-IPTC:Keywords=Paris", "-IPTC:Keywords=zürich",
          "-XMP-dc:Subject=Ann", "-XMP-dc:Subject=Family", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=zürich",
          "-XMP-lr:HierarchicalSubject=People|Ann", "-XMP-lr:HierarchicalSubject=People|Family",
          "-XMP-lr:HierarchicalSubject=Places|Paris", "-XMP-lr:HierarchicalSubject=Places|zürich", "-IPTCDigest=new",
          "-execute", "-IPTC:Keywords-=Family"},
         three},
        // Windows' lists, and an IPTC keyword that XMP lacks: without a digest the guidelines
        // believe XMP.
        {"no-digest",
         {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Old", "-IPTC:Keywords=Paris", "-IPTC:Keywords=zürich",
          "-XMP-dc:Subject=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=zürich",
          "-XMP-microsoft:LastKeywordXMP=People/Ann", "-XMP-microsoft:LastKeywordXMP=Places/Paris",
          "-XMP-microsoft:LastKeywordXMP=zürich", "-XPKeywords=Ann;Paris;zürich", "-Make=Camera"},
         three},
        {"non-ascii",
         {"-IPTC:Keywords=Ann", "-IPTC:Keywords=Paris", "-IPTC:Keywords=zürich", "-IPTC:Keywords=Łódź",
          "-IPTC:Keywords=東京", "-XMP-dc:Subject=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=zürich",
          "-XMP-dc:Subject=Łódź", "-XMP-dc:Subject=東京", "-XMP-mediapro:CatalogSets=Leute|Ann",
          "-XMP-mediapro:CatalogSets=Städte|Paris", "-XMP-mediapro:CatalogSets=Städte|zürich",
          "-XMP-mediapro:CatalogSets=Städte|Łódź", "-XMP-mediapro:CatalogSets=Städte|東京",
          "-XPKeywords=Ann;Paris;zürich;Łódź;東京", "-Make=Camera", "-IPTCDigest=new", "-CodedCharacterSet=UTF8"},
         {"Ann", "Paris", "zürich", "Łódź", "東京"}},
    };
    const struct
    {
        const char *name;
        QStringList change;
        TKeywordOperation ko;
    } operations[] = {
        {"add", {"Sky"}, koAddAppend},
        {"paste-replace", {"ann", "Sky"}, koAddOverride},
        {"delete", {"Paris", "People"}, koDeleteSome},
        {"delete-all", {}, koDeleteAll},
        {"replace", {"Paris", "Lyon"}, koReplace},
        {"case-only", {"zürich", "Zürich"}, koReplace},
    };
    const struct
    {
        const char *key;
        QChar separator;
    } lists[] = {
        {"Xmp.lr.hierarchicalSubject", u'|'},        {"Xmp.digiKam.TagsList", u'/'}, {"Xmp.mediapro.CatalogSets", u'|'},
        {"Xmp.MicrosoftPhoto.LastKeywordXMP", u'/'}, {"Xmp.dc.subject", u'|'},       {"Exif.Image.XPKeywords", u';'}};

    // Each kind is tagged once, by one exiftool run, and copied for every operation.
    QStringList tagging;
    QStringList fixtures;
    for (const TFixtureKind &kind : kinds) {
        fixtures.append(makePhoto(QStringLiteral("fixtures/%1.jpg").arg(kind.name)));
        for (const QString &argument : kind.tagging) {
            tagging +=
                argument == QLatin1String("-execute") ? QStringList{fixtures.last(), argument} : QStringList{argument};
        }
        tagging += QStringList{fixtures.last(), "-execute"};
    }
    RunExifTool(tagging + QStringList{"-common_args", "-q", "-overwrite_original", "-charset", "iptc=UTF8"});
    const QMap<QString, QJsonObject> fixtureTags = ReadAllTags(fixtures);
    QMap<QString, QMap<QString, QStringList>> fixtureLists;
    for (const QString &fixture : fixtures) {
        fixtureLists.insert(fixture, Exiv2Lists(fixture));
    }

    Settings().setConfirmKeywordDel(2);
    struct TCase
    {
        QString label;
        QString photo;
        QString fixture;
        QStringList shown;
        QStringList expected;
    };
    QList<TCase> cases;
    for (const auto &operation : operations) {
        TFileSet fileSet;
        for (qsizetype k = 0; k < fixtures.size(); ++k) {
            const QString photo = path(QStringLiteral("%1/%2.jpg").arg(operation.name, kinds[k].name));
            QDir().mkpath(QFileInfo(photo).absolutePath());
            ASSERT_TRUE(QFile::copy(fixtures.at(k), photo));
            fileSet.Add(photo);
        }
        fileSet.ArrangeFilter();
        fileSet.SelectAll();
        PopulateKeywords(fileSet);
        for (qsizetype k = 0; k < fixtures.size(); ++k) {
            ASSERT_EQ(fileSet.FilesAll(int(k))->KeywordList.Strings(), TKwStringList(kinds[k].keywords).Strings())
                << kinds[k].name;
        }
        TKeywordWriteReport report;
        ChangeKeywordsInSelectedFiles(fileSet, operation.change, operation.ko,
                                      [&report](const TKeywordWriteReport &r) { report = r; });
        WaitForExifToolIdle();
        EXPECT_EQ(report.Written, int(fixtures.size())) << operation.name;
        for (qsizetype k = 0; k < fixtures.size(); ++k) {
            TKwStringList expected(kinds[k].keywords);
            ApplyKeywordOperation(expected, operation.change, operation.ko);
            const TFileInfo *fileInfo = fileSet.FilesAll(int(k));
            cases.append({QStringLiteral("%1 %2").arg(kinds[k].name, operation.name), fileInfo->JpgFullName,
                          fixtures.at(k), Sorted(fileInfo->KeywordList.Strings()), Sorted(expected.Strings())});
        }
    }

    QStringList photos;
    for (const TCase &c : cases) {
        photos.append(c.photo);
    }
    const QMap<QString, QJsonObject> tags = ReadAllTags(photos);
    for (const TCase &c : cases) {
        const std::string label = c.label.toStdString();
        EXPECT_EQ(c.shown, c.expected) << label;
        const QJsonObject &after = tags.value(c.photo);
        EXPECT_EQ(Sorted(JsonList(after.value("MWG:Keywords"))), c.shown) << label << ": exiftool's guideline reader";
        const QMap<QString, QStringList> exiv2 = Exiv2Lists(c.photo);
        EXPECT_EQ(DigiKamKeywords(exiv2), c.shown) << label << ": digiKam's order";
        EXPECT_EQ(Sorted(exiv2.value("Iptc.Application2.Keywords")), c.shown) << label << ": exiv2, IPTC";
        // Every list the photo had holds the keywords as its last levels; no list is made.
        const QMap<QString, QStringList> &before = fixtureLists[c.fixture];
        for (const auto &list : lists) {
            QStringList items = exiv2.value(list.key);
            if (list.separator == u';' && !items.isEmpty()) {
                items = items.first().split(QLatin1Char(';'));
            }
            const bool had = !before.value(list.key).isEmpty();
            EXPECT_EQ(Leaves(items, list.separator), had ? c.shown : QStringList()) << label << ": exiv2, " << list.key;
        }
        // The digest, where there is one, is current.
        if (after.contains("Photoshop:IPTCDigest")) {
            EXPECT_EQ(after.value("Photoshop:IPTCDigest").toString(), after.value("File:CurrentIPTCDigest").toString())
                << label;
        }
        EXPECT_EQ(Unchanging(after), Unchanging(fixtureTags.value(c.fixture))) << label;
    }
    EXPECT_TRUE(fPrompter.messages.isEmpty()) << fPrompter.messages.join("\n").toStdString();
}

// With keeping in step off, reads and writes touch IPTC alone, as they always did.
TEST_F(XmpTest, OffMeansIptcAlone)
{
    Settings().setKeepXmpInStep(false);
    const QString photo = makePhoto(QStringLiteral("off.jpg"));
    RunExifTool({"-q", "-overwrite_original", "-IPTC:Keywords=Old", "-XMP-dc:Subject=Xmp", photo});
    TFileSet fileSet;
    fileSet.Add(photo);
    fileSet.ArrangeFilter();
    fileSet.SelectAll();
    PopulateKeywords(fileSet);
    EXPECT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), QStringList{"Old"});
    ChangeKeywordsInSelectedFiles(fileSet, {"New"}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(Exiv2Values(photo, "-px", "Xmp.dc.subject"), QStringList{"Xmp"});
    EXPECT_EQ(Sorted(Exiv2Values(photo, "-pi", "Iptc.Application2.Keywords")), (QStringList{"New", "Old"}));

    // Asked to, a photo without XMP gets it.
    Settings().setKeepXmpInStep(true);
    Settings().setWriteXmpToAll(true);
    const QString bare = makePhoto(QStringLiteral("bare.jpg"));
    TFileSet bareSet;
    bareSet.Add(bare);
    bareSet.ArrangeFilter();
    bareSet.SelectAll();
    PopulateKeywords(bareSet);
    ChangeKeywordsInSelectedFiles(bareSet, {"Sky"}, koAddAppend);
    WaitForExifToolIdle();
    EXPECT_EQ(Exiv2Values(bare, "-px", "Xmp.dc.subject"), QStringList{"Sky"});
}

} // namespace
} // namespace orvane
