// Reading keywords through ExifTool.
//
// ExifTool prints one line per photo that it could read, fields separated by tabs, every value as
// hexadecimal bytes after a letter that names the field:
//   d<directory> f<file name> c<1 when a character set is declared> o<orientation>
//   k<IPTC keyword>,<IPTC keyword>,... m<guideline keyword>,... x<1 with XMP> g<1 with an IPTC digest>
//   l<Lightroom hierarchy entry>,... t<digiKam tag>,... s<Media Pro catalog set>,...
//   u<XMP dc:subject item>,... w<Windows Photo Gallery hierarchy entry>,... p<Windows' XPKeywords text>
// A missing tag is an empty value (ExifTool's "-" for it could not be told from a keyword "-"). Hexadecimal keeps every
// byte of paths and keywords exact (line breaks, quotes, Latin-1 bytes, text that looks like a number), and a line that
// ends in a line feed is whole: a process killed midway leaves at most an unfinished last line, which is dropped.
#include "core/exiftool/keywordreader.h"

#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordcache.h"
#include "core/model/keywordtext.h"
#include "core/model/visibletext.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <memory>
#include <vector>

namespace orvane {

namespace {

const QString &ReadFormat()
{
    static const QString format = QStringLiteral(
        "d${Directory;$_=unpack('H*',$_)}\tf${FileName;$_=unpack('H*',$_)}\t"
        "c${CodedCharacterSet;$_=length($_)?'1':''}\to${Orientation;$_=unpack('H*',$_)}\t"
        "k${IPTC:Keywords@;$_=unpack('H*',$_)}\tm${MWG:Keywords@;$_=unpack('H*',$_)}\t"
        "x${XMP;$_='1'}\tg${IPTCDigest;$_='1'}\t"
        "l${XMP-lr:HierarchicalSubject@;$_=unpack('H*',$_)}\tt${XMP-digiKam:TagsList@;$_=unpack('H*',$_)}\t"
        "s${XMP-mediapro:CatalogSets@;$_=unpack('H*',$_)}\tu${XMP-dc:Subject@;$_=unpack('H*',$_)}\t"
        "w${XMP-microsoft:LastKeywordXMP@;$_=unpack('H*',$_)}\tp${XPKeywords;$_=unpack('H*',$_)}");
    return format;
}

bool IsHex(QByteArrayView text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return text.size() % 2 == 0;
}

// A field: its letter, then hexadecimal bytes (none for a missing tag).
bool HexField(QByteArrayView field, char letter, QByteArray &bytes)
{
    if (field.isEmpty() || field.front() != letter || !IsHex(field.sliced(1))) {
        return false;
    }
    bytes = QByteArray::fromHex(field.sliced(1).toByteArray());
    return true;
}

struct TReadShare
{
    bool xmpInStep = false;
    QStringList paths;
    QList<TFileIdentity> identities;
    QString argumentFile;
    QStringList tail;
    std::unique_ptr<TExifToolCommand> command;
    // Why the command could not be prepared.
    QString failure;
};

// Writes the share's argument file and makes its command; false when the file could not be written.
bool PrepareShare(TReadShare &share, const QString &folder)
{
    share.identities.clear();
    for (const QString &path : share.paths) {
        share.identities.append(ReadFileIdentity(path));
    }
    QStringList inFile;
    share.tail.clear();
    for (const QString &path : share.paths) {
        (ArgumentFileLine(path) ? inFile : share.tail).append(path);
    }
    share.argumentFile = NewArgumentFileName(folder);
    if (!WriteArgumentFile(share.argumentFile, inFile, &share.failure)) {
        return false;
    }
    share.command = std::make_unique<TExifToolCommand>(KeywordReadArguments(share.argumentFile) + share.tail,
                                                       share.argumentFile, int(share.paths.size()));
    return true;
}

// The rows of the share's photos that the command reported; every other photo is unread.
void CollectShare(const TReadShare &share, TKeywordReadResult &result)
{
    QHash<QString, qsizetype> wanted;
    for (qsizetype i = 0; i < share.paths.size(); ++i) {
        wanted.insert(share.paths.at(i), i);
    }
    QSet<qsizetype> reported;
    if (share.command && share.command->ExecuteResult()) {
        const QByteArray &output = share.command->RawOutput();
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = output.indexOf('\n', start);
            if (end < 0) {
                break; // an unfinished last line is no row
            }
            TKeywordRow row;
            if (ParseKeywordLine(output.mid(start, end - start), row, share.xmpInStep)) {
                const auto it = wanted.constFind(row.Path);
                if (it != wanted.cend() && !reported.contains(*it)) {
                    reported.insert(*it);
                    row.Identity = share.identities.at(*it);
                    result.Rows.append(row);
                }
            }
            start = end + 1;
        }
    }
    for (qsizetype i = 0; i < share.paths.size(); ++i) {
        if (!reported.contains(i)) {
            result.Unread.append(share.paths.at(i));
        }
    }
}

} // namespace

