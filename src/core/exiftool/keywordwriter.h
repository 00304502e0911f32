// The keyword operations and the ExifTool arguments that write their results.
#pragma once

#include "core/model/fileinfo.h"
#include "core/model/fileset.h"
#include "core/model/kwstringlist.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace orvane {

enum TKeywordOperation { koAddAppend, koAddOverride, koDeleteSome, koDeleteAll, koReplace };

// IPTC stores at most this many bytes of a keyword; ExifTool would cut a longer one silently.
constexpr int kMaxKeywordBytes = 64;

// The keywords of the list that IPTC cannot hold, in list order: longer than 64 UTF-8 bytes, or
// holding a control character or a line or paragraph separator.
QStringList UnstorableKeywords(const QStringList &keywords);
// The message that refuses them, naming each on its own line with its control characters shown
// as C escapes.
QString UnstorableKeywordsMessage(const QStringList &unstorable);

// Computes the photo's new keyword set in place.
void ApplyKeywordOperation(TKwStringList &keywords, const QStringList &keywordsToChangeList, TKeywordOperation ko);

// How far a write keeps XMP in step (the KeepXmpInStep and WriteXmpToAll settings).
struct TXmpWriteOptions
{
    bool InStep = false;
    bool ForAll = false;
};

// What a keyword change means for the hierarchical lists of one photo.
struct THierarchyChange
{
    // Keywords the photo no longer has: in its old keyword set, IPTC keywords or dc:subject, and
    // not in the new set. Another program may have removed one from IPTC alone, so the photo
    // showed it no more, yet its hierarchies still hold it.
    QStringList Removed;
    // Leaves spelled like the first of a pair, in any letter case, become the second: the
    // replaced keyword becomes its replacement in the new set's spelling, and a keyword whose
    // letter case the change altered (a case-only replacement, a paste) takes its new spelling.
    QList<std::pair<QString, QString>> Renamed;
    // Keywords of the new set that each list needs as a leaf: new to the photo, or never in its
    // dc:subject. A keyword already in both was there when the lists were last written, and its
    // writer chose where it stands (Lightroom lists a parent level as a keyword of its own).
    QStringList Needed;
};

THierarchyChange HierarchyChangeOf(const TKwStringList &oldKeywords, const TXmpState &oldXmp,
                                   const TKwStringList &newKeywords, const QStringList &keywordsToChangeList,
                                   TKeywordOperation ko);

// The hierarchical entries (levels joined by separator) after a keyword change: an entry whose
// last level is a removed keyword goes, or, for a replacement, takes the new keyword as its last
// level; a needed keyword that no entry has as its last level becomes an entry of one level. Other
// entries and levels stay, and a list the photo does not have stays empty.
QStringList UpdateHierarchy(const QStringList &entries, QChar separator, const THierarchyChange &change);

// What one photo's group reads and writes: ExifTool reads source and writes the photo with its new
// keywords to output, a new file, leaving source as it is. index numbers the group within its
// command, for FinishedWriteGroups.
struct TWriteFiles
{
    QString Source;
    QString Output;
    int Index = 0;
};

// The arguments of one selected photo: applies the operation to its record, clears its
// character-set flag after asking for the character set to be recorded, and returns the group that
// writes the photo as files says. Each keyword is an argument of its own, so no keyword text is
// ever split.
QStringList BuildArgumentGroup(TFileInfo &fileInfo, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                               bool preserveFileDateTime, const TWriteFiles &files, TXmpWriteOptions xmp = {});

// The indexes of the groups whose output ExifTool wrote whole and without error, from the lines
// of the command's standard output. A group whose process was killed midway is not among them,
// even when part of its output exists.
QSet<int> FinishedWriteGroups(const QStringList &outputLines);

// The arguments of a write whose groups are in argumentFile.
QStringList KeywordWriteArguments(const QString &argumentFile);

// The progress caption of an operation.
QString KeywordOperationCaption(TKeywordOperation ko);

// Why the photo's file cannot be written as it is now, or empty when it can. target receives the
// file a write must name (links resolved).
QString WriteObstacle(const TFileInfo &fileInfo, QString &target);
// The temporary file ExifTool makes beside a photo it replaces in place; another program's run
// may be writing the photo while it is there.
QString ExifToolTemporaryFile(const QString &target);

} // namespace orvane
