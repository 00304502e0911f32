// The settings store: an INI file in the data folder, written through on every change.
#include "core/settings/settings.h"

#include "core/model/keywordtext.h"

#include "core/model/values.h"
#include "core/platform/datafolder.h"
#include "core/platform/fileutils.h"
#include "core/platform/privatefolder.h"
#include "core/platform/prompter.h"
#include "core/settings/fontwrapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

const QString kThumbnail = QStringLiteral("THUMBNAIL");
const QString kKeywordList = QStringLiteral("KEYWORD_LIST");
const QString kOptions = QStringLiteral("OPTIONS");
const QString kMisc = QStringLiteral("MISC");
const QString kMru = QStringLiteral("MRU");
constexpr int kMruCount = 9;

QString withDelimiter(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

// A box given by its left, top and exclusive right and bottom edges.
QRect box(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The program's own lasting folder for its cache and temporary files: $XDG_CACHE_HOME/orvane/, the
// same for the window and orvane-cli, so that both share one thumbnail cache, one set of keyword
// records and one keyword write lock. It is the user's own, unlike the shared /tmp.
QString userCacheFolder()
{
    return withDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                         + QStringLiteral("/orvane"));
}

// Says once per folder and run that a folder was passed over, and where the files go instead.
void reportUnsafeFolder(const QString &folder, const QString &problem, const QString &instead)
{
    static QMutex lock;
    static QSet<QString> reported;
    {
        QMutexLocker locker(&lock);
        if (reported.contains(folder)) {
            return;
        }
        reported.insert(folder);
    }
    ShowMessage(QStringLiteral("The cache folder %1 cannot be used safely: %2. "
                               "Thumbnails and temporary files are kept in %3 instead.")
                    .arg(folder, problem, instead));
}

// folder made private when it can be trusted, else a fresh private folder.
QString privateFolderOrFresh(const QString &folder)
{
    const QString problem = MakePrivateFolder(folder);
    if (problem.isEmpty()) {
        return folder;
    }
    const QString fresh = NewPrivateFolder(QString(), QStringLiteral("orvane-"));
    reportUnsafeFolder(folder, problem, fresh);
    return fresh;
}

// Every byte is written before the file takes the name: a full disk never leaves a short file.
bool writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    return WritePrivateFileSynced(fileName, bytes);
}

bool readWholeFile(const QString &fileName, QByteArray *bytes)
{
    return ReadRegularFile(fileName, TIniDocument::kMaxFileSize, *bytes) == TReadFileResult::Read;
}

// How long a writer waits for another process's read-modify-write of the settings file.
constexpr int kLockWaitMs = 5000;

QString mruKey(int index)
{
    return QStringLiteral("MRU%1").arg(index);
}

QStringList mruList(const TIniDocument &ini)
{
    QStringList list;
    for (int i = 1; i <= kMruCount; ++i) {
        const QString folder = RemoveWhiteSpace(ini.readString(kMru, mruKey(i), QString()));
        if (!folder.isEmpty()) {
            list.append(folder);
        }
    }
    return list;
}

std::unique_ptr<TSettings> gSettings;
QString gProgramName;

} // namespace

TSettings::TSettings(const QString &iniFileName, const QString &folderTemp, const QString &unusableFolderReason)
    : fFolderTemp(privateFolderOrFresh(folderTemp.isEmpty() ? userCacheFolder() : withDelimiter(folderTemp))),
      fIniFileName(iniFileName), fUnusableFolderReason(unusableFolderReason)
{
    fStyleName = QStringLiteral("Iceberg Classico");
    fTEXT_HEIGHT = measureTextHeight(fTEXT_FONT);
    if (!fUnusableFolderReason.isEmpty()) {
        // A folder that is not the user's alone is neither read nor written: the defaults hold.
        fIniFile = std::make_unique<TIniDocument>();
        tellUnsaveable(fUnusableFolderReason);
        LoadSettings();
        return;
    }
    OpenIniFile();
    LoadSettings();
    if (!QFile::exists(fIniFileName)) {
        SaveSettings();
    }
}

