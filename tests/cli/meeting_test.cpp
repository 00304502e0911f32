// The window and orvane-cli, and two windows, writing keywords to the same photos at once: they share
// one cache, one keyword write lock and one set of keyword records, so every photo ends with every
// keyword that any of them added.
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace orvane::test;

namespace {

// Keywords of every photo below folder, by path, from one ExifTool run.
QHash<QString, QStringList> KeywordsOfFolder(const QString &folder)
{
    // With -j each photo becomes one JSON row, -r descends into subfolders, and only the IPTC
    // keywords are requested beside SourceFile.
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-q"),
                                                QStringLiteral("-IPTC:Keywords"), QStringLiteral("-r"), folder});
    EXPECT_TRUE(exiftool.waitForFinished(300000));
    QHash<QString, QStringList> keywords;
    // Output that is not a JSON array yields an empty array, so the map comes back empty and the
    // caller's count check fails.
    const QJsonArray rows = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array();
    for (const QJsonValue &row : rows) {
        const QJsonObject object = row.toObject();
        const QJsonValue value = object.value(QStringLiteral("Keywords"));
        QStringList list;
        // ExifTool gives a single keyword as a plain value and several as an array. Both become
        // one list, and a photo without keywords gets an empty list.
        if (value.isArray()) {
            for (const QJsonValue &item : value.toArray()) {
                // Going through a variant keeps a keyword that ExifTool printed as a number as
                // text.
                list.append(item.toVariant().toString());
            }
        } else if (!value.isUndefined()) {
            list.append(value.toVariant().toString());
        }
        // Sorted, so comparison with an expected list ignores the stored order.
        list.sort();
        keywords.insert(object.value(QStringLiteral("SourceFile")).toString(), list);
    }
    return keywords;
}

// Uses lstat, so a symbolic link is checked itself and not its target. Returns the permission,
// setuid, setgid and sticky bits. On failure it returns 0xFFFF, which no value masked with 07777
// can equal, so a missing path never matches an expected mode.
unsigned PermissionBits(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

class MeetingTest : public ::testing::Test
{
protected:
    // Builds a private set of user folders, two program copies and the photos, all under one
    // temporary root that is removed after each test.
    void SetUp() override
    {
        ASSERT_TRUE(fRoot.isValid());
        for (const char *folder : {"bin", "tmp", "config", "cache", "share", "runtime", "photos"}) {
            ASSERT_TRUE(QDir(fRoot.path()).mkpath(QString::fromLatin1(folder)));
        }
        // The runtime folder gets owner-only access (0700), the mode such a folder is normally
        // given.
        ASSERT_TRUE(QFile::setPermissions(fRoot.filePath(QStringLiteral("runtime")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Copies in a writable folder of their own: they must still not keep anything beside themselves.
        fCli = fRoot.filePath(QStringLiteral("bin/orvane-cli"));
        fWindow = fRoot.filePath(QStringLiteral("bin/orvane-test-window"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), fCli));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_WINDOW_PATH), fWindow));
        fPhotos = fRoot.filePath(QStringLiteral("photos"));
        // Creates 1000 photos in ten subfolders of 100. For example, i = 437 becomes
        // "4/p0437.jpg", so the programs must recurse and handle many files in one run.
        for (int i = 0; i < 1000; ++i) {
            const QString path = fPhotos + QStringLiteral("/%1/p%2.jpg").arg(i / 100).arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(WriteTestJpeg(path, 32, 24));
        }
        // Every photo starts with the keyword Old, which must survive both writers.
        RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-r"),
                     QStringLiteral("-IPTC:Keywords=Old"), fPhotos});
    }

    // The same user's environment for every program of the test, as a desktop session sets it.
    std::unique_ptr<QProcess> Start(const QString &program, const QStringList &arguments)
    {
        // TMPDIR and every XDG folder point inside the root, so the processes share state only
        // with each other. A failed start is recorded, but the process is still returned.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), fRoot.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fRoot.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), fRoot.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fRoot.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRoot.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    }

    void ExpectEnded(QProcess &process, const char *what)
    {
        // Allows up to ten minutes for the 1000 photos; the error output is shown if the exit code
        // is not 0.
        ASSERT_TRUE(process.waitForFinished(600000)) << what;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(process.exitCode(), 0) << what << ": " << process.readAllStandardError().toStdString();
    }

    void ExpectEveryPhotoHolds(const QStringList &keywords)
    {
        const QHash<QString, QStringList> stored = KeywordsOfFolder(fPhotos);
        EXPECT_EQ(stored.size(), 1000);
        int wrong = 0;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // Only the first five wrong photos are reported one by one to keep the output short,
            // but wrong still counts them all.
            if (it.value() != keywords && ++wrong <= 5) {
                ADD_FAILURE() << it.key().toStdString() << ": " << it.value().join(QLatin1Char(',')).toStdString();
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // One cache, one lock and one settings file for the user, in the user's own folders.
    void ExpectOneTruth()
    {
        // Hidden files are included, so any settings, lock or cache written beside the programs
        // shows up here.
        EXPECT_EQ(QDir(fRoot.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("orvane-cli"), QStringLiteral("orvane-test-window")}));
        EXPECT_EQ(QDir(fRoot.filePath(QStringLiteral("cache"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("orvane")});
        EXPECT_TRUE(QFileInfo(fRoot.filePath(QStringLiteral("cache/orvane/KW_CACHE/locks/keywords.lock"))).isFile());
        const QString settings = fRoot.filePath(QStringLiteral("config/orvane/orvane.ini"));
        // The settings folder must be owner-only (0700) and the settings file owner read-write
        // only (0600).
        EXPECT_EQ(PermissionBits(fRoot.filePath(QStringLiteral("config/orvane"))), 0700u);
        EXPECT_EQ(PermissionBits(settings), 0600u);
        EXPECT_EQ(QDir(fRoot.filePath(QStringLiteral("config"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("orvane")});
    }

    QTemporaryDir fRoot;
    QString fCli;
    QString fWindow;
    QString fPhotos;
};

TEST_F(MeetingTest, WindowAndCliAddingAtOnceBothLandOnEveryPhoto)
{
    // Both programs are started before either is awaited, so their writes to the same photos
    // overlap. The order of waiting does not change that.
    auto window = Start(fWindow, {fPhotos, QStringLiteral("Window")});
    auto cli = Start(fCli, {QStringLiteral("add"), fPhotos, QStringLiteral("Cli")});
    ExpectEnded(*cli, "orvane-cli add");
    ExpectEnded(*window, "window paste");
    ExpectEveryPhotoHolds({QStringLiteral("Cli"), QStringLiteral("Old"), QStringLiteral("Window")});
    ExpectOneTruth();
}

TEST_F(MeetingTest, TwoWindowsPastingAtOnceBothLandOnEveryPhoto)
{
    // Two copies of the same program, each adding its own keyword, run at the same time against
    // the same 1000 photos.
    auto first = Start(fWindow, {fPhotos, QStringLiteral("First")});
    auto second = Start(fWindow, {fPhotos, QStringLiteral("Second")});
    ExpectEnded(*first, "first window");
    ExpectEnded(*second, "second window");
    ExpectEveryPhotoHolds({QStringLiteral("First"), QStringLiteral("Old"), QStringLiteral("Second")});
    ExpectOneTruth();
}

} // namespace
