// The keyword cache: per-folder record files of what ExifTool reported, checked against the
// files' identities on every use.
#include "core/exiftool/keywordcache.h"

#include "core/platform/fileutils.h"

#include "core/platform/privatefolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <cstring>
#include <ctime>

namespace orvane {

namespace {

// A row that gains a field must be written and read here, and kKeywordCacheVersion raised.
static_assert(sizeof(TKeywordRow)
                  == sizeof(QString) + 2 * sizeof(int) + sizeof(QStringList) + sizeof(TXmpState)
                         + sizeof(TFileIdentity),
              "TKeywordRow changed: store the new field in the keyword cache and raise kKeywordCacheVersion");

// A cache file is this magic, a little-endian version, the MD5 of the payload, then the payload: 8
// + 4 + 16 = 28 header bytes.
constexpr char kMagic[8] = {'O', 'r', 'v', 'K', 'w', 'C', '\r', '\n'};
constexpr qsizetype kDigestSize = 16;
constexpr qsizetype kHeaderSize = sizeof(kMagic) + 4 + kDigestSize;
// Far beyond any folder's records; a larger file is not one of ours.
constexpr qint64 kMaxCacheFileSize = 512LL * 1024 * 1024;
// Files changed this recently before a read are not recorded: file systems stamp times from a
// coarse clock, and a second change within the same tick would keep the identity unchanged.
constexpr qint64 kSettleNs = 2'000'000'000LL;

QByteArray Digest(QByteArrayView payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

// Builds a payload by appending little-endian integers and length-prefixed text to one growing
// array; it has no failure path.
class TWriter
{
public:
    void U8(quint8 value) { fBytes.append(char(value)); }
    void U32(quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        fBytes.append(raw, 4);
    }
    void U64(quint64 value)
    {
        char raw[8];
        qToLittleEndian(value, raw);
        fBytes.append(raw, 8);
    }
    // UTF-16 code units as they are: every QString comes back exactly, whatever it holds.
    void Text(const QString &text)
    {
        // The length counts UTF-16 units, then two bytes follow per unit: "ab" takes 4 + 4 = 8
        // bytes.
        U32(quint32(text.size()));
        for (const QChar c : text) {
            char raw[2];
            qToLittleEndian(c.unicode(), raw);
            fBytes.append(raw, 2);
        }
    }
    QByteArray &Bytes() { return fBytes; }

private:
    QByteArray fBytes;
};

// Reads a payload front to back. The first read past the end clears fOk for good, and every later
// read returns 0 or empty, so a parser checks Ok once after a whole record.
class TReader
{
public:
    explicit TReader(QByteArrayView bytes) : fBytes(bytes) {}
    bool Ok() const { return fOk; }
    bool AtEnd() const { return fPos == fBytes.size(); }
    quint8 U8() { return Take(1) ? quint8(fBytes[fPos - 1]) : 0; }
    quint32 U32() { return Take(4) ? qFromLittleEndian<quint32>(fBytes.data() + fPos - 4) : 0; }
    quint64 U64() { return Take(8) ? qFromLittleEndian<quint64>(fBytes.data() + fPos - 8) : 0; }
    QString Text()
    {
        const quint32 length = U32();
        // The byte count is computed in 64 bits, so a damaged length near 2^32 cannot wrap and is
        // refused by Take instead of allocating.
        if (!Take(qint64(length) * 2)) {
            return {};
        }
        QString text(qsizetype(length), Qt::Uninitialized);
        qFromLittleEndian<quint16>(fBytes.data() + fPos - qsizetype(length) * 2, length, text.data());
        return text;
    }

private:
    bool Take(qint64 count)
    {
        // Written as count > size - pos, so pos + count can never overflow.
        if (!fOk || count > fBytes.size() - fPos) {
            fOk = false;
            return false;
        }
        fPos += qsizetype(count);
        return true;
    }

    QByteArrayView fBytes;
    qsizetype fPos = 0;
    bool fOk = true;
};

// The folder part of a path, with its delimiter; empty for a path without one.
QString FolderOf(const QString &path)
{
    // "/a/b.jpg" gives "/a/", and "b.jpg" gives an empty folder, which is never cached.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString CacheFileName(const QString &folderThumbsRoot, const QString &folder)
{
    // The name is the first 32 hex digits of the SHA-256 of the folder path's UTF-16 bytes. The
    // payload also stores the folder, so a name shared by two folders is caught when it is parsed.
    const QByteArrayView units(reinterpret_cast<const char *>(folder.utf16()), folder.size() * 2);
    const QByteArray hash = QCryptographicHash::hash(units, QCryptographicHash::Sha256).toHex();
    return KeywordCacheFolder(folderThumbsRoot) + QString::fromLatin1(hash.left(32)) + QStringLiteral(".kwc");
}

using TRecords = QHash<QString, TKeywordRow>; // by file name

TRecords LoadRecords(const QString &fileName, const QString &folder)
{
    TRecords records;
    QByteArray bytes;
    // A missing, oversized, non-regular or unreadable file gives no records, the same as an empty
    // cache.
    if (ReadRegularFile(fileName, kMaxCacheFileSize, bytes) != TReadFileResult::Read) {
        return records;
    }
    QList<TKeywordRow> rows;
    // A damaged or mismatched file yields no records at all, never a part of them.
    if (ParseKeywordRecords(bytes, folder, rows)) {
        records.reserve(rows.size());
        for (TKeywordRow &row : rows) {
            // ParseKeywordRecords built each Path as folder + name, so cutting off the folder
            // gives the name back as the key.
            const QString name = row.Path.mid(folder.size());
            records.insert(name, std::move(row));
        }
    }
    return records;
}

// One store at a time in this process, so that two reads of one folder do not drop each other's
// records; between processes the last rename wins, which costs records but never trusts a wrong one.
QMutex &StoreLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

QString KeywordCacheFolder(const QString &folderThumbsRoot)
{
    // Plain concatenation: folderThumbsRoot must end in a delimiter.
    return folderThumbsRoot + QStringLiteral("keywords/");
}

qint64 KeywordCacheClockNs()
{
    // The wall clock, not a monotonic one, because the result is compared with file change times
    // stamped from it.
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QByteArray SerializeKeywordRecords(const QString &folder, const QList<TKeywordRow> &rows)
{
    TWriter payload;
    // The folder leads the payload so that a file read under another folder's name is rejected.
    payload.Text(folder);
    payload.U32(quint32(rows.size()));
    for (const TKeywordRow &row : rows) {
        payload.Text(row.Path.mid(folder.size()));
        payload.U64(row.Identity.Device);
        payload.U64(row.Identity.Inode);
        payload.U64(quint64(row.Identity.Size));
        payload.U64(quint64(row.Identity.ModifiedNs));
        payload.U64(quint64(row.Identity.ChangedNs));
        payload.U8(row.Identity.Valid ? 1 : 0);
        payload.U8(row.Identity.IsLink ? 1 : 0);
        payload.U8(row.EncodeFlagMissing ? 1 : 0);
        payload.U8(row.XmpInStep ? 1 : 0);
        payload.U32(quint32(row.Orientation));
        // The eight lists in a fixed order, each as a count then its texts; ParseKeywordRecords
        // must read them in the same order.
        for (const QStringList *list :
             {&row.Keywords, &row.Xmp.IptcKeywords, &row.Xmp.DcSubject, &row.Xmp.LrHierarchicalSubject,
              &row.Xmp.DigiKamTagsList, &row.Xmp.MediaProCatalogSets, &row.Xmp.MicrosoftLastKeywordXmp,
              &row.Xmp.XpKeywords}) {
            payload.U32(quint32(list->size()));
            for (const QString &text : *list) {
                payload.Text(text);
            }
        }
        payload.U8(row.Xmp.HasXmp ? 1 : 0);
        payload.U8(row.Xmp.HasIptcDigest ? 1 : 0);
    }
    TWriter file;
    file.Bytes().append(kMagic, sizeof(kMagic));
    file.U32(kKeywordCacheVersion);
    // The digest covers the payload only; the magic and version are checked separately.
    file.Bytes().append(Digest(payload.Bytes()));
    file.Bytes().append(payload.Bytes());
    return file.Bytes();
}

bool ParseKeywordRecords(const QByteArray &bytes, const QString &folder, QList<TKeywordRow> &rows)
{
    rows.clear();
    // The size check comes first, so that the magic comparison and the version read stay inside
    // the bytes.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof(kMagic)) != 0
        || qFromLittleEndian<quint32>(bytes.constData() + sizeof(kMagic)) != kKeywordCacheVersion) {
        return false;
    }
    const QByteArrayView payload = QByteArrayView(bytes).sliced(kHeaderSize);
    if (Digest(payload) != bytes.mid(sizeof(kMagic) + 4, kDigestSize)) {
        return false;
    }
    TReader reader(payload);
    // An empty folder is refused, since its rows would get paths without a folder.
    if (reader.Text() != folder || folder.isEmpty()) {
        return false;
    }
    const quint32 count = reader.U32();
    QList<TKeywordRow> parsed;
    // Each record takes at least its fixed fields, so a count beyond that is damage.
    parsed.reserve(qMin<qsizetype>(count, payload.size() / 86));
    for (quint32 i = 0; i < count && reader.Ok(); ++i) {
        TKeywordRow row;
        const QString name = reader.Text();
        row.Identity.Device = reader.U64();
        row.Identity.Inode = reader.U64();
        row.Identity.Size = qint64(reader.U64());
        row.Identity.ModifiedNs = qint64(reader.U64());
        row.Identity.ChangedNs = qint64(reader.U64());
        // Any byte other than 1 reads as false.
        row.Identity.Valid = reader.U8() == 1;
        row.Identity.IsLink = reader.U8() == 1;
        row.EncodeFlagMissing = reader.U8() == 1;
        row.XmpInStep = reader.U8() == 1;
        row.Orientation = int(reader.U32());
        for (QStringList *list :
             {&row.Keywords, &row.Xmp.IptcKeywords, &row.Xmp.DcSubject, &row.Xmp.LrHierarchicalSubject,
              &row.Xmp.DigiKamTagsList, &row.Xmp.MediaProCatalogSets, &row.Xmp.MicrosoftLastKeywordXmp,
              &row.Xmp.XpKeywords}) {
            const quint32 count = reader.U32();
            for (quint32 k = 0; k < count && reader.Ok(); ++k) {
                list->append(reader.Text());
            }
        }
        row.Xmp.HasXmp = reader.U8() == 1;
        row.Xmp.HasIptcDigest = reader.U8() == 1;
        // A name that is empty or holds a slash could not be a file of this folder, so the whole
        // file is refused.
        if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
            return false;
        }
        row.Path = folder + name;
        parsed.append(std::move(row));
    }
    // A short read or bytes left over both mean damage: all records are refused together.
    if (!reader.Ok() || !reader.AtEnd()) {
        return false;
    }
    rows = std::move(parsed);
    return true;
}

TKeywordCacheLookup LookUpKeywordRows(const QString &folderThumbsRoot, const QStringList &paths)
{
    TKeywordCacheLookup lookup;
    QHash<QString, TRecords> byFolder;
    for (const QString &path : paths) {
        const QString folder = FolderOf(path);
        auto records = byFolder.find(folder);
        if (records == byFolder.end()) {
            // Each folder's file is loaded once per lookup, however many of its paths are asked
            // for.
            records = byFolder.insert(
                folder, folder.isEmpty() ? TRecords() : LoadRecords(CacheFileName(folderThumbsRoot, folder), folder));
        }
        const auto record = records->constFind(path.mid(folder.size()));
        // A record is used only when its identity was valid when stored and the file's current
        // identity equals it in full; any other path goes to Missing to be read again.
        if (record != records->cend() && record->Identity.Valid && ReadFileIdentity(path) == record->Identity) {
            lookup.Rows.append(*record);
        } else {
            lookup.Missing.append(path);
        }
    }
    return lookup;
}

void StoreKeywordRows(const QString &folderThumbsRoot, const TKeywordReadResult &result, qint64 readStartNs)
{
    // With nothing to record or drop, the disk is not touched, not even to make the cache folder.
    if (result.Rows.isEmpty() && result.Unread.isEmpty()) {
        return;
    }
    // Per folder: the rows to record, and the names whose records must go.
    QHash<QString, QPair<QList<const TKeywordRow *>, QStringList>> changes;
    for (const TKeywordRow &row : result.Rows) {
        const QString folder = FolderOf(row.Path);
        if (folder.isEmpty()) {
            continue;
        }
        auto &change = changes[folder];
        const TFileIdentity &identity = row.Identity;
        // Only files settled before the read began are recorded. With readStartNs at 10 s, a
        // change at 8.5 s falls inside the 2 s margin, so the name goes on the removal list and
        // any older record for it is dropped too. ChangedNs of 0 counts as unknown.
        if (identity.Valid && identity.ChangedNs > 0 && identity.ChangedNs < readStartNs - kSettleNs) {
            change.first.append(&row);
        } else {
            change.second.append(row.Path.mid(folder.size()));
        }
    }
    for (const QString &path : result.Unread) {
        const QString folder = FolderOf(path);
        if (!folder.isEmpty()) {
            changes[folder].second.append(path.mid(folder.size()));
        }
    }

    const QString cacheFolder = KeywordCacheFolder(folderThumbsRoot);
    // A non-empty result from MakePrivateFolder ends the store; the cache then only misses.
    if (!MakePrivateFolder(cacheFolder).isEmpty()) {
        return;
    }
    // The lock spans each folder's load, change and write, so two stores in this process keep each
    // other's rows.
    QMutexLocker locker(&StoreLock());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const QString &folder = it.key();
        const QString fileName = CacheFileName(folderThumbsRoot, folder);
        TRecords records = LoadRecords(fileName, folder);
        bool changed = false;
        for (const QString &name : it->second) {
            // Removals run before inserts, so a name that is both removed and recorded keeps its
            // new row.
            changed = records.remove(name) || changed;
        }
        for (const TKeywordRow *row : it->first) {
            records.insert(row->Path.mid(folder.size()), *row);
            changed = true;
        }
        // A folder whose records did not change keeps its file as it is.
        if (!changed) {
            continue;
        }
        // The file goes once no record is left, rather than being rewritten empty.
        if (records.isEmpty()) {
            QFile::remove(fileName);
            continue;
        }
        const QList<TKeywordRow> rows = records.values();
        // A file that cannot be written leaves the old one, whose records the identities still check.
        WritePrivateFile(fileName, SerializeKeywordRecords(folder, rows));
    }
}

} // namespace orvane