TSettings::~TSettings()
{
    CloseIniFile();
}

void TSettings::OpenIniFile()
{
    fIniFile = std::make_unique<TIniDocument>();
    TIniDocument::LoadResult result = fIniFile->loadFromFile(fIniFileName);
    if (result == TIniDocument::LoadResult::Loaded || result == TIniDocument::LoadResult::Missing) {
        return;
    }
    QByteArray original;
    const bool readable = readWholeFile(fIniFileName, &original);
    // Text in another encoding is converted in place, but only when it reads as settings:
    // random bytes would decode as Windows-1252 too and then be taken for an empty file.
    if (result == TIniDocument::LoadResult::NotUtf8 && readable
        && TIniDocument::isSettingsText(DecodeForeignText(original)) && ConvertFileToUtf8(fIniFileName)) {
        result = fIniFile->loadFromFile(fIniFileName);
        if (result == TIniDocument::LoadResult::Loaded) {
            return;
        }
    }
    // Still unusable: keep the user's file, untouched, under another name and start from
    // defaults, which the constructor writes to a fresh file.
    fIniFile->clear();
    setAside(readable ? original : QByteArray());
}

void TSettings::setAside(const QByteArray &originalBytes)
{
    QString target = fIniFileName + QStringLiteral(".bad");
    for (int n = 2; QFile::exists(target); ++n) {
        target = fIniFileName + QStringLiteral(".%1.bad").arg(n);
    }
    bool keptAside = false;
    if (!originalBytes.isEmpty()) {
        keptAside = writeFileAtomically(target, originalBytes) && QFile::remove(fIniFileName);
    }
    if (!keptAside) {
        keptAside = QFile::rename(fIniFileName, target);
    }
    if (!keptAside) {
        qWarning("Unreadable settings file %s could not be moved aside", qPrintable(fIniFileName));
    }
}

void TSettings::CloseIniFile()
{
    // Every change was written when it was made; only one whose write failed is tried again.
    // Writing back the whole document here would undo what other processes saved meanwhile.
    if (fIniFile && fSaveFailed) {
        SaveSettings();
    }
    fIniFile.reset();
}

bool TSettings::updateFile(const std::function<void(TIniDocument &)> &change)
{
    // Another process (the window and orvane-cli, or a second window) may write the same file:
    // read it fresh under the lock and apply only this process's change to it.
    if (!fUnusableFolderReason.isEmpty()) {
        change(*fIniFile);
        return false;
    }
    QLockFile lock(fIniFileName + QStringLiteral(".lock"));
    // Without a lock file (a full disk, say) the write is tried all the same; a failed write says so.
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        qWarning("Settings file %s stays locked; writing without the lock", qPrintable(fIniFileName));
    }
    auto fresh = std::make_unique<TIniDocument>();
    const TIniDocument::LoadResult result = fresh->loadFromFile(fIniFileName);
    if (result != TIniDocument::LoadResult::Loaded && result != TIniDocument::LoadResult::Missing) {
        // Damaged meanwhile: keep it aside and build on what this process last read.
        QByteArray original;
        setAside(readWholeFile(fIniFileName, &original) ? original : QByteArray());
        fresh = std::move(fIniFile);
    }
    change(*fresh);
    QString error;
    const bool saved = fresh->saveToFile(fIniFileName, &error);
    if (!saved) {
        tellUnsaveable(error);
    }
    fIniFile = std::move(fresh);
    return saved;
}

void TSettings::tellUnsaveable(const QString &reason)
{
    // Once: every later change would fail the same way, and the programs go on with what they have.
    if (fUnsaveableTold) {
        return;
    }
    fUnsaveableTold = true;
    ShowNotice(QStringLiteral("The settings cannot be saved in %1 (%2). Changes made now will not be kept.")
                   .arg(QFileInfo(fIniFileName).path(), reason));
}

