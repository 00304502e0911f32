// The change journal: one JSON file per change, in a folder of the user's alone.
#include "core/session/changejournal.h"

#include "core/platform/fileutils.h"
#include "core/platform/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Every journal file is named by its change's id followed by this suffix.
const QString kSuffix = QStringLiteral(".json");

QJsonObject IdentityToJson(const TFileIdentity &identity)
{
    // An invalid identity is written as an empty object, which IdentityFromJson reads back as a
    // default identity.
    if (!identity.Valid) {
        return {};
    }
    // Numbers as text: JSON numbers are doubles and would round inodes and nanoseconds.
    return {{QStringLiteral("device"), QString::number(identity.Device)},
            {QStringLiteral("inode"), QString::number(identity.Inode)},
            {QStringLiteral("size"), QString::number(identity.Size)},
            {QStringLiteral("modified_ns"), QString::number(identity.ModifiedNs)},
            {QStringLiteral("changed_ns"), QString::number(identity.ChangedNs)}};
}

TFileIdentity IdentityFromJson(const QJsonObject &object)
{
    TFileIdentity identity;
    if (object.isEmpty()) {
        return identity;
    }
    // A missing or non-numeric field turns into an empty string that fails to parse, so its flag
    // stays false.
    bool ok[5] = {};
    identity.Device = object.value(QStringLiteral("device")).toString().toULongLong(&ok[0]);
    identity.Inode = object.value(QStringLiteral("inode")).toString().toULongLong(&ok[1]);
    identity.Size = object.value(QStringLiteral("size")).toString().toLongLong(&ok[2]);
    identity.ModifiedNs = object.value(QStringLiteral("modified_ns")).toString().toLongLong(&ok[3]);
    identity.ChangedNs = object.value(QStringLiteral("changed_ns")).toString().toLongLong(&ok[4]);
    // The identity counts as valid only when all five fields parsed.
    identity.Valid = std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
    return identity;
}

QJsonObject StateToJson(const TJournalKeywordState &state)
{
    QJsonArray iptc;
    for (const QByteArray &keyword : state.IptcKeywords) {
        // IPTC keywords are raw bytes, and hex carries each byte through a JSON string unchanged:
        // "ab" is stored as "6162".
        iptc.append(QString::fromLatin1(keyword.toHex()));
    }
    QJsonObject tags;
    for (auto it = state.Tags.cbegin(); it != state.Tags.cend(); ++it) {
        tags.insert(it.key(), QJsonArray::fromStringList(it.value()));
    }
    return {{QStringLiteral("iptc_hex"), iptc}, {QStringLiteral("tags"), tags}};
}

TJournalKeywordState StateFromJson(const QJsonObject &object)
{
    TJournalKeywordState state;
    for (const QJsonValue &value : object.value(QStringLiteral("iptc_hex")).toArray()) {
        state.IptcKeywords.append(QByteArray::fromHex(value.toString().toLatin1()));
    }
    // Each tag name keeps its list of values; a missing "tags" object gives no tags.
    const QJsonObject tags = object.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        QStringList items;
        for (const QJsonValue &item : it.value().toArray()) {
            items.append(item.toString());
        }
        state.Tags.insert(it.key(), items);
    }
    return state;
}

// Items that are not strings become empty strings.
QStringList StringsOf(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        list.append(item.toString());
    }
    return list;
}

