// orvane-cli end to end: the real binary, the real ExifTool, real JPEGs in a temporary folder.
#include "support/testfolders.h"
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace orvane::test;

namespace {

// exitCode is always set by Run, to QProcess::exitCode().
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary root holding the binary, the tmp, xdg and runtime folders, and
// five files under photos: a.jpg, B.JPG, sub/same.jpg, other/same.jpg and the broken broken.jpg.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fRoot.isValid());
        // A private copy of the binary: its folder becomes the data folder, so the settings file
        // and (through TMPDIR) the thumbnail cache are this test's own.
        QDir(fRoot.path()).mkpath(QStringLiteral("bin"));
        QDir(fRoot.path()).mkpath(QStringLiteral("tmp"));
        QDir(fRoot.path()).mkpath(QStringLiteral("xdg"));
        // Set as a desktop session sets it; left unset, Qt warns on standard error.
        QDir(fRoot.path()).mkpath(QStringLiteral("runtime"));
        // Owner-only access, as Qt expects of the runtime folder.
        QFile::setPermissions(fRoot.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        fCli = fRoot.filePath(QStringLiteral("bin/orvane-cli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), fCli));
        fPhotos = fRoot.filePath(QStringLiteral("photos"));
        QDir(fRoot.path()).mkpath(QStringLiteral("photos/sub"));
        QDir(fRoot.path()).mkpath(QStringLiteral("photos/other"));
        // The sizes differ, so the thumbnails differ. sub/same.jpg and other/same.jpg share a file
        // name, so a cache that keyed thumbnails by name alone would confuse them.
        ASSERT_TRUE(WriteTestJpeg(fPhotos + QStringLiteral("/a.jpg"), 64, 48));
        ASSERT_TRUE(WriteTestJpeg(fPhotos + QStringLiteral("/B.JPG"), 48, 64));
        ASSERT_TRUE(WriteTestJpeg(fPhotos + QStringLiteral("/sub/same.jpg"), 40, 30));
        ASSERT_TRUE(WriteTestJpeg(fPhotos + QStringLiteral("/other/same.jpg"), 30, 40));
        // Plain text under a .jpg name: decoding fails, and ExifTool refuses to write to it.
        QFile broken(fPhotos + QStringLiteral("/broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("this is not a JPEG");
        broken.close();
        // a.jpg gets two UTF-8 IPTC keywords, one of them holding a comma and ß, and Orientation 6
        // set as a number, which list reports as "rotate": 90.
        RunExifTool({QStringLiteral("-overwrite_original"), QStringLiteral("-charset"), QStringLiteral("iptc=UTF8"),
                     QStringLiteral("-IPTC:CodedCharacterSet=UTF8"), QStringLiteral("-IPTC:Keywords=Sky"),
                     QStringLiteral("-IPTC:Keywords=Straße, alt"), QStringLiteral("-Orientation#=6"),
                     fPhotos + QStringLiteral("/a.jpg")});
    }

    // Runs the binary with stdinData on its standard input, in workingDirectory when one is given.
    CliResult Run(const QStringList &arguments, const QByteArray &stdinData = {}, const QString &workingDirectory = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TMPDIR and the XDG folders all lie in the root, so the binary's trash, cache and
        // settings are this test's own. The cache folder is not made in advance, so any file in it
        // comes from the binary.
        env.insert(QStringLiteral("TMPDIR"), fRoot.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fRoot.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), fRoot.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fRoot.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRoot.filePath(QStringLiteral("runtime")));
        // The offscreen platform lets the binary start Qt without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // An empty working directory makes QProcess keep the test's current directory.
        process.setWorkingDirectory(workingDirectory);
        process.start(fCli, arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        // Closing the channel ends the input, so a command reading paths from "-" stops. With no
        // data it sees the end at once.
        process.write(stdinData);
        process.closeWriteChannel();
        // A timeout is recorded as a failure, but the result is still read and returned.
        EXPECT_TRUE(process.waitForFinished(120000));
        CliResult result;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Every file below the thumbnail cache root.
    QStringList CachedFiles() const
    {
        QStringList files;
        // Thumbnails and their index files; the keyword write lock and the keyword records, which
        // every command that reads keywords keeps, are no thumbnails.
        QDirIterator it(fRoot.filePath(QStringLiteral("cache")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.contains(QStringLiteral("/locks/")) && !file.contains(QStringLiteral("/keywords/"))) {
                files.append(file);
            }
        }
        return files;
    }

    // The content of every file under the photo folder, by path.
    QHash<QString, QByteArray> PhotoBytes() const
    {
        // Keyed by absolute path, including broken.jpg and the subfolders, so any write to any
        // file shows up in a comparison.
        QHash<QString, QByteArray> bytes;
        QDirIterator it(fPhotos, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            bytes.insert(path, readFile(path));
        }
        return bytes;
    }

    QString Photo(const QString &name) const { return fPhotos + QLatin1Char('/') + name; }

    QTemporaryDir fRoot;
    QString fCli;
    QString fPhotos;
};

// Each non-empty line must parse as JSON; a failure is recorded and does not stop the test, and a
// line that is not an object gives an empty object.
QList<QJsonObject> JsonLines(const QString &text)
{
    QList<QJsonObject> objects;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.append(doc.object());
    }
    return objects;
}

} // namespace

TEST_F(CliTest, ListPrintsOnePhotoPerLineInSetOrder)
{
    const CliResult result = Run({QStringLiteral("list"), fPhotos});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QJsonObject> photos = JsonLines(result.out);
    // The five files, the broken one included.
    ASSERT_EQ(photos.size(), 5);
    // The order matches comparing paths without regard to case: B.JPG comes before broken.jpg
    // because '.' sorts before 'r'.
    const QStringList expectedOrder{Photo("a.jpg"), Photo("B.JPG"), Photo("broken.jpg"), Photo("other/same.jpg"),
                                    Photo("sub/same.jpg")};
    for (int i = 0; i < photos.size(); ++i) {
        // "n" counts from 1.
        EXPECT_EQ(photos[i].value("n").toInt(), i + 1);
        EXPECT_EQ(photos[i].value("path").toString(), expectedOrder[i]);
    }
    EXPECT_EQ(photos[0].value("keywords").toVariant().toStringList(),
              (QStringList{QStringLiteral("Sky"), QStringLiteral("Straße, alt")}));
    // Orientation 6 set up in SetUp.
    EXPECT_EQ(photos[0].value("rotate").toInt(), 90);
    EXPECT_FALSE(photos[0].value("charset_missing").toBool());
    EXPECT_TRUE(QFile::exists(photos[0].value("thumb").toString()));
    // The broken file is listed all the same, with an empty thumb.
    EXPECT_TRUE(photos[2].value("thumb").toString().isEmpty()) << "the broken file has no thumbnail";
    // Same file name, different folders: two thumbnails.
    EXPECT_NE(photos[3].value("thumb").toString(), photos[4].value("thumb").toString());
    // The keys stand in the documented order, so scripts may also read the lines as text.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("{\"n\": 1, \"path\": ")));
}

TEST_F(CliTest, ThumbsBuildsOnceAndRefreshesOnForce)
{
    const QRegularExpression summary(QStringLiteral(
        "^photos: (\\d+), made: (\\d+), found in the cache: (\\d+), failed: (\\d+), seconds: [0-9.]+\\n$"));
    auto counts = [&](const CliResult &r) {
        const auto m = summary.match(r.out);
        EXPECT_TRUE(m.hasMatch()) << r.out.toStdString();
        return QStringList{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
    };
    CliResult first = Run({QStringLiteral("thumbs"), fPhotos});
    // The first run makes four thumbnails and fails on broken.jpg.
    EXPECT_EQ(counts(first), (QStringList{"5", "4", "0", "1"}));
    EXPECT_NE(first.exitCode, 0) << "a photo that failed is reported by the status";
    CliResult second = Run({QStringLiteral("thumbs"), fPhotos});
    // The second run finds the four in the cache and makes none.
    EXPECT_EQ(counts(second), (QStringList{"5", "0", "4", "1"}));
    CliResult forced = Run({QStringLiteral("thumbs"), fPhotos, QStringLiteral("--force")});
    // --force makes all four again even though they are cached.
    EXPECT_EQ(counts(forced), (QStringList{"5", "4", "0", "1"}));
}

TEST_F(CliTest, KeywordCommandsWriteTheFilesBeforeReturning)
{
    // Two --only options limit the write to B.JPG and sub/same.jpg. The second keyword is written
    // whole, as one keyword, comma and quotes included.
    CliResult r =
        Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), Photo("B.JPG"), QStringLiteral("--only"),
             Photo("sub/same.jpg"), QStringLiteral("Tree"), QStringLiteral("Ünïcode, \"quoted\"")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("add: 2 photos written, 0 failed\n"))) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")),
              (QStringList{QStringLiteral("Tree"), QStringLiteral("Ünïcode, \"quoted\"")}));
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("other/same.jpg")).isEmpty());

    // Every photo of the folder is written, the broken one too: ExifTool refuses it, the user is told
    // which file kept its old keywords, and the status says so; the others are written all the same.
    r = Run({QStringLiteral("replace"), fPhotos, QStringLiteral("tree"), QStringLiteral("Oak")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(Photo("broken.jpg"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(" photos written, 1 failed\n"))) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("sub/same.jpg")),
              (QStringList{QStringLiteral("Oak"), QStringLiteral("Ünïcode, \"quoted\"")}));

    // "OAK" removes "Oak": deleting also ignores case.
    r = Run(
        {QStringLiteral("delete"), fPhotos, QStringLiteral("--only"), Photo("sub/same.jpg"), QStringLiteral("OAK")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("sub/same.jpg")), QStringList{QStringLiteral("Ünïcode, \"quoted\"")});

    r = Run({QStringLiteral("delete-all"), fPhotos, QStringLiteral("--only"), Photo("a.jpg")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("a.jpg")).isEmpty());
    // B.JPG still holds Oak and the Unicode keyword.
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")).size(), 2);
}

