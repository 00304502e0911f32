// The keyword operations and the ExifTool arguments that write their results.
#pragma once

#include "core/model/fileinfo.h"
#include "core/model/fileset.h"
#include "core/model/kwstringlist.h"

#include <QSet>
#include <QString>
#include <QStringList>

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

// The hierarchical entries (levels joined by separator) after a keyword change: an entry whose
// last level is a keyword the change removed goes, or, for a replacement, takes the new keyword as
// its last level; other entries and levels stay. Adding never makes an entry.
QStringList UpdateHierarchy(const QStringList &entries, QChar separator, const TKwStringList &oldKeywords,
                            const TKwStringList &newKeywords, const QStringList &keywordsToChangeList,
                            TKeywordOperation ko);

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
