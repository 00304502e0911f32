// Keywords kept in step between IPTC and XMP, on photos as other programs leave them, checked with
// exiftool's guideline reader, exiv2 and full metadata dumps.
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/session/keywordchange.h"
#include "exiftoolfixture.h"

#include <QMap>
#include <QMultiMap>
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
    QStringList keywords;
};

// The keywords as the metadata guidelines read them, sorted.
QStringList GuidelineKeywords(const QString &photo)
{
    const QString out =
        RunExifTool({"-use", "MWG", "-charset", "iptc=UTF8", "-s3", "-sep", "*!sep!*", "-MWG:Keywords", photo});
    QStringList keywords = out.trimmed().split(QStringLiteral("*!sep!*"), Qt::SkipEmptyParts);
    keywords.sort(Qt::CaseInsensitive);
    return keywords;
}

QStringList Sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

// Every tag of the photo but those a keyword write may change, and file-system facts.
QMultiMap<QString, QString> Dump(const QString &photo)
{
    static const QRegularExpression changing(
        QStringLiteral("^\\[(System|File|ExifTool|Composite)\\]|^\\[IPTC\\](Keywords|CodedCharacterSet|"
                       "ApplicationRecordVersion|EnvelopeRecordVersion)|"
                       "^\\[XMP-(dc|lr|digiKam|mediapro)\\](Subject|HierarchicalSubject|TagsList|CatalogSets)|"
                       "^\\[Photoshop\\]IPTCDigest|^\\[XMP-x\\]XMPToolkit"));
    QMultiMap<QString, QString> tags;
    const QString out = RunExifTool({"-a", "-G1", "-s", "-n", photo});
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString key = line.left(colon).simplified().remove(QLatin1Char(' '));
        if (!changing.match(key).hasMatch()) {
            tags.insert(key, line.mid(colon + 2));
        }
    }
    return tags;
}

class XmpTest : public ExifToolFixture
{};

TEST_F(XmpTest, EveryReaderSeesTheSetThisProgramShows)
{
    const TFixtureKind kinds[] = {
        {"lightroom",
         {"-IPTC:Keywords=Paris", "-IPTC:Keywords=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=Ann",
          "-XMP-lr:HierarchicalSubject=Places|France|Paris", "-XMP-lr:HierarchicalSubject=People|Ann",
          "-XMP-lr:HierarchicalSubject=Paris|Louvre", "-IPTCDigest=new"},
         {"Ann", "Paris"}},
        {"digikam",
         {"-IPTC:Keywords=Paris", "-IPTC:Keywords=Ann", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=Ann",
          "-XMP-digiKam:TagsList=Places/Paris", "-XMP-digiKam:TagsList=People/Ann"},
         {"Ann", "Paris"}},
        {"darktable", {"-XMP-dc:Subject=Paris", "-XMP-dc:Subject=Ann"}, {"Ann", "Paris"}},
        {"iptc", {"-IPTC:Keywords=Paris", "-IPTC:Keywords=Ann"}, {"Ann", "Paris"}},
        {"unicode",
         {"-IPTC:Keywords=Paris", "-IPTC:Keywords=Łódź", "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=Łódź",
          "-XMP-mediapro:CatalogSets=Cities|Łódź", "-IPTCDigest=new", "-CodedCharacterSet=UTF8"},
         {"Łódź", "Paris"}},
    };
    struct
    {
        const char *name;
        QStringList change;
        TKeywordOperation ko;
    } const operations[] = {
        {"add", {"Sky"}, koAddAppend},
        {"delete", {"Paris"}, koDeleteSome},
        {"replace", {"Paris", "Lyon"}, koReplace},
        {"delete-all", {}, koDeleteAll},
    };
    Settings().setConfirmKeywordDel(2);
    for (const TFixtureKind &kind : kinds) {
        for (const auto &operation : operations) {
            const QString label = QStringLiteral("%1 %2").arg(kind.name, operation.name);
            const QString photo = makePhoto(QStringLiteral("%1-%2.jpg").arg(kind.name, operation.name));
            RunExifTool(QStringList{"-q", "-overwrite_original", "-charset", "iptc=UTF8"} + kind.tagging
                        + QStringList{photo});
            const bool hadXmp = !RunExifTool({"-XMP:all", photo}).isEmpty();
            const QStringList lrBefore = Exiv2Values(photo, "-px", "Xmp.lr.hierarchicalSubject");
            const QMultiMap<QString, QString> before = Dump(photo);

            TFileSet fileSet;
            fileSet.Add(photo);
            fileSet.ArrangeFilter();
            fileSet.SelectAll();
            PopulateKeywords(fileSet);
            ASSERT_EQ(fileSet.FilesAll(0)->KeywordList.Strings(), kind.keywords) << label.toStdString();
            TKeywordWriteReport report;
            ChangeKeywordsInSelectedFiles(fileSet, operation.change, operation.ko,
                                          [&report](const TKeywordWriteReport &r) { report = r; });
            WaitForExifToolIdle();
            EXPECT_EQ(report.Written, 1) << label.toStdString();
            const QStringList shown = fileSet.FilesAll(0)->KeywordList.Strings();

            EXPECT_EQ(GuidelineKeywords(photo), Sorted(shown)) << label.toStdString();
            EXPECT_EQ(Sorted(Exiv2Values(photo, "-pi", "Iptc.Application2.Keywords")), Sorted(shown))
                << label.toStdString();
            const QStringList subject = Exiv2Values(photo, "-px", "Xmp.dc.subject");
            if (hadXmp) {
                EXPECT_EQ(subject.isEmpty() ? QStringList() : Sorted(subject.first().split(", ")), Sorted(shown))
                    << label.toStdString();
            } else {
                EXPECT_TRUE(subject.isEmpty()) << label.toStdString() << " got an XMP block";
            }
            // The digest, where there is one, is current.
            EXPECT_FALSE(RunExifTool({"-validate", "-warning", "-a", photo}).contains("IPTCDigest is not current"))
                << label.toStdString();
            EXPECT_EQ(Dump(photo), before) << label.toStdString();

            if (QLatin1String(kind.name) == QLatin1String("lightroom")) {
                const QStringList lr = Exiv2Values(photo, "-px", "Xmp.lr.hierarchicalSubject");
                const QString after = lr.isEmpty() ? QString() : lr.first();
                const QMap<QString, QString> expected{
                    {"add", "Places|France|Paris, People|Ann, Paris|Louvre"},
                    {"delete", "People|Ann, Paris|Louvre"},
                    {"replace", "Places|France|Lyon, People|Ann, Paris|Louvre"},
                    {"delete-all", "Paris|Louvre"},
                };
                EXPECT_EQ(after, expected.value(operation.name))
                    << label.toStdString() << " from " << lrBefore.join(";").toStdString();
            }
        }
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