TEST_F(CliTest, FilterPrintsThePassingPaths)
{
    // After this, B.JPG holds sky and Sea, and a.jpg holds Sky and "Straße, alt".
    Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), Photo("B.JPG"), QStringLiteral("sky"),
         QStringLiteral("Sea")});
    CliResult r = Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--all"), QStringLiteral("SKY")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // --all ignores case; the paths come one a line, in the list's order.
    EXPECT_EQ(r.out, Photo("a.jpg") + "\n" + Photo("B.JPG") + "\n");
    r = Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--all"), QStringLiteral("sky"),
             QStringLiteral("--none"), QStringLiteral("sea")});
    // --none sea drops B.JPG.
    EXPECT_EQ(r.out, Photo("a.jpg") + "\n");
    r = Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--count"), QStringLiteral("0:0")});
    // --count 0:0 passes photos with no keywords: broken.jpg, other/same.jpg and sub/same.jpg.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3);
    r = Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--part"), QStringLiteral("STRASSE")});
    // --part matches part of a keyword; "STRASSE" matching "Straße, alt" shows that ß compares
    // equal to ss.
    EXPECT_EQ(r.out, Photo("a.jpg") + "\n");
}

TEST_F(CliTest, TrashMovesOnlyTheNamedPhoto)
{
    const CliResult r = Run({QStringLiteral("trash"), fPhotos, QStringLiteral("--only"), Photo("other/same.jpg")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Photo("other/same.jpg")));
    EXPECT_TRUE(QFile::exists(Photo("sub/same.jpg")));
    // The trash folder lies under XDG_DATA_HOME, which Run points into the root; the file keeps
    // its name there.
    EXPECT_TRUE(QFile::exists(fRoot.filePath(QStringLiteral("xdg/Trash/files/same.jpg"))));
}

