// The settings store on a temporary folder: first run, reading and clamping, write-through,
// recent folders, cell geometry, the options backup, and damaged or foreign-encoded files.
#include "core/settings/settings.h"

#include "core/platform/datafolder.h"
#include "core/settings/fontwrapper.h"
#include "support/recorders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace orvane {
namespace {

// Each test gets its own temporary folder, holding the settings file and a tmp subfolder that is
// passed to TSettings as the temporary folder.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The temporary folder must exist before TSettings is built, because it is the fallback
        // for the cache folder.
        ASSERT_TRUE(QDir().mkpath(tempFolder()));
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("orvane.ini")); }
    // The path ends with a slash, because the expected cache paths are built by appending to it
    // directly.
    QString tempFolder() const { return dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/'); }

    void writeFile(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Adds the UTF-8 mark and writes the text as it stands, so LF-only lines in test strings stay
    // LF-only.
    void writeIni(const QString &text) const { writeFile(iniPath(), QByteArray("\xEF\xBB\xBF") + text.toUtf8()); }

    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        // Returns an empty array when the file cannot be opened, so a missing file compares
        // unequal to real content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each call builds a separate object on the same file; tests use this to check what an earlier
    // object already wrote.
    std::unique_ptr<TSettings> open() const { return std::make_unique<TSettings>(iniPath(), tempFolder()); }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, FirstRunStartsFromDefaultsAndWritesEveryKey)
{
    const auto settings = open();
    EXPECT_EQ(settings->GAP(), 5);
    EXPECT_EQ(settings->BMP_WIDTH(), 200);
    EXPECT_EQ(settings->BMP_HEIGHT(), 200);
    EXPECT_EQ(settings->TEXT_COL_WIDTH(), 100);
    EXPECT_EQ(settings->TEXT_COL_COUNT(), 1);
    EXPECT_EQ(settings->COLOR(), 0xC0C0C0u);
    EXPECT_EQ(settings->ConfirmKeywordDel(), 3);
    EXPECT_TRUE(settings->UseWinTmpFolder());
    EXPECT_EQ(settings->StyleName(), QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(settings->RecentCount(), 15);
    EXPECT_EQ(settings->CascadeCount(), 4);
    // 315 = BMP_WIDTH 200 + (GAP 5 + TEXT_COL_WIDTH 100) x 1 column + 2 x GAP.
    EXPECT_EQ(settings->GridColWidth(), 315);
    // 215 = BMP_HEIGHT 200 + 3 x GAP: above the thumbnail, between it and the label, and below the
    // label.
    EXPECT_EQ(settings->GridRowHeight(), 215 + settings->TEXT_HEIGHT());
    EXPECT_GT(settings->TEXT_HEIGHT(), 0);
    // The cache path joins the temporary folder, KW_CACHE and a folder named after the thumbnail
    // width and height.
    EXPECT_EQ(settings->FolderThumbs(), tempFolder() + QStringLiteral("KW_CACHE/T200_200/"));

    const QByteArray bytes = readFile(iniPath());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // No LF may appear without a CR right before it.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n")));
    // Because the text ends with two CR LF pairs, the split leaves a final empty element. Removing
    // it leaves the empty string that stands for the blank line after the last section.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (QString &line : lines) {
        // Encoded fonts are replaced by a placeholder, so the comparison ignores their contents.
        if (line.startsWith(QStringLiteral("FONT"))) {
            line = line.section(QLatin1Char('='), 0, 0) + QStringLiteral("=<font>");
        }
    }
    // Every key is written on first run in this order, and no MRU section exists yet. COLOR
    // 12632256 is 0xC0C0C0 in decimal.
    const QStringList expected = {
        "[THUMBNAIL]",
        "GAP=5",
        "BMP_WIDTH=200",
        "BMP_HEIGHT=200",
        "TEXT_COL_WIDTH=100",
        "TEXT_COL_COUNT=1",
        "COLOR=12632256",
        "FONT=<font>",
        "",
        "[KEYWORD_LIST]",
        "FONT_KEYWORDS=<font>",
        "",
        "[OPTIONS]",
        "DEL_CONFIRM=3",
        "USE_WIN_TEMP=1",
        "FOLDER_ROOT_PLACE=",
        "PRESERVE_FILE_DATETIME=1",
        "XMP_IN_STEP=1",
        "XMP_FOR_ALL=0",
        "",
        "[MISC]",
        "SHOW_KEYWORDS=1",
        "TRANSPARENT=1",
        "SHOW_THUMBNAIL_NUMBER=1",
        "ROTATE_IMAGE=1",
        "SHOW_SIMILAR_KEYWORDS_ON_ADD=1",
        "AUTO_FOCUS_NEXT_CASCADE=1",
        "SHOW_TOOL_BAR=1",
        "STYLE=Iceberg Classico",
        "LAST_KEYWORDS_FILE_FOLDER=",
        "RECENT_COUNT=15",
        "CASCADE_COUNT=4",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(SettingsTest, ReadValuesAreClampedOrDefaulted)
{
    struct Case
    {
        const char *line;
        // Member function pointers convert into this std::function; the bool getters compare as 0
        // or 1.
        std::function<int(const TSettings &)> read;
        int expected;
    };
    // GAP is clamped to 3..100, BMP_HEIGHT to at least 1, TEXT_COL_WIDTH to at most 4000,
    // TEXT_COL_COUNT to at least 1, RECENT_COUNT to at least 0 and CASCADE_COUNT to at most 10.
    // DEL_CONFIRM above 3 becomes 3. Non-numeric text gives the default for BMP_WIDTH but 0 for
    // SHOW_TOOL_BAR, and blanks around a number are ignored.
    const Case cases[] = {
        {"[THUMBNAIL]\nGAP=1", &TSettings::GAP, 3},
        {"[THUMBNAIL]\nGAP=500", &TSettings::GAP, 100},
        {"[THUMBNAIL]\nBMP_WIDTH=abc", &TSettings::BMP_WIDTH, 200},
        {"[THUMBNAIL]\nBMP_HEIGHT=0", &TSettings::BMP_HEIGHT, 1},
        {"[THUMBNAIL]\nTEXT_COL_WIDTH=9999", &TSettings::TEXT_COL_WIDTH, 4000},
        {"[THUMBNAIL]\nTEXT_COL_COUNT=0", &TSettings::TEXT_COL_COUNT, 1},
        {"[OPTIONS]\nDEL_CONFIRM=7", &TSettings::ConfirmKeywordDel, 3},
        {"[OPTIONS]\nDEL_CONFIRM=2", &TSettings::ConfirmKeywordDel, 2},
        {"[MISC]\nRECENT_COUNT=-5", &TSettings::RecentCount, 0},
        {"[MISC]\nCASCADE_COUNT=11", &TSettings::CascadeCount, 10},
        {"[MISC]\nSHOW_TOOL_BAR=yes", &TSettings::ShowToolBar, 0},
        {"[MISC]\nSHOW_TOOL_BAR=0", &TSettings::ShowToolBar, 0},
        {"[MISC]\nSHOW_TOOL_BAR= 1 ", &TSettings::ShowToolBar, 1},
        {"[MISC]\nSTYLE=Windows", &TSettings::ShowToolBar, 1}, // absent key
        {"[misc]\nrotate_image=0", &TSettings::RotateImage, 0},
    };
    for (const Case &c : cases) {
        // Each case overwrites the whole file, so only the one key is present and all others take
        // their defaults.
        writeIni(QString::fromLatin1(c.line));
        const auto settings = open();
        EXPECT_EQ(c.read(*settings), c.expected) << c.line;
    }
}

TEST_F(SettingsTest, SettersClampAndWriteThrough)
{
    {
        const auto settings = open();
        // Setters clamp on the way in: GAP 1 becomes 3, TEXT_COL_COUNT 12 becomes 9, and
        // CascadeCount 1 becomes 2.
        settings->setGAP(1);
        settings->setTEXT_COL_COUNT(12);
        settings->setCascadeCount(1);
        settings->setConfirmKeywordDel(9); // stored unchecked, read back as 3
        settings->setStyleName(QStringLiteral("Windows"));
        settings->setShowToolBar(false);
        EXPECT_EQ(settings->GAP(), 3);
        EXPECT_EQ(settings->TEXT_COL_COUNT(), 9);
        EXPECT_EQ(settings->CascadeCount(), 2);
        // 200 + (GAP 3 + width 100) x 9 columns + 2 x GAP = 1133.
        EXPECT_EQ(settings->GridColWidth(), 200 + (3 + 100) * 9 + 6);
        // Already on disk while the object lives.
        const auto second = open();
        EXPECT_EQ(second->GAP(), 3);
        EXPECT_EQ(second->TEXT_COL_COUNT(), 9);
        EXPECT_EQ(second->ConfirmKeywordDel(), 3);
        EXPECT_EQ(second->StyleName(), QStringLiteral("Windows"));
        EXPECT_FALSE(second->ShowToolBar());
    }
    // No temporary files left beside the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("orvane.ini")}));
}

TEST_F(SettingsTest, FontsAreStoredAndUndecodableValuesKeepTheDefault)
{
    QFont qfont(QStringLiteral("Tahoma"));
    qfont.setPixelSize(11);
    const TFont tahoma(qfont, clWindowText);
    {
        const auto settings = open();
        settings->setTEXT_FONT(tahoma);
        QFont big(QStringLiteral("Tahoma"));
        big.setPixelSize(40);
        settings->setKeywordListFont(TFont(big, clBlack));
        // TEXT_HEIGHT follows the thumbnail text font only: it is above that font's 11 pixels and
        // below the 40-pixel keyword list font.
        EXPECT_GT(settings->TEXT_HEIGHT(), 11);
        EXPECT_LT(settings->TEXT_HEIGHT(), 40);
    }
    {
        const auto settings = open();
        EXPECT_EQ(settings->TEXT_FONT(), tahoma);
        EXPECT_EQ(settings->KeywordListFont().font.pixelSize(), 40);
        EXPECT_EQ(settings->KeywordListFont().color, clBlack);
    }
    // One value is not hex at all, and the other is hex that does not decode as a font; both leave
    // a default TFont.
    writeIni(QStringLiteral("[THUMBNAIL]\nFONT=not a font\n[KEYWORD_LIST]\nFONT_KEYWORDS=5450463100\n"));
    const auto settings = open();
    EXPECT_EQ(settings->TEXT_FONT(), TFont());
    EXPECT_EQ(settings->KeywordListFont(), TFont());
}

TEST_F(SettingsTest, MissingCacheFolderFallsBackToTheTemporaryFolder)
{
    const QString gone = dir.filePath(QStringLiteral("gone")) + QLatin1Char('/');
    // USE_WIN_TEMP=0 asks for a cache folder that does not exist.
    writeIni(QStringLiteral("[OPTIONS]\nUSE_WIN_TEMP=0\nFOLDER_ROOT_PLACE=%1\n").arg(gone));
    {
        const auto settings = open();
        // With the folder missing, the temporary folder is used instead and reported as in use.
        EXPECT_TRUE(settings->UseWinTmpFolder());
        EXPECT_EQ(settings->FolderThumbsRoot(), tempFolder() + QStringLiteral("KW_CACHE/"));
        // Writing GAP keeps the original FOLDER_ROOT_PLACE text instead of replacing it with the
        // fallback.
        settings->setGAP(7); // saving keeps the stored folder text
    }
    TIniDocument ini;
    ASSERT_EQ(ini.loadFromFile(iniPath()), TIniDocument::LoadResult::Loaded);
    EXPECT_EQ(ini.readString(QStringLiteral("OPTIONS"), QStringLiteral("FOLDER_ROOT_PLACE"), QString()), gone);

    const auto settings = open();
    const QString place = dir.filePath(QStringLiteral("cache/place"));
    // Setting a place creates the folder, so turning off the temporary folder afterwards holds and
    // is stored.
    settings->setFolderThumbsRootPlace(place);
    settings->setUseWinTmpFolder(false);
    EXPECT_TRUE(QFileInfo(place).isDir());
    EXPECT_EQ(settings->FolderThumbs(), place + QStringLiteral("/KW_CACHE/T200_200/"));
    EXPECT_FALSE(open()->UseWinTmpFolder());
}

TEST_F(SettingsTest, RecentFolders)
{
    // Values are trimmed, and a slot holding only blanks counts as empty.
    writeIni(QStringLiteral("[MRU]\nMRU1=  /photos/a  \nMRU2=   \nMRU3=/photos/b\n"));
    const auto settings = open();
    EXPECT_EQ(settings->GetMRU(1), QStringLiteral("/photos/a"));
    EXPECT_EQ(settings->GetMRU(2), QString());
    // The list skips the empty slot.
    EXPECT_EQ(settings->GetMRUList(), QStringList({QStringLiteral("/photos/a"), QStringLiteral("/photos/b")}));

    // An empty name is not added.
    settings->AddToMRU(QString());
    EXPECT_EQ(settings->GetMRUList().size(), 2);
    // A name that differs only in case replaces the stored one. It moves to the front in its new
    // spelling, and the list keeps two entries.
    settings->AddToMRU(QStringLiteral("/PHOTOS/B"));
    EXPECT_EQ(settings->GetMRUList(), QStringList({QStringLiteral("/PHOTOS/B"), QStringLiteral("/photos/a")}));

    // Eight new names are added to the two already held.
    for (int i = 1; i <= 8; ++i) {
        settings->AddToMRU(QStringLiteral("/f%1").arg(i));
    }
    // Ten distinct folders recorded: the oldest one is gone.
    const QStringList list = settings->GetMRUList();
    // Nine is the most the list keeps. The newest entry is first, and /photos/a has dropped off.
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.first(), QStringLiteral("/f8"));
    EXPECT_EQ(list.last(), QStringLiteral("/PHOTOS/B"));
    // The list is already stored, so a new object reads the same entries.
    EXPECT_EQ(open()->GetMRUList(), list);
}

TEST_F(SettingsTest, MruSectionIsAppendedOnFirstUse)
{
    const auto settings = open();
    settings->AddToMRU(QStringLiteral("/photos"));
    const QString text = QString::fromUtf8(readFile(iniPath()));
    // The [MISC] header appears, and everything after it reaches the end of the file.
    EXPECT_TRUE(text.endsWith(QStringLiteral("[MISC]\r\n") + text.section(QStringLiteral("[MISC]\r\n"), 1, 1)));
    // The new MRU section is appended after every section written on first run.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n[MRU]\r\nMRU1=/photos\r\n\r\n")));
}

TEST_F(SettingsTest, CellGeometryOfTheWorkedExample)
{
    const auto settings = open();
    // th is the line height of the text font, which depends on the fonts installed, so the
    // expected values are built from it.
    const int th = settings->TEXT_HEIGHT();
    settings->InitCellData(QRect(0, 0, settings->GridColWidth(), settings->GridRowHeight()));
    const auto edges = [](const QRect &r) {
        return std::array<int, 4>{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    };
    // The thumbnail sits GAP 5 in from the top-left corner and is 200 by 200.
    EXPECT_EQ(edges(settings->BmpRect), (std::array<int, 4>{5, 5, 205, 205}));
    // The first text column starts GAP after the thumbnail (205 + 5 = 210), is 100 wide and is as
    // tall as the thumbnail.
    EXPECT_EQ(edges(settings->TextRect[1]), (std::array<int, 4>{210, 5, 310, 205}));
    // The label runs from the left gap to the right edge of the last column, GAP below the
    // thumbnail, and is one text line high.
    EXPECT_EQ(edges(settings->LabelRect), (std::array<int, 4>{5, 210, 310, 210 + th}));
    // RowCount is the number of whole text lines that fit in the 200-pixel column height.
    EXPECT_EQ(settings->RowCount, 200 / th);
    // The right and bottom margins equal GAP.
    EXPECT_EQ(settings->GridColWidth() - (settings->TextRect[1].x() + settings->TextRect[1].width()), 5);
    EXPECT_EQ(settings->GridRowHeight() - (settings->LabelRect.y() + settings->LabelRect.height()), 5);
    // Columns beyond TEXT_COL_COUNT are left as empty rectangles.
    for (int i = 2; i <= 9; ++i) {
        EXPECT_EQ(settings->TextRect[i], QRect(0, 0, 0, 0)) << i;
    }

    // An offset cell moves every part with it.
    settings->InitCellData(QRect(QPoint(315, 228), QSize(315, 228)));
    // The cell at (315, 228) plus GAP 5 puts the thumbnail at 320, 233.
    EXPECT_EQ(edges(settings->BmpRect), (std::array<int, 4>{320, 233, 520, 433}));
}

TEST_F(SettingsTest, CellGeometryWithTwoColumnsAndATinyThumbnail)
{
    const auto settings = open();
    settings->setTEXT_COL_COUNT(2);
    // A 1-pixel thumbnail makes the text columns shorter than one text line.
    settings->setBMP_HEIGHT(1);
    ASSERT_GT(settings->TEXT_HEIGHT(), 1);
    settings->InitCellData(QRect(10, 20, settings->GridColWidth(), settings->GridRowHeight()));
    // x = 10 (cell) + 5 + 200 (thumbnail) + 5 + 100 (first column) + 5 = 325, and y = 20 + 5 = 25.
    // The column is as tall as the thumbnail, 1 pixel.
    EXPECT_EQ(settings->TextRect[2], QRect(QPoint(10 + 10 + 200 + 105, 25), QSize(100, 1)));
    for (int i = 3; i <= 9; ++i) {
        EXPECT_EQ(settings->TextRect[i], QRect(0, 0, 0, 0)) << i;
    }
    // The label spans the thumbnail and both columns with their gaps: 410.
    EXPECT_EQ(settings->LabelRect.width(), (5 + 100) * 2 + 200);
    // RowCount stays at 1 even though 1 / TEXT_HEIGHT rounds down to 0.
    EXPECT_EQ(settings->RowCount, 1);
}

TEST_F(SettingsTest, BackupChangeRestore)
{
    // Records every message shown while it is in scope, so the test can check that none appeared.
    test::RecordingPrompter prompter;
    test::ScopedPrompter scoped(&prompter);
    const auto settings = open();
    settings->setGAP(8);
    const QByteArray before = readFile(iniPath());
    // The font is compared as hex text, which is how it is stored.
    const QString fontBefore = TFontWrapper(settings->TEXT_FONT()).toHex();

    ASSERT_TRUE(settings->BackupSettings());
    settings->setGAP(20);
    settings->setTEXT_FONT(TFont(QFont(QStringLiteral("Courier"), 30), clBlack));
    // Changes made after the backup are written at once, like any others.
    EXPECT_EQ(open()->GAP(), 20);

    // Restoring brings back the values, the derived grid width and the exact bytes of the file.
    ASSERT_TRUE(settings->RestoreBackup());
    EXPECT_EQ(settings->GAP(), 8);
    EXPECT_EQ(TFontWrapper(settings->TEXT_FONT()).toHex(), fontBefore);
    // 200 + (8 + 100) + 2 x 8 = 324.
    EXPECT_EQ(settings->GridColWidth(), 200 + 108 + 16);
    EXPECT_EQ(readFile(iniPath()), before);
    // The backup is kept in memory: no file beside the settings, none for another window to take.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("orvane.ini")});

    // OK in the dialog: the backup goes, the change stays.
    ASSERT_TRUE(settings->BackupSettings());
    settings->setGAP(30);
    // AbandonBackup drops the backup without undoing anything, so a later restore finds nothing to
    // restore.
    EXPECT_TRUE(settings->AbandonBackup());
    EXPECT_FALSE(settings->RestoreBackup());
    EXPECT_EQ(open()->GAP(), 30);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Two windows share the file: a Cancel in one takes back only what its own dialog changed, and the
// other's backup is not touched by an OK.
TEST_F(SettingsTest, CancelTakesBackOnlyItsOwnDialogsChanges)
{
    // Two objects on the same file stand for two windows.
    const auto first = open();
    const auto second = open();
    ASSERT_TRUE(first->BackupSettings());
    ASSERT_TRUE(second->BackupSettings());
    first->setGAP(33);
    second->setCOLOR(0x0000FF);
    second->setStyleName(QStringLiteral("Windows10 Dark"));
    EXPECT_TRUE(second->AbandonBackup());

    // The restore reads the file afresh and takes back only GAP, the one value this object changed
    // after its backup.
    ASSERT_TRUE(first->RestoreBackup());
    EXPECT_EQ(first->GAP(), 5);
    // The fresh read shows what the other window kept.
    EXPECT_EQ(first->COLOR(), 0x0000FFu);
    EXPECT_EQ(first->StyleName(), QStringLiteral("Windows10 Dark"));
    const auto reread = open();
    EXPECT_EQ(reread->GAP(), 5);
    EXPECT_EQ(reread->COLOR(), 0x0000FFu);
    EXPECT_EQ(reread->StyleName(), QStringLiteral("Windows10 Dark"));
}

TEST_F(SettingsTest, StaleBackupFileIsNeverRestored)
{
    // A file with this name beside the settings file is not treated as a backup.
    const QString backup = dir.filePath(QStringLiteral("orvane_tmp.ini"));
    writeFile(backup, "\xEF\xBB\xBF[THUMBNAIL]\r\nGAP=50\r\n");
    const auto settings = open();
    settings->setGAP(9);
    // This object made no backup, so there is nothing to restore and the file is left as it is.
    EXPECT_FALSE(settings->RestoreBackup());
    EXPECT_EQ(settings->GAP(), 9);
    EXPECT_EQ(open()->GAP(), 9);
}

TEST_F(SettingsTest, FileIsTheUsersAlone)
{
    const auto settings = open();
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
    // Only the owner may read and write, both right after creation and after a later write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    settings->AddToMRU(QStringLiteral("/photos/private"));
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Settings that cannot be saved (a full disk, a folder gone, a folder that is not the user's alone)
// never stop the program: it runs on what it has and says once that changes will not be kept.
TEST_F(SettingsTest, UnsaveableSettingsAreToldOnceAndTheProgramGoesOn)
{
    {
        test::RecordingPrompter prompter;
        test::ScopedPrompter scoped(&prompter);
        const QString folder = dir.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // With the third argument given, no write ever reaches the folder.
        TSettings settings(folder + QStringLiteral("/orvane.ini"), tempFolder(),
                           QStringLiteral("other users may write to it"));
        settings.setGAP(12);
        // Changes still take effect in memory.
        EXPECT_EQ(settings.GAP(), 12);
        EXPECT_TRUE(QDir(folder).isEmpty());
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("will not be kept")));
        EXPECT_TRUE(prompter.messages.first().contains(folder));
    }
    {
        test::RecordingPrompter prompter;
        test::ScopedPrompter scoped(&prompter);
        // The folder of the settings file goes and a plain file takes its place: no write can work.
        const QString folder = dir.filePath(QStringLiteral("gone"));
        ASSERT_TRUE(QDir().mkpath(folder));
        TSettings gone(folder + QStringLiteral("/orvane.ini"), tempFolder());
        // The folder is removed after construction, so the writes fail only later, when GAP is
        // set.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // A plain file with the folder's name makes any path inside it impossible to create.
        writeFile(folder, "plain");
        gone.setGAP(14);
        // Two failed writes still produce only one message.
        gone.setGAP(15);
        EXPECT_EQ(gone.GAP(), 15);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("will not be kept")));
    }
}

TEST_F(SettingsTest, EightBitFileIsConvertedAndRead)
{
    // "/home/jörg/Bilder/Café €" and a style name with "ß", in Windows-1252 without a byte-order mark.
    const QByteArray cp1252 = "[OPTIONS]\r\nUSE_WIN_TEMP=0\r\nFOLDER_ROOT_PLACE=/home/j\xF6rg/Bilder/Caf\xE9 \x80/\r\n"
                              "[MISC]\r\nSTYLE=Gro\xDF\r\n";
    // Written as raw bytes, with no mark.
    writeFile(iniPath(), cp1252);
    const auto settings = open();
    EXPECT_EQ(settings->StyleName(), QStringLiteral("Gro\u00DF"));
    // This write converts the file: the folder name, with its non-ASCII letters and euro sign, is
    // stored as UTF-8 behind a mark.
    settings->setUseWinTmpFolder(false);
    TIniDocument ini;
    ASSERT_EQ(ini.loadFromFile(iniPath()), TIniDocument::LoadResult::Loaded);
    EXPECT_EQ(ini.readString(QStringLiteral("OPTIONS"), QStringLiteral("FOLDER_ROOT_PLACE"), QString()),
              QStringLiteral("/home/j\u00F6rg/Bilder/Caf\u00E9 \u20AC/"));
    EXPECT_TRUE(readFile(iniPath()).startsWith("\xEF\xBB\xBF"));
}

TEST(ConvertFileToUtf8Test, Encodings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    const QByteArray utf8Text = "K=\xC3\xA9\xE2\x82\xAC\r\n"; // "K=é€"
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The same text in five encodings; each must convert to the same UTF-8 bytes behind a mark.
    const Case cases[] = {
        {"utf8 with mark", "\xEF\xBB\xBF" + utf8Text},
        {"utf8 without mark", utf8Text},
        {"utf16le", QByteArray("\xFF\xFEK\0=\0\xE9\0\xAC\x20\r\0\n\0", 14)},
        {"utf16be", QByteArray("\xFE\xFF\0K\0=\0\xE9\x20\xAC\0\r\0\n", 14)},
        {"windows-1252", "K=\xE9\x80\r\n"},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ASSERT_TRUE(ConvertFileToUtf8(path)) << c.name;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "\xEF\xBB\xBF" + utf8Text) << c.name;
    }
    // A missing file cannot be converted and returns false.
    EXPECT_FALSE(ConvertFileToUtf8(dir.filePath(QStringLiteral("missing.txt"))));
}

TEST_F(SettingsTest, CorruptFileIsSetAsideNotDeleted)
{
    QByteArray zeros(300, '\0');
    writeFile(iniPath(), zeros);
    // An older set-aside file already holds the .bad name.
    writeFile(iniPath() + QStringLiteral(".bad"), "older");
    const auto settings = open();
    EXPECT_EQ(settings->GAP(), 5);
    // The existing .bad file is not overwritten; the damaged file goes to .2.bad instead.
    EXPECT_EQ(readFile(iniPath() + QStringLiteral(".bad")), "older");
    EXPECT_EQ(readFile(iniPath() + QStringLiteral(".2.bad")), zeros);
    TIniDocument ini;
    // A fresh file of defaults takes the damaged file's place.
    ASSERT_EQ(ini.loadFromFile(iniPath()), TIniDocument::LoadResult::Loaded);
    EXPECT_EQ(ini.readInteger(QStringLiteral("THUMBNAIL"), QStringLiteral("GAP"), 0), 5);
}

TEST_F(SettingsTest, DamagedOrForeignFilesAreReadOrKeptNeverOverwritten)
{
    // Random bytes decode as Windows-1252 as well; they must still not be taken for settings.
    QByteArray random(4096, '\0');
    // A fixed seed gives the same bytes on every run; each byte is the top eight bits of the
    // generator state.
    quint32 seed = 12345;
    for (char &byte : random) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    writeFile(iniPath(), random);
    {
        const auto settings = open();
        // The file is unreadable as settings, so the defaults are used.
        EXPECT_EQ(settings->GAP(), 5);
        settings->setGAP(9);
    }
    // The random file was set aside under .bad unchanged, and the new value went to a fresh file.
    EXPECT_EQ(readFile(iniPath() + QStringLiteral(".bad")), random);
    EXPECT_EQ(open()->GAP(), 9);

    // Line ends of every kind: read whole, and left as they are.
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"CR only", "\xEF\xBB\xBF[THUMBNAIL]\rGAP=12\rBMP_WIDTH=300\r[MRU]\rMRU1=/photos/a\r"},
        {"mixed", "[THUMBNAIL]\r\nGAP=12\nBMP_WIDTH=300\r[MRU]\r\nMRU1=/photos/a"},
    };
    for (const Case &c : cases) {
        // Removes any .bad file left by an earlier step, so the final check sees only what this
        // case did.
        QFile::remove(iniPath() + QStringLiteral(".bad"));
        writeFile(iniPath(), c.bytes);
        {
            const auto settings = open();
            EXPECT_EQ(settings->GAP(), 12) << c.name;
            EXPECT_EQ(settings->BMP_WIDTH(), 300) << c.name;
            EXPECT_EQ(settings->GetMRUList(), QStringList{QStringLiteral("/photos/a")}) << c.name;
        }
        // Opening and reading write nothing back: the line ends and the missing keys stay as they
        // were.
        EXPECT_EQ(readFile(iniPath()), c.bytes) << c.name;
        // Readable files are not set aside.
        EXPECT_FALSE(QFile::exists(iniPath() + QStringLiteral(".bad"))) << c.name;
    }
}

