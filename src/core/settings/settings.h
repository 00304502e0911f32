// The user's preferences: kept in an INI file in the data folder, every change written through
// at once; also the recent-folder list, the options dialog's backup, and the geometry of one
// thumbnail-grid cell.
#pragma once

#include "core/model/values.h"
#include "core/settings/font.h"
#include "core/settings/inidocument.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvane {

// A whole-number setting: the value a fresh settings file starts with and the range it is kept in.
struct TIntSetting
{
    int Default;
    int Min;
    int Max;
    constexpr int Clamp(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

// The defaults and ranges of the settings, declared once for the settings load, the store's own
// start values and the options dialog's "Restore defaults".
struct TSettingDefaults
{
    TIntSetting Gap{5, 3, 100};
    TIntSetting BmpWidth{200, 1, 800};
    TIntSetting BmpHeight{200, 1, 800};
    TIntSetting TextColWidth{100, 10, 4000};
    TIntSetting TextColCount{1, 1, 9};
    TColor Color = clSilver;
    // 1 asks always, 2 never, 3 only for more than one photo; anything else stored reads as the default.
    TIntSetting ConfirmKeywordDel{3, 1, 3};
    bool UseWinTmpFolder = true;
    bool ShowKeywordsOnPreview = true;
    bool Transparent = true;
    bool PreserveFileDateTime = true;
    bool KeepXmpInStep = true;
    bool WriteXmpToAll = false;
    bool ShowSimilarKeywordsOnAdd = true;
    bool ShowThumbnailNumber = true;
    bool RotateImage = true;
    bool AutoFocusNextCascade = true;
    bool ShowToolBar = true;
    const char16_t *StyleName = u"Iceberg Classico";
    TIntSetting RecentCount{15, 0, 1000};
    TIntSetting CascadeCount{4, 2, 10};
};
inline constexpr TSettingDefaults kSettingDefaults;

class TSettings
{
public:
    // Opens (or, when missing, creates) the settings file iniFileName. folderTemp defaults to the
    // user's cache folder ($XDG_CACHE_HOME/orvane/) and gets a trailing delimiter. When
    // unusableFolderReason says why the settings folder cannot be used, the file is neither read
    // nor written. Settings that cannot be saved are kept in memory and the user is told once.
    explicit TSettings(const QString &iniFileName, const QString &folderTemp = QString(),
                       const QString &unusableFolderReason = QString());
    // Writes unsaved changes.
    ~TSettings();
    TSettings(const TSettings &) = delete;
    TSettings &operator=(const TSettings &) = delete;

    int GAP() const { return fGAP; }
    int BMP_WIDTH() const { return fBMP_WIDTH; }
    int BMP_HEIGHT() const { return fBMP_HEIGHT; }
    int TEXT_COL_WIDTH() const { return fTEXT_COL_WIDTH; }
    int TEXT_COL_COUNT() const { return fTEXT_COL_COUNT; }
    const TFont &TEXT_FONT() const { return fTEXT_FONT; }
    TColor COLOR() const { return fCOLOR; }
    int TEXT_HEIGHT() const { return fTEXT_HEIGHT; }
    int GridColWidth() const { return fGridColWidth; }
    int GridRowHeight() const { return fGridRowHeight; }
    // 1 always, 2 never, 3 only when more than one file is involved.
    int ConfirmKeywordDel() const { return fConfirmKeywordDel; }
    bool UseWinTmpFolder() const { return fUseWinTmpFolder; }
    bool ShowKeywordsOnPreview() const { return fShowKeywordsOnPreview; }
    bool Transparent() const { return fTransparent; }
    bool ShowSimilarKeywordsOnAdd() const { return fShowSimilarKeywordsOnAdd; }
    bool PreserveFileDateTime() const { return fPreserveFileDateTime; }
    // Keyword changes also go to XMP dc:subject (and its hierarchies) of photos that have XMP, and
    // keywords are read as metadata-guideline readers read them.
    bool KeepXmpInStep() const { return fKeepXmpInStep; }
    // With KeepXmpInStep, photos without XMP get an XMP block too.
    bool WriteXmpToAll() const { return fWriteXmpToAll; }
    // The effective cache place: FolderTemp while UseWinTmpFolder is on.
    QString FolderThumbsRootPlace() const;
    // FolderThumbsRootPlace + "KW_CACHE/", created private (mode 0700) when missing. When that
    // folder cannot be trusted (a link, another user's, writable by others) the user is told once
    // and a private folder is returned instead: the default cache when sound, else a fresh one.
    QString FolderThumbsRoot() const;
    // FolderThumbsRoot + "T<BMP_WIDTH>_<BMP_HEIGHT>/".
    QString FolderThumbs() const;
    // The program's private folder for its cache and temporary files, with trailing delimiter:
    // the user's cache folder (XDG_CACHE_HOME) unless given, checked and made private at creation,
    // or a fresh private folder when it cannot be trusted.
    QString FolderTemp() const { return fFolderTemp; }
    const TFont &KeywordListFont() const { return fKeywordListFont; }
    QString StyleName() const { return fStyleName; }
    QString LastKeywordsFileFolder() const { return fLastKeywordsFileFolder; }
    int RecentCount() const { return fRecentCount; }
    int CascadeCount() const { return fCascadeCount; }
    bool ShowThumbnailNumber() const { return fShowThumbnailNumber; }
    bool RotateImage() const { return fRotateImage; }
    bool AutoFocusNextCascade() const { return fAutoFocusNextCascade; }
    bool ShowToolBar() const { return fShowToolBar; }

    // Every setter stores, clamps where a range applies, and writes the file at once.
    void setGAP(int value);
    void setBMP_WIDTH(int value);
    void setBMP_HEIGHT(int value);
    void setTEXT_COL_WIDTH(int value);
    void setTEXT_COL_COUNT(int value);
    // Also recomputes TEXT_HEIGHT.
    void setTEXT_FONT(const TFont &value);
    void setCOLOR(TColor value);
    void setConfirmKeywordDel(int value);
    void setUseWinTmpFolder(bool value);
    void setShowKeywordsOnPreview(bool value);
    void setTransparent(bool value);
    void setShowSimilarKeywordsOnAdd(bool value);
    void setPreserveFileDateTime(bool value);
    void setKeepXmpInStep(bool value);
    void setWriteXmpToAll(bool value);
    // Stores the folder with a trailing delimiter and creates it with its missing parents.
    void setFolderThumbsRootPlace(const QString &value);
    void setKeywordListFont(const TFont &value);
    void setStyleName(const QString &value);
    void setLastKeywordsFileFolder(const QString &value);
    void setRecentCount(int value);
    void setCascadeCount(int value);
    void setShowThumbnailNumber(bool value);
    void setRotateImage(bool value);
    void setAutoFocusNextCascade(bool value);
    void setShowToolBar(bool value);

    // Recent folders: index 1 is the most recent; empty text when unset.
    QString GetMRU(int index) const;
    // Up to nine folders, most recent first, blank entries skipped.
    QStringList GetMRUList() const;
    // Moves or inserts the folder at the front (case-insensitive match) and saves.
    void AddToMRU(const QString &folder);

    // Cell geometry of the grid cell occupying rect, left in BmpRect, TextRect[1..TEXT_COL_COUNT],
    // LabelRect and RowCount. Rectangles follow the exclusive right/bottom convention: a box
    // (l, t, r, b) is QRect(QPoint(l, t), QSize(r - l, b - t)), so rect.x() + rect.width() is the
    // exclusive right edge (QRect::right() is one less). Unused TextRect entries are all zero
    // (QRect(0, 0, 0, 0)). Main thread only.
    void InitCellData(const QRect &rect);
    QRect BmpRect;
    QRect TextRect[10];
    QRect LabelRect;
    int RowCount = 1;

    // For the options dialog: backup on open, abandon on OK, restore on any other close. The
    // backup is this object's own, in memory: RestoreBackup takes back only the settings changed
    // since BackupSettings, on a fresh read of the file, so what another process saved meanwhile
    // stays. RestoreBackup gives false when this object made no backup.
    bool BackupSettings();
    bool AbandonBackup();
    bool RestoreBackup();

    QString IniFileName() const { return fIniFileName; }

private:
    void OpenIniFile();
    void CloseIniFile();
    void LoadSettings();
    // Writes the keys whose values changed since the file was last read or written by this
    // object (all keys when the file is missing) over a fresh read of the file.
    void SaveSettings();
    struct Value
    {
        QString section;
        QString key;
        QString value;
    };
    // Every key SaveSettings writes, as text, in first-run order.
    QList<Value> renderSettings() const;
    // The options dialog's backup, empty when none was made.
    QList<Value> fBackupValues;
    void rememberSaved();
    // Locks the file, reads it fresh, applies change and writes it; fIniFile is then that document.
    bool updateFile(const std::function<void(TIniDocument &)> &change);
    void recomputeGrid();
    int measureTextHeight(const TFont &font) const;
    void setAside(const QByteArray &originalBytes);
    void tellUnsaveable(const QString &reason);

    QString fFolderTemp;
    // The cache root that was passed over, and the private folder used in its place.
    mutable QMutex fRootLock;
    mutable QString fRootReplaced;
    mutable QString fRootReplacement;
    std::unique_ptr<TIniDocument> fIniFile;
    QString fIniFileName;
    QString fUnusableFolderReason;
    // "SECTION/KEY" -> the value as this object last read or wrote it.
    QHash<QString, QString> fSavedValues;
    bool fSaveFailed = false;
    bool fUnsaveableTold = false;

    int fGAP = kSettingDefaults.Gap.Default;
    int fBMP_WIDTH = kSettingDefaults.BmpWidth.Default;
    int fBMP_HEIGHT = kSettingDefaults.BmpHeight.Default;
    int fTEXT_COL_WIDTH = kSettingDefaults.TextColWidth.Default;
    int fTEXT_COL_COUNT = kSettingDefaults.TextColCount.Default;
    TFont fTEXT_FONT;
    TColor fCOLOR = kSettingDefaults.Color;
    int fTEXT_HEIGHT = 13;
    int fGridColWidth = 0;
    int fGridRowHeight = 0;
    int fConfirmKeywordDel = kSettingDefaults.ConfirmKeywordDel.Default;
    bool fUseWinTmpFolder = kSettingDefaults.UseWinTmpFolder;
    bool fShowKeywordsOnPreview = kSettingDefaults.ShowKeywordsOnPreview;
    bool fTransparent = kSettingDefaults.Transparent;
    bool fPreserveFileDateTime = kSettingDefaults.PreserveFileDateTime;
    bool fKeepXmpInStep = kSettingDefaults.KeepXmpInStep;
    bool fWriteXmpToAll = kSettingDefaults.WriteXmpToAll;
    QString fFolderThumbsRootPlace;
    bool fShowSimilarKeywordsOnAdd = kSettingDefaults.ShowSimilarKeywordsOnAdd;
    TFont fKeywordListFont;
    QString fStyleName;
    QString fLastKeywordsFileFolder;
    int fRecentCount = kSettingDefaults.RecentCount.Default;
    int fCascadeCount = kSettingDefaults.CascadeCount.Default;
    bool fShowThumbnailNumber = kSettingDefaults.ShowThumbnailNumber;
    bool fRotateImage = kSettingDefaults.RotateImage;
    bool fAutoFocusNextCascade = kSettingDefaults.AutoFocusNextCascade;
    bool fShowToolBar = kSettingDefaults.ShowToolBar;
};

// The process-wide settings; created on first use from DataFolder() + the program's base name
// + ".ini" (DataFolder must be set by then). Main thread.
TSettings &Settings();
// Names the settings file after another program than the running one, so that companion tools
// share the program's settings file. Call before the first Settings().
void SetSettingsProgramName(const QString &baseName);
// Destroys the settings object (writing its file); the next Settings() opens a fresh one.
void FreeSettings();

// Rewrites an existing file as UTF-8 with byte-order mark, decoded by DecodeForeignText. False
// when the file is missing, no regular file, or cannot be read or rewritten.
bool ConvertFileToUtf8(const QString &fileName);
// The source encoding comes from a byte-order mark (UTF-8, UTF-16LE, UTF-16BE); without one,
// bytes that are valid UTF-8 are read as UTF-8 and anything else as Windows-1252.
QString DecodeForeignText(const QByteArray &bytes);

} // namespace orvane