TEST_F(CliTest, ExitStatusesAndWhereTheTextGoes)
{
    struct Case
    {
        QStringList arguments;
        int status;
        QString outContains; // empty: standard output stays empty
        QString errContains; // empty: standard error stays empty
    };
    const QString missing = fRoot.filePath(QStringLiteral("missing"));
    // Usage errors exit with 2, write their message to standard error and print nothing on
    // standard output; help and version exit with 0 and print on standard output only.
    const QList<Case> cases = {
        {{}, 2, {}, QStringLiteral("Usage: orvane-cli")},
        {{QStringLiteral("--help")}, 0, QStringLiteral("Exit status: 0 done"), {}},
        {{QStringLiteral("-h")}, 0, QStringLiteral("filter FOLDER"), {}},
        {{QStringLiteral("help")}, 0, QStringLiteral("trash FOLDER"), {}},
        {{QStringLiteral("add"), QStringLiteral("--help")}, 0, QStringLiteral("--dry-run"), {}},
        {{QStringLiteral("filter"), fPhotos, QStringLiteral("--help")}, 0, QStringLiteral("--null"), {}},
        {{QStringLiteral("--version")}, 0, QStringLiteral("orvane-cli " ORVANE_VERSION "\n"), {}},
        {{QStringLiteral("-V")}, 0, QStringLiteral("orvane-cli " ORVANE_VERSION "\n"), {}},
        {{QStringLiteral("--frobnicate")}, 2, {}, QStringLiteral("Unknown option --frobnicate")},
        {{QStringLiteral("frobnicate"), fPhotos}, 2, {}, QStringLiteral("Unknown command frobnicate")},
        {{QStringLiteral("list")}, 2, {}, QStringLiteral("list needs a FOLDER")},
        {{QStringLiteral("list"), missing}, 2, {}, QStringLiteral("Not a folder: ") + missing},
        {{QStringLiteral("list"), fPhotos, QStringLiteral("--bogus")}, 2, {}, QStringLiteral("Unknown option --bogus")},
        {{QStringLiteral("thumbs"), fPhotos, QStringLiteral("-0")}, 2, {}, QStringLiteral("Unknown option -0")},
        {{QStringLiteral("filter"), fPhotos, QStringLiteral("sky")}, 2, {}, QStringLiteral("Unexpected argument sky")},
        {{QStringLiteral("filter"), fPhotos, QStringLiteral("--count"), QStringLiteral("3")},
         2,
         {},
         QStringLiteral("--count needs FROM:TO")},
        {{QStringLiteral("replace"), fPhotos, QStringLiteral("only-one")},
         2,
         {},
         QStringLiteral("replace needs OLD and NEW")},
        {{QStringLiteral("delete-all"), fPhotos, QStringLiteral("Sky")}, 2, {}, QStringLiteral("takes no keywords")},
        {{QStringLiteral("add"), fPhotos, QStringLiteral("--only")}, 2, {}, QStringLiteral("--only needs a value")},
        {{QStringLiteral("add"), fPhotos, QStringLiteral("--only"), Photo("nope.jpg"), QStringLiteral("x")},
         2,
         {},
         QStringLiteral("Not a photo of the folder: ") + Photo("nope.jpg")},
        {{QStringLiteral("trash"), fPhotos}, 2, {}, QStringLiteral("trash needs --only PATH")},
    };
    // SCOPED_TRACE tags each failure with the arguments of its case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult r = Run(c.arguments);
        EXPECT_EQ(r.exitCode, c.status);
        if (c.outContains.isEmpty()) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.out.contains(c.outContains)) << r.out.toStdString();
        }
        if (c.errContains.isEmpty()) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.contains(c.errContains)) << r.err.toStdString();
        }
    }
    // None of the usage errors changed a photo.
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("B.JPG")).isEmpty());
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("a.jpg")).size(), 2);

    // A keyword IPTC cannot hold is refused with a message and a failure status; nothing is written.
    const CliResult tooLong = Run({QStringLiteral("add"), fPhotos, QString(33, QChar(0x0416))});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("B.JPG")).isEmpty());
}