QList<TSettings::Value> TSettings::renderSettings() const
{
    return {
        {kThumbnail, QStringLiteral("GAP"), QString::number(fGAP)},
        {kThumbnail, QStringLiteral("BMP_WIDTH"), QString::number(fBMP_WIDTH)},
        {kThumbnail, QStringLiteral("BMP_HEIGHT"), QString::number(fBMP_HEIGHT)},
        {kThumbnail, QStringLiteral("TEXT_COL_WIDTH"), QString::number(fTEXT_COL_WIDTH)},
        {kThumbnail, QStringLiteral("TEXT_COL_COUNT"), QString::number(fTEXT_COL_COUNT)},
        {kThumbnail, QStringLiteral("COLOR"), QString::number(qint32(fCOLOR))},
        {kThumbnail, QStringLiteral("FONT"), TFontWrapper(fTEXT_FONT).toHex()},
        {kKeywordList, QStringLiteral("FONT_KEYWORDS"), TFontWrapper(fKeywordListFont).toHex()},
        {kOptions, QStringLiteral("DEL_CONFIRM"), QString::number(fConfirmKeywordDel)},
        {kOptions, QStringLiteral("USE_WIN_TEMP"), boolText(fUseWinTmpFolder)},
        {kOptions, QStringLiteral("FOLDER_ROOT_PLACE"), fFolderThumbsRootPlace},
        {kOptions, QStringLiteral("PRESERVE_FILE_DATETIME"), boolText(fPreserveFileDateTime)},
        {kOptions, QStringLiteral("XMP_IN_STEP"), boolText(fKeepXmpInStep)},
        {kOptions, QStringLiteral("XMP_FOR_ALL"), boolText(fWriteXmpToAll)},
        {kMisc, QStringLiteral("SHOW_KEYWORDS"), boolText(fShowKeywordsOnPreview)},
        {kMisc, QStringLiteral("TRANSPARENT"), boolText(fTransparent)},
        {kMisc, QStringLiteral("SHOW_THUMBNAIL_NUMBER"), boolText(fShowThumbnailNumber)},
        {kMisc, QStringLiteral("ROTATE_IMAGE"), boolText(fRotateImage)},
        {kMisc, QStringLiteral("SHOW_SIMILAR_KEYWORDS_ON_ADD"), boolText(fShowSimilarKeywordsOnAdd)},
        {kMisc, QStringLiteral("AUTO_FOCUS_NEXT_CASCADE"), boolText(fAutoFocusNextCascade)},
        {kMisc, QStringLiteral("SHOW_TOOL_BAR"), boolText(fShowToolBar)},
        {kMisc, QStringLiteral("STYLE"), fStyleName},
        {kMisc, QStringLiteral("LAST_KEYWORDS_FILE_FOLDER"), fLastKeywordsFileFolder},
        {kMisc, QStringLiteral("RECENT_COUNT"), QString::number(fRecentCount)},
        {kMisc, QStringLiteral("CASCADE_COUNT"), QString::number(fCascadeCount)},
    };
}

void TSettings::rememberSaved()
{
    fSavedValues.clear();
    for (const Value &value : renderSettings()) {
        fSavedValues.insert(value.section + QLatin1Char('/') + value.key, value.value);
    }
}

int TSettings::measureTextHeight(const TFont &font) const
{
    return QFontMetrics(font.font).size(Qt::TextSingleLine, QStringLiteral("W")).height();
}

void TSettings::recomputeGrid()
{
    fGridColWidth = fBMP_WIDTH + (fGAP + fTEXT_COL_WIDTH) * fTEXT_COL_COUNT + 2 * fGAP;
    fGridRowHeight = fBMP_HEIGHT + fTEXT_HEIGHT + 3 * fGAP;
}

