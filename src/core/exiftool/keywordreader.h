// Reads IPTC keywords, EXIF orientation and the IPTC character-set flag of photos through
// ExifTool, byte-exact whatever the paths and keywords hold.
#pragma once

#include "core/model/fileidentity.h"
#include "core/model/fileinfo.h"
#include "core/model/fileset.h"
#include "core/model/kwstringlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// Up to this many photos are read by one ExifTool process; more by one process per logical processor.
constexpr int kSingleProcessFiles = 16;

// What ExifTool reported of one photo.
struct TKeywordRow
{
    QString Path;
    // The IPTC record declares no character set.
    bool EncodeFlagMissing = false;
    // Keywords were taken as the guidelines read them (XMP kept in step), not from IPTC alone.
    bool XmpInStep = false;
    // -1 when absent or not a number.
    int Orientation = -1;
    // In the file's order, each exactly as stored (decoded as UTF-8 when valid, else Windows-1252):
    // the IPTC keywords, or, when XMP is kept in step, the keywords as metadata-guideline readers
    // take them (IPTC when current, else XMP dc:subject).
    QStringList Keywords;
    TXmpState Xmp;
    // The file as it was just before ExifTool read it.
    TFileIdentity Identity;
};

struct TKeywordReadResult
{
    QList<TKeywordRow> Rows;
    // Paths ExifTool did not report: not read, a file it could not read, or a process that failed
    // or ended early. Nothing is known of their keywords.
    QStringList Unread;
};

// Reads the photos, by one process for up to 16 paths and otherwise by one process per logical
// processor, the paths dealt round-robin. Tells the user (ExifToolFailureMessage) when a
// process could not be started. Main thread.
TKeywordReadResult ReadKeywordRows(const QStringList &paths);

// The same by one process run in the calling thread, without progress or messages; for worker
// threads. argumentFolder is where its argument file goes.
// xmpInStep is the KeepXmpInStep setting, read by the caller on the main thread.
TKeywordReadResult ReadKeywordRowsInThisThread(const QStringList &paths, const QString &argumentFolder, bool xmpInStep);

// The arguments of a read whose photo paths are in argumentFile, up to and including the file.
QStringList KeywordReadArguments(const QString &argumentFile);

// Parses one complete line of the read's output. False when the line is not one. xmpInStep picks
// the guideline keywords over the IPTC ones.
bool ParseKeywordLine(const QByteArray &line, TKeywordRow &row, bool xmpInStep = false);

// Keyword bytes as text: UTF-8 when they are valid UTF-8, otherwise Windows-1252, as other programs
// write IPTC without declaring a character set.
QString DecodeKeywordBytes(const QByteArray &bytes);

// 3, 6 and 8 turn the photo; every other value leaves it as it is.
TRotateAngle RotateAngleFromOrientation(int orientation);

// Sets keywords, character-set flag, rotation and identity of the photo from a row and marks it read.
void ApplyKeywordRow(TFileInfo &fileInfo, const TKeywordRow &row);
// Marks the photo unread: no keywords known, and none may be written from its record.
void MarkUnread(TFileInfo &fileInfo);

// Reads every photo of the set. Reported photos get their keywords, orientation and flag; every
// other photo is marked unread, and the user is told which. Photos unchanged since their last read
// take what the keyword cache recorded then, unless readAll asks for ExifTool on every photo.
void PopulateKeywords(TFileSet &fileSet, bool readAll = false);
// Applies the rows to the photos of the set with exactly those paths and marks the unread ones;
// rows without a photo are ignored.
void ApplyKeywordRows(TFileSet &fileSet, const TKeywordReadResult &result);

// The message naming photos whose keywords could not be read.
QString UnreadFilesMessage(const QStringList &paths);
// At most a screenful of paths, one a line (control characters shown as escapes), with a count of
// those left out.
QString PathListText(const QStringList &paths);

// The union of the keywords of the photos; tells the user which could not be read.
TKwStringList GetKeywordsOfFiles(const QStringList &paths);

} // namespace orvane