TEST_F(CliTest, HelpAndVersionLeaveNoFilesBehind)
{
    Run({QStringLiteral("--help")});
    Run({QStringLiteral("--version")});
    Run({QStringLiteral("add"), QStringLiteral("--help")});
    // The data folder is the binary's own: no settings file, no probe file there.
    EXPECT_EQ(QDir(fRoot.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("orvane-cli")});
    // Help and version must not create the cache either.
    EXPECT_TRUE(CachedFiles().isEmpty());
}

TEST_F(CliTest, DryRunPrintsTheChangesAndWritesNothing)
{
    struct Case
    {
        QStringList arguments;
        QStringList expectedLines;
    };
    // A dry run prints one JSON line for each photo it would change, holding the keywords before
    // and after. In the add case, a.jpg already holds Sky (matched without case) and the blank
    // keyword is dropped, so only B.JPG is printed. A delete of a keyword that no photo holds
    // prints nothing.
    const QList<Case> cases = {
        {{QStringLiteral("replace"), fPhotos, QStringLiteral("--dry-run"), QStringLiteral("SKY"),
          QStringLiteral("Cloud")},
         {QStringLiteral("{\"path\": \"%1\", \"keywords\": [\"Sky\", \"Straße, alt\"], "
                         "\"new_keywords\": [\"Cloud\", \"Straße, alt\"]}")
              .arg(Photo("a.jpg"))}},
        {{QStringLiteral("delete-all"), fPhotos, QStringLiteral("--only"), Photo("a.jpg"), QStringLiteral("--dry-run")},
         {QStringLiteral("{\"path\": \"%1\", \"keywords\": [\"Sky\", \"Straße, alt\"], \"new_keywords\": []}")
              .arg(Photo("a.jpg"))}},
        {{QStringLiteral("add"), fPhotos, QStringLiteral("--dry-run"), QStringLiteral("--only"), Photo("a.jpg"),
          QStringLiteral("--only"), Photo("B.JPG"), QStringLiteral("sky"), QStringLiteral("  ")},
         {QStringLiteral("{\"path\": \"%1\", \"keywords\": [], \"new_keywords\": [\"sky\"]}").arg(Photo("B.JPG"))}},
        {{QStringLiteral("delete"), fPhotos, QStringLiteral("--dry-run"), QStringLiteral("nowhere")}, {}},
    };
    // Taken before every case, the refused one included, and compared once at the end.
    const QHash<QString, QByteArray> before = PhotoBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult r = Run(c.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.expectedLines);
        // Each printed line must also parse as JSON.
        JsonLines(r.out);
    }
    // A keyword too long for IPTC is refused even in a dry run, with status 1 and no output.
    const CliResult refused =
        Run({QStringLiteral("add"), fPhotos, QStringLiteral("--dry-run"), QString(33, QChar(0x0416))});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(PhotoBytes() == before) << "a dry run wrote to a photo";
}