void TSettings::LoadSettings()
{
    TIniDocument &ini = *fIniFile;
    fGAP = ini.readInteger(kThumbnail, QStringLiteral("GAP"), kSettingDefaults.Gap.Default);
    fBMP_WIDTH = ini.readInteger(kThumbnail, QStringLiteral("BMP_WIDTH"), kSettingDefaults.BmpWidth.Default);
    fBMP_HEIGHT = ini.readInteger(kThumbnail, QStringLiteral("BMP_HEIGHT"), kSettingDefaults.BmpHeight.Default);
    fTEXT_COL_WIDTH =
        ini.readInteger(kThumbnail, QStringLiteral("TEXT_COL_WIDTH"), kSettingDefaults.TextColWidth.Default);
    fTEXT_COL_COUNT =
        ini.readInteger(kThumbnail, QStringLiteral("TEXT_COL_COUNT"), kSettingDefaults.TextColCount.Default);
    fCOLOR = TColor(ini.readInteger(kThumbnail, QStringLiteral("COLOR"), qint32(kSettingDefaults.Color)));

    // An undecodable font value leaves the font as it was.
    if (ini.valueExists(kThumbnail, QStringLiteral("FONT"))) {
        TFontWrapper wrapper;
        if (wrapper.fromHex(ini.readString(kThumbnail, QStringLiteral("FONT"), QString()))) {
            fTEXT_FONT = wrapper.Font();
        }
    }
    fTEXT_HEIGHT = measureTextHeight(fTEXT_FONT);
    if (ini.valueExists(kKeywordList, QStringLiteral("FONT_KEYWORDS"))) {
        TFontWrapper wrapper;
        if (wrapper.fromHex(ini.readString(kKeywordList, QStringLiteral("FONT_KEYWORDS"), QString()))) {
            fKeywordListFont = wrapper.Font();
        }
    }

    fGAP = kSettingDefaults.Gap.Clamp(fGAP);
    fBMP_WIDTH = kSettingDefaults.BmpWidth.Clamp(fBMP_WIDTH);
    fBMP_HEIGHT = kSettingDefaults.BmpHeight.Clamp(fBMP_HEIGHT);
    fTEXT_COL_COUNT = kSettingDefaults.TextColCount.Clamp(fTEXT_COL_COUNT);
    fTEXT_COL_WIDTH = kSettingDefaults.TextColWidth.Clamp(fTEXT_COL_WIDTH);
    recomputeGrid();

    fConfirmKeywordDel =
        ini.readInteger(kOptions, QStringLiteral("DEL_CONFIRM"), kSettingDefaults.ConfirmKeywordDel.Default);
    if (fConfirmKeywordDel < kSettingDefaults.ConfirmKeywordDel.Min
        || fConfirmKeywordDel > kSettingDefaults.ConfirmKeywordDel.Max) {
        fConfirmKeywordDel = kSettingDefaults.ConfirmKeywordDel.Default;
    }
    fUseWinTmpFolder = ini.readBool(kOptions, QStringLiteral("USE_WIN_TEMP"), kSettingDefaults.UseWinTmpFolder);
    fFolderThumbsRootPlace = ini.readString(kOptions, QStringLiteral("FOLDER_ROOT_PLACE"), QString());
    if (fFolderThumbsRootPlace.isEmpty() || !QFileInfo(fFolderThumbsRootPlace).isDir()) {
        fUseWinTmpFolder = true;
    }

    fShowKeywordsOnPreview =
        ini.readBool(kMisc, QStringLiteral("SHOW_KEYWORDS"), kSettingDefaults.ShowKeywordsOnPreview);
    fTransparent = ini.readBool(kMisc, QStringLiteral("TRANSPARENT"), kSettingDefaults.Transparent);
    fShowThumbnailNumber =
        ini.readBool(kMisc, QStringLiteral("SHOW_THUMBNAIL_NUMBER"), kSettingDefaults.ShowThumbnailNumber);
    fRotateImage = ini.readBool(kMisc, QStringLiteral("ROTATE_IMAGE"), kSettingDefaults.RotateImage);
    fPreserveFileDateTime =
        ini.readBool(kOptions, QStringLiteral("PRESERVE_FILE_DATETIME"), kSettingDefaults.PreserveFileDateTime);
    fKeepXmpInStep = ini.readBool(kOptions, QStringLiteral("XMP_IN_STEP"), kSettingDefaults.KeepXmpInStep);
    fWriteXmpToAll = ini.readBool(kOptions, QStringLiteral("XMP_FOR_ALL"), kSettingDefaults.WriteXmpToAll);
    fShowSimilarKeywordsOnAdd =
        ini.readBool(kMisc, QStringLiteral("SHOW_SIMILAR_KEYWORDS_ON_ADD"), kSettingDefaults.ShowSimilarKeywordsOnAdd);
    fAutoFocusNextCascade =
        ini.readBool(kMisc, QStringLiteral("AUTO_FOCUS_NEXT_CASCADE"), kSettingDefaults.AutoFocusNextCascade);
    fShowToolBar = ini.readBool(kMisc, QStringLiteral("SHOW_TOOL_BAR"), kSettingDefaults.ShowToolBar);
    fStyleName = ini.readString(kMisc, QStringLiteral("STYLE"), QString::fromUtf16(kSettingDefaults.StyleName));
    fLastKeywordsFileFolder = ini.readString(kMisc, QStringLiteral("LAST_KEYWORDS_FILE_FOLDER"), QString());
    fRecentCount = kSettingDefaults.RecentCount.Clamp(
        ini.readInteger(kMisc, QStringLiteral("RECENT_COUNT"), kSettingDefaults.RecentCount.Default));
    fCascadeCount = kSettingDefaults.CascadeCount.Clamp(
        ini.readInteger(kMisc, QStringLiteral("CASCADE_COUNT"), kSettingDefaults.CascadeCount.Default));
    // What the fields say now counts as unchanged; only later changes are written.
    rememberSaved();
}

