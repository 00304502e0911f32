// The start-up check for the ExifTool program.
#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/platform/datafolder.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvane {
namespace {

TEST(ExifToolPath, FoundOnThePathWhenNotBesideTheProgram)
{
    test::RecordingPrompter prompter;
    test::ScopedPrompter scoped(&prompter);
    ASSERT_FALSE(QFile::exists(ExifToolBesideProgram()));
    EXPECT_TRUE(InitExifToolPath());
    EXPECT_EQ(ExifToolPath(), QStandardPaths::findExecutable(QStringLiteral("exiftool")));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST(ExifToolPath, MissingEverywhereWarnsNamingThePathBesideTheProgram)
{
    test::RecordingPrompter prompter;
    test::ScopedPrompter scoped(&prompter);
    QTemporaryDir empty;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    const bool found = InitExifToolPath();
    qputenv("PATH", oldPath);

    EXPECT_FALSE(found);
    const QString beside = ProgramFolder() + QStringLiteral("exiftool");
    EXPECT_EQ(ExifToolPath(), beside);
    // One message a Linux user can act on: the package to install, no program of another system.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("sudo apt install libimage-exiftool-perl")));
    EXPECT_TRUE(prompter.messages.first().contains(beside));
    EXPECT_FALSE(prompter.messages.first().contains(QStringLiteral(".exe")));
    // Every later run that fails for the same reason says nothing more.
    EXPECT_TRUE(ExifToolFailureMessage(QString()).isEmpty());
    SetExifToolPath(LocateExifTool());
}

// With ExifTool there, a run that cannot start says why, naming the folder it could not write.
TEST(ExifToolPath, AFailedRunSaysWhyAndWhere)
{
    SetExifToolPath(LocateExifTool());
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A folder below a plain file can never be made, for root neither.
    const QString folder = dir.filePath(QStringLiteral("plain/args"));
    QString why;
    EXPECT_FALSE(WriteArgumentFile(folder + QStringLiteral("/a.txt"), {QStringLiteral("-ver")}, &why));
    const QString message = ExifToolFailureMessage(why);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ExifTool could not be run: its argument file could not be "
                                                  "written in ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(folder)) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral(".exe")));
}

} // namespace
} // namespace orvane