TEST_F(CliTest, CommandsWithoutThumbnailsNeitherDecodeNorCache)
{
    // filter, add and replace read and write keywords without building thumbnails.
    Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--all"), QStringLiteral("Sky")});
    Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), Photo("B.JPG"), QStringLiteral("Tree")});
    Run({QStringLiteral("replace"), fPhotos, QStringLiteral("tree"), QStringLiteral("Oak")});
    const CliResult plain = Run({QStringLiteral("list"), fPhotos, QStringLiteral("--no-thumbs")});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    for (const QJsonObject &photo : JsonLines(plain.out)) {
        EXPECT_TRUE(photo.value("thumb").toString().isEmpty());
    }
    // The add gave B.JPG "Tree"; the replace changed it to "Oak".
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")), QStringList{QStringLiteral("Oak")});
    EXPECT_TRUE(CachedFiles().isEmpty()) << CachedFiles().join(QLatin1Char('\n')).toStdString();

    // The same folder does fill the cache when thumbnails are asked for, so the check above looked
    // in the right place.
    Run({QStringLiteral("list"), fPhotos});
    const QStringList cached = CachedFiles();
    EXPECT_FALSE(cached.isEmpty());

    // Trash finds the cached bitmap without decoding and takes it along.
    const int before = int(cached.size());
    EXPECT_EQ(Run({QStringLiteral("trash"), fPhotos, QStringLiteral("--only"), Photo("a.jpg")}).exitCode, 0);
    // Trashing a.jpg removes exactly one cache file, its thumbnail.
    EXPECT_EQ(int(CachedFiles().size()), before - 1);
}

TEST_F(CliTest, PathsFromStandardInput)
{
    // One a line, as ls or a text file give them; relative paths count from the working directory.
    CliResult r =
        Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), QStringLiteral("-"), QStringLiteral("Tree")},
            QByteArray("B.JPG\r\n\nsub/same.jpg\n"), fPhotos);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")), QStringList{QStringLiteral("Tree")});
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("sub/same.jpg")), QStringList{QStringLiteral("Tree")});
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("other/same.jpg")).isEmpty());

    // An empty list names no photo: it must not fall back to the whole folder.
    r = Run({QStringLiteral("delete-all"), fPhotos, QStringLiteral("--only"), QStringLiteral("-")}, QByteArray());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("a.jpg")).size(), 2);
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")), QStringList{QStringLiteral("Tree")});

    // A path that is not a photo of the folder stops the command before anything is written.
    r = Run(
        {QStringLiteral("delete-all"), fPhotos, QStringLiteral("--only"), QStringLiteral("-"), QStringLiteral("-0")},
        Photo("B.JPG").toUtf8() + '\0' + Photo("nope.jpg").toUtf8() + '\0');
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")), QStringList{QStringLiteral("Tree")});
}