QStringList KeywordReadArguments(const QString &argumentFile)
{
    return {QStringLiteral("-n"),
            QStringLiteral("-use"),
            QStringLiteral("MWG"),
            QStringLiteral("-api"),
            QStringLiteral("MissingTagValue^="),
            QStringLiteral("-progress"),
            QStringLiteral("-charset"),
            QStringLiteral("filename=utf8"),
            QStringLiteral("-charset"),
            QStringLiteral("IPTC=utf8"),
            QStringLiteral("-sep"),
            QStringLiteral(","),
            QStringLiteral("-p"),
            ReadFormat(),
            QStringLiteral("-@"),
            argumentFile};
}

TKeywordReadResult ReadKeywordRows(const QStringList &paths)
{
    TKeywordReadResult result;
    if (paths.isEmpty()) {
        return result;
    }
    const qint64 readStartNs = KeywordCacheClockNs();
    const int shareCount = paths.size() <= kSingleProcessFiles ? 1 : std::max(1, QThread::idealThreadCount());
    std::vector<TReadShare> shares(static_cast<std::size_t>(shareCount));
    for (int k = 0; k < paths.size(); ++k) {
        shares[std::size_t(k % shareCount)].paths.append(paths.at(k));
    }

    const QString folder = ArgumentFileFolder();
    const bool xmpInStep = Settings().KeepXmpInStep();
    QList<TExifToolCommand *> batch;
    bool allPrepared = true;
    QString failure;
    for (TReadShare &share : shares) {
        share.xmpInStep = xmpInStep;
        if (share.paths.isEmpty()) {
            continue;
        }
        if (!PrepareShare(share, folder)) {
            allPrepared = false;
            failure = share.failure;
            continue;
        }
        batch.append(share.command.get());
    }

    const bool started = RunExifToolCommands(batch, int(paths.size()), QStringLiteral("Load keywords from files..."));
    if (!started || !allPrepared) {
        const QString message = ExifToolFailureMessage(failure);
        if (!message.isEmpty()) {
            ShowMessage(message);
        }
    }
    for (const TReadShare &share : shares) {
        CollectShare(share, result);
        if (!share.argumentFile.isEmpty()) {
            QFile::remove(share.argumentFile);
        }
    }
    // Named in the order the caller gave, not share by share.
    if (shareCount > 1 && !result.Unread.isEmpty()) {
        const QSet<QString> unread(result.Unread.cbegin(), result.Unread.cend());
        result.Unread.clear();
        for (const QString &path : paths) {
            if (unread.contains(path)) {
                result.Unread.append(path);
            }
        }
    }
    StoreKeywordRows(folder, result, readStartNs);
    return result;
}