TEST_F(SettingsTest, FolderNamesThatCannotBeStoredWholeAreNotRemembered)
{
    const auto settings = open();
    settings->AddToMRU(QStringLiteral("/photos/a"));
    // Names with line breaks, lone CRs or surrounding blanks cannot be stored as one exact line,
    // so they are dropped.
    settings->AddToMRU(QStringLiteral("/photos/x\n[OPTIONS]\nDEL_CONFIRM=2"));
    settings->AddToMRU(QStringLiteral("/photos/y\r[MISC]"));
    settings->AddToMRU(QStringLiteral(" /photos/padded "));
    EXPECT_EQ(settings->GetMRUList(), QStringList{QStringLiteral("/photos/a")});
    // The last keyword file folder is refused the same way, and none of its text reaches the file.
    settings->setLastKeywordsFileFolder(QStringLiteral("/lists\n[THUMBNAIL]\nGAP=77"));
    const auto reread = open();
    EXPECT_EQ(reread->GetMRUList(), QStringList{QStringLiteral("/photos/a")});
    // None of the planted keys took effect.
    EXPECT_EQ(reread->ConfirmKeywordDel(), 3);
    EXPECT_EQ(reread->GAP(), 5);
    EXPECT_FALSE(QString::fromUtf8(readFile(iniPath())).contains(QStringLiteral("/lists")));
}

