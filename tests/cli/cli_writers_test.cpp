// Two orvane-cli processes writing keywords to the same photos at once: each computes its keyword
// sets from the files, so neither may overwrite what the other has just written.
#include "support/testjpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace orvane::test;

namespace {

TEST(CliWriters, TwoParallelAddsBothLandOnEveryPhoto)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A private copy of the binary: its folder becomes the data folder, so settings and cache
    // (through TMPDIR), and with them the keyword write lock, are shared by both runs and by no one else.
    for (const char *folder : {"bin", "tmp", "xdg", "photos"}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    }
    const QString cli = root.filePath(QStringLiteral("bin/orvane-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), cli));
    const QString photos = root.filePath(QStringLiteral("photos"));
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        paths.append(photos + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(WriteTestJpeg(paths.last(), 32, 24));
    }
    RunExifTool(QStringList{"-q", "-overwrite_original", "-IPTC:Keywords=Old"} + paths);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::unique_ptr<QProcess> writers[2];
    const QString keywords[2] = {QStringLiteral("First"), QStringLiteral("Second")};
    for (int i = 0; i < 2; ++i) {
        writers[i] = std::make_unique<QProcess>();
        writers[i]->setProcessEnvironment(env);
        writers[i]->start(cli, {QStringLiteral("add"), photos, keywords[i]});
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(writers[i]->waitForFinished(300000));
        EXPECT_EQ(writers[i]->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writers[i]->exitCode(), 0) << writers[i]->readAllStandardError().toStdString();
    }
    for (const QString &path : paths) {
        QStringList stored = ReadKeywordsWithExifTool(path);
        stored.sort();
        EXPECT_EQ(stored, (QStringList{"First", "Old", "Second"})) << path.toStdString();
    }
}

} // namespace