void TSettings::SaveSettings()
{
    recomputeGrid();
    const QList<Value> values = renderSettings();
    QSet<QString> changed;
    for (const Value &value : values) {
        const QString id = value.section + QLatin1Char('/') + value.key;
        const auto saved = fSavedValues.constFind(id);
        if (saved == fSavedValues.constEnd() || saved.value() != value.value) {
            changed.insert(id);
        }
    }
    if (changed.isEmpty() && QFile::exists(fIniFileName)) {
        fSaveFailed = false;
        return;
    }
    // Keys this process changed go over the fresh file; the others are only filled in where the
    // file lacks them (the first run writes every key this way).
    fSaveFailed = !updateFile([&](TIniDocument &ini) {
        for (const Value &value : values) {
            if (changed.contains(value.section + QLatin1Char('/') + value.key)
                || !ini.valueExists(value.section, value.key)) {
                ini.writeString(value.section, value.key, value.value);
            }
        }
    });
    if (!fSaveFailed) {
        rememberSaved();
    }
}

QString TSettings::FolderThumbsRootPlace() const
{
    return fUseWinTmpFolder ? fFolderTemp : fFolderThumbsRootPlace;
}

QString TSettings::FolderThumbsRoot() const
{
    // Checked on every use: a folder deleted meanwhile is made again, privately.
    const QString wanted = FolderThumbsRootPlace() + QStringLiteral("KW_CACHE/");
    const QString problem = MakePrivateFolder(wanted);
    if (problem.isEmpty()) {
        return wanted;
    }
    QMutexLocker locker(&fRootLock);
    if (fRootReplaced != wanted) {
        // The default cache when it is sound (it is lasting), otherwise a fresh folder.
        QString instead = fFolderTemp + QStringLiteral("KW_CACHE/");
        if (instead == wanted || !MakePrivateFolder(instead).isEmpty()) {
            instead = NewPrivateFolder(fFolderTemp, QStringLiteral("KW_CACHE-"));
        }
        fRootReplaced = wanted;
        fRootReplacement = instead;
        reportUnsafeFolder(wanted, problem, instead);
    }
    return fRootReplacement;
}

QString TSettings::FolderThumbs() const
{
    return FolderThumbsRoot() + QStringLiteral("T%1_%2/").arg(fBMP_WIDTH).arg(fBMP_HEIGHT);
}

void TSettings::setGAP(int value)
{
    fGAP = kSettingDefaults.Gap.Clamp(value);
    SaveSettings();
}