TEST_F(SettingsTest, APipeNamedAsTheSettingsFileIsSetAside)
{
    // A FIFO stands where the settings file should be; with no writer, opening it to read would
    // block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    {
        const auto settings = open();
        EXPECT_EQ(settings->GAP(), 5);
    }
    // The pipe is set aside under .bad rather than read.
    EXPECT_TRUE(QFileInfo(iniPath() + QStringLiteral(".bad")).exists());
    TIniDocument ini;
    // A regular settings file now takes the pipe's place.
    EXPECT_EQ(ini.loadFromFile(iniPath()), TIniDocument::LoadResult::Loaded);
}

TEST_F(SettingsTest, ProcessWideObjectLivesInTheDataFolder)
{
    SetDataFolder(dir.path() + QLatin1Char('/'));
    // Drops any object left by an earlier test, so the next Settings() call builds one in the new
    // data folder.
    FreeSettings();
    // The file is named after the executable's base name.
    const QString expected =
        dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini"));
    // The first Settings() call builds the object, and setGAP makes sure the file exists.
    Settings().setGAP(44);
    EXPECT_EQ(Settings().IniFileName(), expected);
    EXPECT_TRUE(QFile::exists(expected));
    FreeSettings();
    // The file is rewritten after the object is freed, to show that a new Settings() call reads it
    // afresh.
    writeFile(expected, "\xEF\xBB\xBF[THUMBNAIL]\r\nGAP=12\r\n");
    EXPECT_EQ(Settings().GAP(), 12);
    // Freed at the end so no object tied to the removed temporary folder outlives the test.
    FreeSettings();
}

} // namespace
} // namespace orvane