TKeywordReadResult ReadKeywordRowsInThisThread(const QStringList &paths, const QString &argumentFolder, bool xmpInStep)
{
    TKeywordReadResult result;
    if (paths.isEmpty()) {
        return result;
    }
    const qint64 readStartNs = KeywordCacheClockNs();
    TReadShare share;
    share.xmpInStep = xmpInStep;
    share.paths = paths;
    if (PrepareShare(share, argumentFolder)) {
        share.command->Execute();
    }
    CollectShare(share, result);
    QFile::remove(share.argumentFile);
    StoreKeywordRows(argumentFolder, result, readStartNs);
    return result;
}

namespace {

// A list field: its letter, then hexadecimal items separated by commas (and blanks).
bool ListField(const QByteArray &field, char letter, QStringList &items, bool decodeKeywords)
{
    items.clear();
    if (field.isEmpty() || field.front() != letter) {
        return false;
    }
    QByteArray text = field.mid(1);
    text.replace(' ', QByteArray());
    const QList<QByteArray> parts = text.split(',');
    for (const QByteArray &part : parts) {
        if (!IsHex(part)) {
            return false;
        }
        const QByteArray bytes = QByteArray::fromHex(part);
        if (!bytes.isEmpty()) {
            items.append(decodeKeywords ? DecodeKeywordBytes(bytes) : QString::fromUtf8(bytes));
        }
    }
    return true;
}

bool FlagField(const QByteArray &field, char letter, bool &flag)
{
    flag = field.size() == 2 && field.front() == letter && field.at(1) == '1';
    return field.size() == 1 ? field.front() == letter : flag;
}

} // namespace

bool ParseKeywordLine(const QByteArray &line, TKeywordRow &row, bool xmpInStep)
{
    row = TKeywordRow();
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 14) {
        return false;
    }
    QByteArray directory;
    QByteArray fileName;
    QByteArray orientation;
    QByteArray xpKeywords;
    bool declared = false;
    QStringList iptcKeywords;
    QStringList guidelineKeywords;
    if (!HexField(fields.at(0), 'd', directory) || !HexField(fields.at(1), 'f', fileName) || directory.isEmpty()
        || fileName.isEmpty() || !FlagField(fields.at(2), 'c', declared) || !HexField(fields.at(3), 'o', orientation)
        || !ListField(fields.at(4), 'k', iptcKeywords, true) || !ListField(fields.at(5), 'm', guidelineKeywords, true)
        || !FlagField(fields.at(6), 'x', row.Xmp.HasXmp) || !FlagField(fields.at(7), 'g', row.Xmp.HasIptcDigest)
        || !ListField(fields.at(8), 'l', row.Xmp.LrHierarchicalSubject, false)
        || !ListField(fields.at(9), 't', row.Xmp.DigiKamTagsList, false)
        || !ListField(fields.at(10), 's', row.Xmp.MediaProCatalogSets, false)
        || !ListField(fields.at(11), 'u', row.Xmp.DcSubject, false)
        || !ListField(fields.at(12), 'w', row.Xmp.MicrosoftLastKeywordXmp, false)
        || !HexField(fields.at(13), 'p', xpKeywords)) {
        return false;
    }
    row.Xmp.IptcKeywords = iptcKeywords;
    // Windows shows "a; b" as the two keywords "a" and "b".
    for (const QString &item : QString::fromUtf8(xpKeywords).split(QLatin1Char(';'))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty()) {
            row.Xmp.XpKeywords.append(trimmed);
        }
    }
    row.EncodeFlagMissing = !declared;
    bool ok = false;
    const int value = orientation.toInt(&ok, 10);
    row.Orientation = ok ? value : -1;
    row.Keywords = xmpInStep ? guidelineKeywords : iptcKeywords;
    row.XmpInStep = xmpInStep;
    // ExifTool gives the directory as named, so directory and name make the path exactly again.
    QByteArray path = directory;
    if (!path.endsWith('/')) {
        path += '/';
    }
    path += fileName;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    row.Path = utf8.decode(path);
    return !utf8.hasError();
}

QString DecodeKeywordBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

TRotateAngle RotateAngleFromOrientation(int orientation)
{
    switch (orientation) {
    case 3:
        return rotAngle180;
    case 6:
        return rotAngle90;
    case 8:
        return rotAngle270;
    default:
        return rotNone;
    }
}