QJsonObject ChangeToJson(const TJournalChange &change)
{
    QJsonArray photos;
    for (const TJournalPhoto &photo : change.Photos) {
        QJsonObject entry{{QStringLiteral("path"), photo.Path},
                          {QStringLiteral("identity_before"), IdentityToJson(photo.IdentityBefore)},
                          {QStringLiteral("before"), StateToJson(photo.Before)},
                          {QStringLiteral("written"), photo.Written}};
        // The state after the write is stored only for photos that were written, and only those
        // are read back.
        if (photo.Written) {
            entry.insert(QStringLiteral("identity_after"), IdentityToJson(photo.IdentityAfter));
            entry.insert(QStringLiteral("after"), StateToJson(photo.After));
        }
        photos.append(entry);
    }
    // The time is stored in UTC with milliseconds.
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("id"), change.Id},
            {QStringLiteral("time"), change.Time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("command"), change.Command},
            {QStringLiteral("keywords"), QJsonArray::fromStringList(change.Keywords)},
            {QStringLiteral("program"), change.Program},
            {QStringLiteral("complete"), change.Complete},
            {QStringLiteral("undone"), change.Undone},
            {QStringLiteral("reported"), change.Reported},
            {QStringLiteral("photos"), photos}};
}

std::optional<TJournalChange> ChangeFromJson(const QJsonObject &object)
{
    // Only version 1 with a non-empty id is accepted; every other missing field falls back to
    // false, empty or an invalid time.
    if (object.value(QStringLiteral("version")).toInt() != 1
        || object.value(QStringLiteral("id")).toString().isEmpty()) {
        return std::nullopt;
    }
    TJournalChange change;
    change.Id = object.value(QStringLiteral("id")).toString();
    change.Time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    change.Command = object.value(QStringLiteral("command")).toString();
    change.Keywords = StringsOf(object.value(QStringLiteral("keywords")));
    change.Program = object.value(QStringLiteral("program")).toString();
    change.Complete = object.value(QStringLiteral("complete")).toBool();
    change.Undone = object.value(QStringLiteral("undone")).toBool();
    change.Reported = object.value(QStringLiteral("reported")).toBool();
    for (const QJsonValue &value : object.value(QStringLiteral("photos")).toArray()) {
        const QJsonObject entry = value.toObject();
        TJournalPhoto photo;
        photo.Path = entry.value(QStringLiteral("path")).toString();
        photo.IdentityBefore = IdentityFromJson(entry.value(QStringLiteral("identity_before")).toObject());
        photo.Before = StateFromJson(entry.value(QStringLiteral("before")).toObject());
        photo.Written = entry.value(QStringLiteral("written")).toBool();
        if (photo.Written) {
            photo.IdentityAfter = IdentityFromJson(entry.value(QStringLiteral("identity_after")).toObject());
            photo.After = StateFromJson(entry.value(QStringLiteral("after")).toObject());
        }
        change.Photos.append(photo);
    }
    return change;
}

// The bytes of a journal file, only when it is a regular file of the user's that nobody else could
// have written; opened without following a link and without blocking.
std::optional<QByteArray> ReadOwnFile(const QString &path)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a FIFO left in the folder
    // from holding the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st
    {};
    // fstat checks the very file that was opened: it must be a regular file owned by the effective
    // user, not writable by group or others, and no larger than kMaxBytes.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0
        || st.st_size > TChangeJournal::kMaxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // QFile takes the descriptor and closes it itself, including after readAll.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

QString NewChangeId(const QDateTime &time)
{
    // A fixed-width UTC stamp, then '-' and the 32-bit random number as 8 hex digits, zero-padded,
    // so names sorted as text sort by time.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")) + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, QLatin1Char('0'));
}

} // namespace

int TJournalChange::WrittenCount() const
{
    // Counts only the photos whose write went through, not every photo in the change.
    return int(std::count_if(Photos.cbegin(), Photos.cend(), [](const TJournalPhoto &p) { return p.Written; }));
}

QJsonObject TJournalChange::HistoryLine() const
{
    // A summary: the number of photos instead of their paths and states.
    return {{QStringLiteral("id"), Id},
            {QStringLiteral("time"), Time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("command"), Command},
            {QStringLiteral("keywords"), QJsonArray::fromStringList(Keywords)},
            {QStringLiteral("photos"), int(Photos.size())},
            {QStringLiteral("complete"), Complete},
            {QStringLiteral("undone"), Undone}};
}

