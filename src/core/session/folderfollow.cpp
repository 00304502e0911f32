// Reading again the photos of an open folder that changed on disk.
#include "core/session/folderfollow.h"

#include "core/exiftool/keywordreader.h"

#include <QStringList>

namespace orvane {

namespace {

bool SameFile(const TFileIdentity &recorded, const TFileIdentity &now)
{
    return recorded == now || (!recorded.Valid && !now.Valid);
}

} // namespace

QList<TChangedRecord> FindChangedRecords(const TFileSet &fileSet)
{
    QList<TChangedRecord> changed;
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        TFileInfo *fileInfo = fileSet.FilesAll(i);
        const TFileIdentity now = ReadFileIdentity(fileInfo->JpgFullName);
        if (!SameFile(fileInfo->Identity, now)) {
            changed.append({fileInfo, now});
        }
    }
    return changed;
}

TRereadResult RereadChangedRecords(TFileSet &fileSet)
{
    TRereadResult result;
    const QList<TChangedRecord> changed = FindChangedRecords(fileSet);
    QStringList paths;
    for (const TChangedRecord &record : changed) {
        if (record.Now.Valid) {
            paths.append(record.Record->JpgFullName);
        } else {
            MarkUnread(*record.Record);
        }
    }
    // The reader waits on the event loop, but nothing removes records while work runs.
    ApplyKeywordRows(fileSet, ReadKeywordRows(paths));
    for (const TChangedRecord &record : changed) {
        TFileInfo *fileInfo = record.Record;
        if (fileInfo->KeywordsRead) {
            result.Keywords.AddStrings(fileInfo->KeywordList);
        } else {
            // ExifTool found nothing to read in this very file: not again until it changes.
            fileInfo->Identity = record.Now;
        }
    }
    result.Changed = int(changed.size());
    return result;
}

void NoteUnreadIdentities(TFileSet &fileSet)
{
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        TFileInfo *fileInfo = fileSet.FilesAll(i);
        if (!fileInfo->KeywordsRead) {
            fileInfo->Identity = ReadFileIdentity(fileInfo->JpgFullName);
        }
    }
}

} // namespace orvane