void TSettings::setBMP_WIDTH(int value)
{
    fBMP_WIDTH = kSettingDefaults.BmpWidth.Clamp(value);
    SaveSettings();
}

void TSettings::setBMP_HEIGHT(int value)
{
    fBMP_HEIGHT = kSettingDefaults.BmpHeight.Clamp(value);
    SaveSettings();
}

void TSettings::setTEXT_COL_WIDTH(int value)
{
    fTEXT_COL_WIDTH = kSettingDefaults.TextColWidth.Clamp(value);
    SaveSettings();
}

void TSettings::setTEXT_COL_COUNT(int value)
{
    fTEXT_COL_COUNT = kSettingDefaults.TextColCount.Clamp(value);
    SaveSettings();
}

void TSettings::setTEXT_FONT(const TFont &value)
{
    fTEXT_FONT = value;
    fTEXT_HEIGHT = measureTextHeight(fTEXT_FONT);
    SaveSettings();
}

void TSettings::setCOLOR(TColor value)
{
    fCOLOR = value;
    SaveSettings();
}

void TSettings::setConfirmKeywordDel(int value)
{
    fConfirmKeywordDel = value;
    SaveSettings();
}

void TSettings::setUseWinTmpFolder(bool value)
{
    fUseWinTmpFolder = value;
    SaveSettings();
}

void TSettings::setShowKeywordsOnPreview(bool value)
{
    fShowKeywordsOnPreview = value;
    SaveSettings();
}

void TSettings::setTransparent(bool value)
{
    fTransparent = value;
    SaveSettings();
}

void TSettings::setShowSimilarKeywordsOnAdd(bool value)
{
    fShowSimilarKeywordsOnAdd = value;
    SaveSettings();
}

void TSettings::setPreserveFileDateTime(bool value)
{
    fPreserveFileDateTime = value;
    SaveSettings();
}

void TSettings::setKeepXmpInStep(bool value)
{
    fKeepXmpInStep = value;
    SaveSettings();
}

void TSettings::setWriteXmpToAll(bool value)
{
    fWriteXmpToAll = value;
    SaveSettings();
}

void TSettings::setFolderThumbsRootPlace(const QString &value)
{
    fFolderThumbsRootPlace = withDelimiter(value);
    if (!fFolderThumbsRootPlace.isEmpty()) {
        QDir().mkpath(fFolderThumbsRootPlace);
    }
    SaveSettings();
}

void TSettings::setKeywordListFont(const TFont &value)
{
    fKeywordListFont = value;
    SaveSettings();
}

void TSettings::setStyleName(const QString &value)
{
    fStyleName = value;
    SaveSettings();
}

void TSettings::setLastKeywordsFileFolder(const QString &value)
{
    fLastKeywordsFileFolder = value;
    SaveSettings();
}

void TSettings::setRecentCount(int value)
{
    fRecentCount = kSettingDefaults.RecentCount.Clamp(value);
    SaveSettings();
}

void TSettings::setCascadeCount(int value)
{
    fCascadeCount = kSettingDefaults.CascadeCount.Clamp(value);
    SaveSettings();
}

void TSettings::setShowThumbnailNumber(bool value)
{
    fShowThumbnailNumber = value;
    SaveSettings();
}

void TSettings::setRotateImage(bool value)
{
    fRotateImage = value;
    SaveSettings();
}

void TSettings::setAutoFocusNextCascade(bool value)
{
    fAutoFocusNextCascade = value;
    SaveSettings();
}

void TSettings::setShowToolBar(bool value)
{
    fShowToolBar = value;
    SaveSettings();
}

QString TSettings::GetMRU(int index) const
{
    return RemoveWhiteSpace(fIniFile->readString(kMru, mruKey(index), QString()));
}

QStringList TSettings::GetMRUList() const
{
    return mruList(*fIniFile);
}