QString DefaultJournalFolder()
{
    return IncludeTrailingDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("orvane/journal/");
}

TChangeJournal::TChangeJournal(const QString &folder)
    : fFolder(IncludeTrailingDelimiter(folder.isEmpty() ? DefaultJournalFolder() : folder))
{
    // The folder is made and checked once; while fProblem is set, Record refuses to write and
    // Changes returns nothing.
    fProblem = MakePrivateFolder(fFolder);
}

QString TChangeJournal::FileOf(const QString &id) const
{
    return fFolder + id + kSuffix;
}

bool TChangeJournal::Record(TJournalChange &change, QString *errorText)
{
    if (!fProblem.isEmpty()) {
        if (errorText) {
            *errorText = fProblem;
        }
        return false;
    }
    // Only a change without an id gets one, together with its time; a change that already has an
    // id is written again under the same file.
    if (change.Id.isEmpty()) {
        // Ids sort by time; two changes of this process within one millisecond still keep their order.
        static QDateTime last;
        QDateTime now = QDateTime::currentDateTimeUtc();
        if (last.isValid() && now <= last) {
            now = last.addMSecs(1);
        }
        last = now;
        change.Time = now;
        change.Id = NewChangeId(change.Time);
    }
    const QByteArray bytes = QJsonDocument(ChangeToJson(change)).toJson(QJsonDocument::Compact);
    // The synced write leaves either the old file or the whole new one, even after a power loss.
    if (!WritePrivateFileSynced(FileOf(change.Id), bytes, errorText)) {
        return false;
    }
    // Pruning runs after the write and never removes the change just recorded.
    Prune(change.Id);
    return true;
}

QList<TJournalChange> TChangeJournal::Changes() const
{
    QList<TJournalChange> changes;
    // The folder is checked again on every call, since it may have changed since the constructor
    // ran.
    if (!fProblem.isEmpty() || !PrivateFolderProblem(fFolder).isEmpty()) {
        return changes;
    }
    QStringList names = QDir(fFolder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    // Names start with their time stamp, so reversing name order lists the newest change first.
    std::reverse(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        // Files that fail the checks or cannot be read are skipped, not reported.
        const std::optional<QByteArray> bytes = ReadOwnFile(fFolder + name);
        if (!bytes) {
            continue;
        }
        if (std::optional<TJournalChange> change = ChangeFromJson(QJsonDocument::fromJson(*bytes).object())) {
            // The name is what was synced under; an id inside that differs is not this file's.
            if (change->Id + kSuffix == name) {
                changes.append(*change);
            }
        }
    }
    return changes;
}

std::optional<TJournalChange> TChangeJournal::Find(const QString &id) const
{
    // An id holding '/' could name a file outside the folder, so it is refused.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || !PrivateFolderProblem(fFolder).isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = ReadOwnFile(FileOf(id));
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<TJournalChange> change = ChangeFromJson(QJsonDocument::fromJson(*bytes).object());
    // The id inside the file must match the name it was looked up under.
    return change && change->Id == id ? change : std::nullopt;
}

void TChangeJournal::Prune(const QString &keep) const
{
    // The newest files come first, so the older ones are the ones removed.
    QFileInfoList files = QDir(fFolder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    std::reverse(files.begin(), files.end());
    qint64 total = 0;
    int kept = 0;
    for (const QFileInfo &file : std::as_const(files)) {
        // The running total counts every file seen, removed ones included, so once it passes
        // kMaxBytes every older file goes, however small.
        total += file.size();
        const bool isKept = file.completeBaseName() == keep;
        // The file of the change just recorded is always kept, even over the limits, and it counts
        // toward kept.
        if (!isKept && (kept >= kMaxChanges || total > kMaxBytes)) {
            QFile::remove(file.absoluteFilePath());
            continue;
        }
        ++kept;
    }
}

} // namespace orvane