void ApplyKeywordRow(TFileInfo &fileInfo, const TKeywordRow &row)
{
    fileInfo.KeywordList.Clear();
    fileInfo.KeywordList.AddStrings(row.Keywords);
    fileInfo.IsEncodeFlagMissing = row.EncodeFlagMissing;
    fileInfo.RotateAngle = RotateAngleFromOrientation(row.Orientation);
    fileInfo.Identity = row.Identity;
    fileInfo.Xmp = row.Xmp;
    fileInfo.KeywordsRead = true;
}

void MarkUnread(TFileInfo &fileInfo)
{
    fileInfo.KeywordList.Clear();
    fileInfo.KeywordsRead = false;
    fileInfo.Identity = TFileIdentity();
    fileInfo.Xmp = TXmpState();
}

void ApplyKeywordRows(TFileSet &fileSet, const TKeywordReadResult &result)
{
    if (result.Rows.isEmpty() && result.Unread.isEmpty()) {
        return;
    }
    const QHash<QString, TFileInfo *> byPath = fileSet.RecordsByPath();
    for (const TKeywordRow &row : result.Rows) {
        if (TFileInfo *fileInfo = byPath.value(row.Path, nullptr)) {
            ApplyKeywordRow(*fileInfo, row);
        }
    }
    for (const QString &path : result.Unread) {
        if (TFileInfo *fileInfo = byPath.value(path, nullptr)) {
            MarkUnread(*fileInfo);
        }
    }
}

QString PathListText(const QStringList &paths)
{
    constexpr qsizetype kShown = 20;
    // One name a line, so a line feed in a name must not start another.
    QStringList shown;
    for (const QString &path : paths.mid(0, kShown)) {
        shown.append(VisibleText(path));
    }
    QString text = shown.join(QLatin1Char('\n'));
    if (paths.size() > kShown) {
        text += QStringLiteral("\n... and %1 more").arg(paths.size() - kShown);
    }
    return text;
}

QString UnreadFilesMessage(const QStringList &paths)
{
    return QStringLiteral("The keywords of these files could not be read. They show no keywords, and no keyword "
                          "change is written to them until they have been read again:\n")
           + PathListText(paths);
}

void PopulateKeywords(TFileSet &fileSet, bool readAll)
{
    QStringList paths;
    paths.reserve(fileSet.CountAll());
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        paths.append(fileSet.FilesAll(i)->JpgFullName);
    }
    if (!readAll && !paths.isEmpty()) {
        TKeywordCacheLookup cached = LookUpKeywordRows(ArgumentFileFolder(), paths);
        // A record read under the other XMP setting took its keywords from elsewhere.
        const bool xmpInStep = Settings().KeepXmpInStep();
        QList<TKeywordRow> usable;
        for (TKeywordRow &row : cached.Rows) {
            if (row.XmpInStep == xmpInStep) {
                usable.append(std::move(row));
            } else {
                cached.Missing.append(row.Path);
            }
        }
        ApplyKeywordRows(fileSet, TKeywordReadResult{std::move(usable), {}});
        paths = std::move(cached.Missing);
    }
    const TKeywordReadResult result = ReadKeywordRows(paths);
    ApplyKeywordRows(fileSet, result);
    // Without ExifTool no photo can be read, which the user has been told already.
    if (!result.Unread.isEmpty() && ExifToolAvailable()) {
        ShowMessage(UnreadFilesMessage(result.Unread));
    }
}

TKwStringList GetKeywordsOfFiles(const QStringList &paths)
{
    TKwStringList keywords;
    const TKeywordReadResult result = ReadKeywordRows(paths);
    for (const TKeywordRow &row : result.Rows) {
        keywords.AddStrings(row.Keywords);
    }
    if (!result.Unread.isEmpty() && ExifToolAvailable()) {
        ShowMessage(UnreadFilesMessage(result.Unread));
    }
    return keywords;
}

} // namespace orvane
