// The change journal: every keyword change, of the window or orvane-cli, is recorded with each
// photo's exact keyword state before (and, once read back, after) it, so that it can be taken back
// and done again, across programs, restarts and crashes.
#pragma once

#include "core/model/fileidentity.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// A photo's keyword state exactly as stored: the IPTC keywords as bytes, and every other list tag
// the change may touch (XMP dc:subject, the hierarchical lists) by ExifTool tag name. A tag absent
// from Tags was absent from the photo.
struct TJournalKeywordState
{
    QByteArrayList IptcKeywords;
    QMap<QString, QStringList> Tags;

    bool operator==(const TJournalKeywordState &other) const
    {
        return IptcKeywords == other.IptcKeywords && Tags == other.Tags;
    }
};

struct TJournalPhoto
{
    QString Path;
    TFileIdentity IdentityBefore;
    TJournalKeywordState Before;
    // Set once the photo was read back after the write.
    bool Written = false;
    TFileIdentity IdentityAfter;
    TJournalKeywordState After;
};

struct TJournalChange
{
    // Sorts by time: the newest change has the greatest id.
    QString Id;
    QDateTime Time;
    // What was done, as the user named it ("Paste keywords", "add", ...), and its keywords.
    QString Command;
    QStringList Keywords;
    QString Program;
    QList<TJournalPhoto> Photos;
    // False until every photo was read back; a change cut short by a kill, crash or power loss
    // stays incomplete.
    bool Complete = false;
    // Taken back (by undo) and not done again since.
    bool Undone = false;
    // The user was told that this change was cut short.
    bool Reported = false;

    int WrittenCount() const;
    // One line of orvane-cli's history: id, time, command, keywords, photos, complete.
    QJsonObject HistoryLine() const;
};

// The journal of one user, in a folder of the user's alone. Files another user could have written
// are never read.
class TChangeJournal
{
public:
    // The newest this many changes are kept, and no more than this many bytes in all.
    static constexpr int kMaxChanges = 200;
    static constexpr qint64 kMaxBytes = 100 * 1024 * 1024;

    // folder defaults to $XDG_DATA_HOME/orvane/journal/.
    explicit TChangeJournal(const QString &folder = QString());

    QString Folder() const { return fFolder; }
    // Why the journal cannot be used (the folder is not the user's alone, say), or empty.
    QString Problem() const { return fProblem; }

    // Gives the change a fresh id and time when it has none, and records it, written whole and
    // synced to disk before this returns true. Older changes beyond the bounds go.
    bool Record(TJournalChange &change, QString *errorText = nullptr);
    // Every change that can be read, newest first.
    QList<TJournalChange> Changes() const;
    std::optional<TJournalChange> Find(const QString &id) const;

private:
    void Prune(const QString &keep) const;
    QString FileOf(const QString &id) const;

    QString fFolder;
    QString fProblem;
};

QString DefaultJournalFolder();

} // namespace orvane