TEST_F(CliTest, NulSeparatedPathsKeepLineBreaksInNames)
{
    // A file name holding a newline; newline-separated output would split it into two lines.
    const QString odd = Photo(QStringLiteral("two\nlines.jpg"));
    ASSERT_TRUE(WriteTestJpeg(odd, 20, 20));

    // a.jpg holds keywords and fails --count 0:0; the odd photo joins the four other files that
    // hold none.
    const CliResult filtered = Run(
        {QStringLiteral("filter"), fPhotos, QStringLiteral("-0"), QStringLiteral("--count"), QStringLiteral("0:0")});
    EXPECT_EQ(filtered.exitCode, 0) << filtered.err.toStdString();
    ASSERT_TRUE(filtered.out.endsWith(QChar(0)));
    // Every path ends in a NUL, so the last one is dropped before splitting.
    QStringList paths = filtered.out.chopped(1).split(QChar(0));
    paths.sort();
    QStringList expected{Photo("B.JPG"), Photo("broken.jpg"), odd, Photo("other/same.jpg"), Photo("sub/same.jpg")};
    expected.sort();
    EXPECT_EQ(paths, expected);

    const CliResult listed =
        Run({QStringLiteral("list"), fPhotos, QStringLiteral("--null"), QStringLiteral("--no-thumbs")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList objects = listed.out.chopped(1).split(QChar(0));
    // The five files from SetUp plus the odd one.
    ASSERT_EQ(objects.size(), 6);
    QStringList listedPaths;
    for (const QString &object : objects) {
        listedPaths.append(QJsonDocument::fromJson(object.toUtf8()).object().value("path").toString());
    }
    EXPECT_TRUE(listedPaths.contains(odd));

    // The same list read back with -0 names exactly that photo, not two halves of it.
    const CliResult trashed =
        Run({QStringLiteral("trash"), fPhotos, QStringLiteral("--only"), QStringLiteral("-"), QStringLiteral("-0")},
            odd.toUtf8() + '\0');
    EXPECT_EQ(trashed.exitCode, 0) << trashed.err.toStdString();
    EXPECT_FALSE(QFile::exists(odd));
    // The five files from SetUp remain, the odd one now in the trash.
    EXPECT_EQ(PhotoBytes().size(), 5);
}

TEST_F(CliTest, FolderIsMadeAbsoluteAndClean)
{
    // The relative folder, with "." and "..", resolves against the working directory; the printed
    // path is absolute and clean, equal to Photo("a.jpg").
    const CliResult r = Run(
        {QStringLiteral("filter"), QStringLiteral("photos/./sub/../"), QStringLiteral("--all"), QStringLiteral("sky")},
        {}, fRoot.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, Photo("a.jpg") + "\n");
}

TEST_F(CliTest, OptionsStandAnywhereAndUnknownOnesAreRefused)
{
    // A word that looks like an option is never taken for a keyword: refused before anything is read.
    CliResult r = Run({QStringLiteral("add"), fPhotos, QStringLiteral("-v"), QStringLiteral("Foo")});
    // -v is refused with status 2 before any photo is read.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unknown option -v"))) << r.err.toStdString();
    r = Run({QStringLiteral("add"), fPhotos, QStringLiteral("--verbose=yes"), QStringLiteral("Foo")});
    EXPECT_EQ(r.exitCode, 2);
    // A value after "=" does not change the option's name in the message.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unknown option --verbose"))) << r.err.toStdString();
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("B.JPG")).isEmpty());

    // After --, it is a keyword; options may come before the folder and take their value after "=".
    r = Run({QStringLiteral("add"), QStringLiteral("--only=") + Photo("B.JPG"), fPhotos, QStringLiteral("--"),
             QStringLiteral("-v"), QStringLiteral("--only")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("B.JPG")), (QStringList{QStringLiteral("--only"), QStringLiteral("-v")}));
    EXPECT_TRUE(ReadKeywordsWithExifTool(Photo("sub/same.jpg")).isEmpty());

    // --no-thumbs before the folder works too, and leaves the cache empty.
    r = Run({QStringLiteral("list"), QStringLiteral("--no-thumbs"), fPhotos});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QJsonObject> photos = JsonLines(r.out);
    EXPECT_EQ(photos.size(), 5);
    for (const QJsonObject &photo : photos) {
        EXPECT_TRUE(photo.value("thumb").toString().isEmpty());
    }
    EXPECT_TRUE(CachedFiles().isEmpty());

    // The option comes before the folder with its value after "=", and -0 ends the one path with a
    // NUL.
    r = Run({QStringLiteral("filter"), QStringLiteral("--all=sky"), fPhotos, QStringLiteral("-0")});
    EXPECT_EQ(r.out, Photo("a.jpg") + QChar(0));
}