void TSettings::AddToMRU(const QString &folder)
{
    // A name with a line break (or blanks at its ends) would not read back as the same folder.
    if (folder.isEmpty() || !TIniDocument::isStorableValue(folder) || RemoveWhiteSpace(folder) != folder) {
        return;
    }
    // Built on the fresh file, so folders another process recorded meanwhile stay in the list.
    updateFile([&folder](TIniDocument &ini) {
        QStringList list = mruList(ini);
        ini.eraseSection(kMru);
        list.removeIf([&folder](const QString &entry) { return entry.compare(folder, Qt::CaseInsensitive) == 0; });
        list.prepend(folder);
        for (int i = 0; i < kMruCount && i < list.size(); ++i) {
            ini.writeString(kMru, mruKey(i + 1), list.at(i));
        }
    });
}

void TSettings::InitCellData(const QRect &rect)
{
    const int g = fGAP;
    const int bw = fBMP_WIDTH;
    const int bh = fBMP_HEIGHT;
    const int cw = fTEXT_COL_WIDTH;
    const int cc = fTEXT_COL_COUNT;
    const int th = fTEXT_HEIGHT;
    const int left = rect.x();
    const int top = rect.y();

    BmpRect = box(left + g, top + g, left + g + bw, top + g + bh);
    const int bmpBottom = top + g + bh;
    const int labelTop = bmpBottom + g;
    LabelRect = box(left + g, labelTop, left + g + (g + cw) * cc + bw, labelTop + th);
    for (int i = 1; i <= 9; ++i) {
        if (i <= cc) {
            const int textLeft = left + 2 * g + bw + (i - 1) * (g + cw);
            TextRect[i] = box(textLeft, top + g, textLeft + cw, bmpBottom);
        } else {
            TextRect[i] = QRect(0, 0, 0, 0);
        }
    }
    RowCount = th > 0 ? bh / th : 0;
    if (RowCount <= 0) {
        RowCount = 1;
    }
}

bool TSettings::BackupSettings()
{
    // Kept in this object only: another window's dialog keeps its own, and a Cancel here must not
    // take back what that window changed meanwhile.
    fBackupValues = renderSettings();
    return true;
}

bool TSettings::AbandonBackup()
{
    fBackupValues.clear();
    return true;
}

bool TSettings::RestoreBackup()
{
    // Never empty once made: every setting has its row.
    if (fBackupValues.isEmpty()) {
        return false;
    }
    const QList<Value> now = renderSettings();
    QList<Value> reverted;
    for (qsizetype i = 0; i < now.size() && i < fBackupValues.size(); ++i) {
        if (now.at(i).value != fBackupValues.at(i).value) {
            reverted.append(fBackupValues.at(i));
        }
    }
    fBackupValues.clear();
    // Only what changed since the backup goes back, over a fresh read of the file; the rest of the
    // file, and so what other processes saved meanwhile, stays.
    const bool saved = reverted.isEmpty() || updateFile([&reverted](TIniDocument &ini) {
                           for (const Value &value : std::as_const(reverted)) {
                               ini.writeString(value.section, value.key, value.value);
                           }
                       });
    LoadSettings();
    fSaveFailed = !saved;
    return true;
}

TSettings &Settings()
{
    if (!gSettings) {
        QString folder = DataFolder();
        if (folder.isEmpty()) {
            folder = ProgramFolder();
        }
        QString baseName = gProgramName;
        if (baseName.isEmpty()) {
            baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        }
        if (baseName.isEmpty()) {
            baseName = QStringLiteral("orvane");
        }
        gSettings = std::make_unique<TSettings>(withDelimiter(folder) + baseName + QStringLiteral(".ini"), QString(),
                                                DataFolderProblem());
    }
    return *gSettings;
}

void SetSettingsProgramName(const QString &baseName)
{
    gProgramName = baseName;
}

void FreeSettings()
{
    gSettings.reset();
}

QString DecodeForeignText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

bool ConvertFileToUtf8(const QString &fileName)
{
    QByteArray bytes;
    if (!readWholeFile(fileName, &bytes)) {
        return false;
    }
    return writeFileAtomically(fileName, QByteArray("\xEF\xBB\xBF") + DecodeForeignText(bytes).toUtf8());
}

} // namespace orvane
