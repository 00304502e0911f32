// What ExifTool last reported of each photo, kept with the identity the file had just before that
// read, so that re-opening a folder reads only the photos that changed since.
//
// A record is used only while the file's identity (device, inode, size, modification and
// status-change time to the nanosecond) is still the one it was read with. Every change by any
// program moves the status-change time, so a record can never describe another content than the
// file's own. A file changed within the last seconds before a read is not recorded at all: a
// second change within the same clock tick of the file system would leave its identity as it was.
//
// Layout: <cache root>keywords/<32 hex digits of the folder's path hash>.kwc, one file per photo
// folder, holding the records of the photos of that folder. Each file is written new and renamed
// into place; one that is damaged, foreign or of another format version is ignored and rebuilt.
#pragma once

#include "core/exiftool/keywordreader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// Raise whenever the file format or TKeywordRow changes: files of other versions are ignored.
constexpr quint32 kKeywordCacheVersion = 4;

// The cache folder under a thumbnail cache root (which ends with the delimiter).
QString KeywordCacheFolder(const QString &folderThumbsRoot);

// The real-time clock in nanoseconds, as file times count.
qint64 KeywordCacheClockNs();

// The records of the photos of one folder as stored, and back. Parsing fails (false, rows empty)
// on anything that is not a whole, undamaged file of this version written for exactly this folder.
// folder ends with the delimiter; rows must all lie directly in it.
QByteArray SerializeKeywordRecords(const QString &folder, const QList<TKeywordRow> &rows);
bool ParseKeywordRecords(const QByteArray &bytes, const QString &folder, QList<TKeywordRow> &rows);

struct TKeywordCacheLookup
{
    // Rows of the photos whose files are still what they were when read, with that identity.
    QList<TKeywordRow> Rows;
    // Every other path, in the order given.
    QStringList Missing;
};

// Finds the recorded rows of the photos under the cache root. Any thread.
TKeywordCacheLookup LookUpKeywordRows(const QString &folderThumbsRoot, const QStringList &paths);

// Records what a read reported and forgets the photos it could not read. readStartNs is
// KeywordCacheClockNs() taken before the identities of the read were. Any thread.
void StoreKeywordRows(const QString &folderThumbsRoot, const TKeywordReadResult &result, qint64 readStartNs);

} // namespace orvane