TEST_F(CliTest, DryRunRefusesWhatTheWriteRefuses)
{
    // Read-only a.jpg: the dry run must refuse it with the same message as the write.
    ASSERT_TRUE(setMode(Photo("a.jpg"), 0444));
    const CliResult dry = Run({QStringLiteral("add"), fPhotos, QStringLiteral("--dry-run"), QStringLiteral("Tree")});
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_TRUE(dry.err.contains(Photo("a.jpg") + QStringLiteral(" (the file is read-only)"))) << dry.err.toStdString();
    // The refused photo gets no line; the others are still printed.
    EXPECT_FALSE(dry.out.contains(Photo("a.jpg")));
    EXPECT_TRUE(dry.out.contains(Photo("B.JPG")));

    const CliResult real = Run({QStringLiteral("add"), fPhotos, QStringLiteral("Tree")});
    EXPECT_EQ(real.exitCode, 1);
    EXPECT_TRUE(real.err.contains(Photo("a.jpg") + QStringLiteral(" (the file is read-only)")))
        << real.err.toStdString();
    // The write left a.jpg alone: it keeps its two keywords.
    EXPECT_EQ(ReadKeywordsWithExifTool(Photo("a.jpg")).size(), 2);
}

TEST_F(CliTest, ControlCharactersOfNamesReachNoTerminal)
{
    // The name holds an escape sequence and a newline; the file is read-only, so the write fails
    // and the message names it.
    const QString hostile = Photo(QStringLiteral("red\x1b[31m\nfake line.jpg"));
    ASSERT_TRUE(WriteTestJpeg(hostile, 20, 20));
    ASSERT_TRUE(setMode(hostile, 0444));
    // A message of the core that names the photo.
    CliResult r = Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), hostile, QStringLiteral("Tree")});
    EXPECT_EQ(r.exitCode, 1);
    // Shown escaped, as the text \x1b and \n, with no raw ESC and no raw newline before "fake
    // line".
    EXPECT_TRUE(r.err.contains(QStringLiteral("red\\x1b[31m\\nfake line.jpg"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    EXPECT_FALSE(r.err.contains(QStringLiteral("\nfake line")));
    // A usage error that repeats what was given.
    r = Run({QStringLiteral("add"), fPhotos, QStringLiteral("--only"), hostile + QStringLiteral("x"),
             QStringLiteral("Tree")});
    // The path with "x" added is not a photo of the folder; it is a usage error (status 2) and is
    // escaped too.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\\x1b[31m"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    // Data for programs stays exact: list escapes as JSON does, filter -0 gives the bytes.
    r = Run({QStringLiteral("filter"), fPhotos, QStringLiteral("--count=0:0"), QStringLiteral("-0")});
    // With -0 the path comes through byte for byte.
    EXPECT_TRUE(r.out.split(QChar(0)).contains(hostile));
}

// Sends signal to the whole process group of a running orvane-cli, as a terminal does for Ctrl-C,
// once ExifTool is done with a photo and on the next (two of its new files beside the photos, or a
// photo replaced already); returns the command's result.
CliResult InterruptAfterFirstWrite(QProcess &process, const QStringList &photos, int signal)
{
    // The sizes before the write; a size that changes shows that a photo was replaced.
    QHash<QString, qint64> sizes;
    for (const QString &photo : photos) {
        sizes.insert(photo, QFileInfo(photo).size());
    }
    const QDir folder = QFileInfo(photos.first()).dir();
    // Either two or more temporary .orvane- files beside the photos, or any photo whose size
    // changed.
    const auto anyWritten = [&] {
        if (folder.entryList({QStringLiteral(".orvane-*")}, QDir::Files | QDir::Hidden).size() >= 2) {
            return true;
        }
        for (const QString &photo : photos) {
            if (QFileInfo(photo).size() != sizes.value(photo)) {
                return true;
            }
        }
        return false;
    };
    // Polls every 2 ms until a write shows or the process ends.
    while (process.state() == QProcess::Running && !anyWritten()) {
        QThread::msleep(2);
    }
    EXPECT_EQ(process.state(), QProcess::Running) << "the write ended before the signal";
    ::kill(-pid_t(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(120000));
    CliResult result;
    // A process ended by the signal, not by exiting, gives -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

TEST_F(CliTest, SignalDuringWriteFinishesThePhotosInHand)
{
    // One background process (up to 16 photos) and parallel ones (more), each stopped once.
    for (const int count : {12, 48}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(QStringLiteral("%1 photos, signal %2").arg(count).arg(signal).toStdString());
            // Each count and signal gets a folder of its own, so an earlier round leaves nothing
            // behind in it.
            const QString folder = fRoot.filePath(QStringLiteral("many%1_%2").arg(count).arg(signal));
            ASSERT_TRUE(QDir().mkpath(folder));
            QStringList photos;
            for (int i = 0; i < count; ++i) {
                photos.append(folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
                // 400x300 photos, so the write lasts long enough to be stopped partway.
                ASSERT_TRUE(WriteTestJpeg(photos.last(), 400, 300));
            }
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TMPDIR"), fRoot.filePath(QStringLiteral("tmp")));
            env.insert(QStringLiteral("XDG_DATA_HOME"), fRoot.filePath(QStringLiteral("xdg")));
            env.insert(QStringLiteral("XDG_CACHE_HOME"), fRoot.filePath(QStringLiteral("cache")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRoot.filePath(QStringLiteral("runtime")));
            process.setProcessEnvironment(env);
            // A group of its own, as a shell gives a foreground job.
            process.setChildProcessModifier([] { ::setpgid(0, 0); });
            process.start(fCli, {QStringLiteral("add"), folder, QStringLiteral("Tree")});
            ASSERT_TRUE(process.waitForStarted(30000));
            const CliResult r = InterruptAfterFirstWrite(process, photos, signal);

            // SIGINT and SIGTERM both end with status 130.
            EXPECT_EQ(r.exitCode, 130) << r.err.toStdString();
            const QRegularExpression account(QStringLiteral("interrupted: (\\d+) written, (\\d+) not\n"));
            const QRegularExpressionMatch m = account.match(r.err);
            ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
            const int written = m.captured(1).toInt();
            // Every photo is counted, either as written or as not.
            EXPECT_EQ(written + m.captured(2).toInt(), count);
            EXPECT_GE(written, 1);
            EXPECT_LT(written, count) << "nothing was left for the stop to leave alone";
            // The account is the truth: exactly that many photos hold the keyword, none is damaged.
            int holding = 0;
            for (const QString &photo : photos) {
                const QStringList keywords = ReadKeywordsWithExifTool(photo);
                // A photo either kept no keywords or holds exactly Tree; nothing is half written.
                EXPECT_TRUE(keywords.isEmpty() || keywords == QStringList{QStringLiteral("Tree")});
                holding += keywords.isEmpty() ? 0 : 1;
            }
            EXPECT_EQ(holding, written);
            // No temporary file of ExifTool beside the photos, no argument file in the cache.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), count)
                << QDir(folder).entryList().join(' ').toStdString();
            // A .txt file under the cache would be an argument file left behind.
            QDirIterator it(fRoot.filePath(QStringLiteral("cache")), {QStringLiteral("*.txt")}, QDir::Files,
                            QDirIterator::Subdirectories);
            EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
        }
    }
}

TEST_F(CliTest, SystemFilesAndOverlongPathsAreNamedNotReadOrDropped)
{
    // A link to /proc/kmsg blocks whoever reads it, for ever.
    const QString kmsg = Photo(QStringLiteral("kmsg.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/kmsg"), kmsg));
    // A photo whose path is longer than the system can open, reached through folder descriptors.
    const QByteArray level(250, 'd');
    int fd = ::open(QFile::encodeName(fPhotos).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QString deep = fPhotos + QLatin1Char('/');
    for (int i = 0; i < 17; ++i) {
        // Each level is made and entered through the descriptor of the level above, since the full
        // path is too long to open.
        ASSERT_EQ(::mkdirat(fd, level.constData(), 0700), 0);
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        deep += QString::fromLatin1(level) + QLatin1Char('/');
    }
    // An empty file; only its path matters.
    const int photo = ::openat(fd, "deep.jpg", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(photo, 0);
    ::close(photo);
    ::close(fd);
    deep += QStringLiteral("deep.jpg");

    for (const QStringList &arguments : {QStringList{QStringLiteral("list"), fPhotos},
                                         QStringList{QStringLiteral("list"), QStringLiteral("--no-thumbs"), fPhotos}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult r = Run(arguments);
        // Status 1, because two entries could not be listed.
        EXPECT_EQ(r.exitCode, 1);
        // Only the five files from SetUp are printed; neither the link nor the deep file is.
        EXPECT_EQ(JsonLines(r.out).size(), 5);
        EXPECT_FALSE(r.out.contains(QStringLiteral("kmsg.jpg")));
        // Both entries are named on standard error, each with its reason, whether or not
        // thumbnails are made.
        EXPECT_TRUE(r.err.contains(kmsg + QStringLiteral("  (a file of the system, not a photo)")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(deep + QStringLiteral("  (the path is longer than 4095 bytes)")))
            << r.err.left(300).toStdString();
    }
}
