// Keeping the records of an open folder in step with their files when other programs change them.
#pragma once

#include "core/model/fileidentity.h"
#include "core/model/fileset.h"
#include "core/model/kwstringlist.h"

#include <QList>

namespace orvane {

// A record whose file is no longer what the record was read from, and what the file is now
// (not Valid when it is gone).
struct TChangedRecord
{
    TFileInfo *Record = nullptr;
    TFileIdentity Now;
};

// The records whose file identity differs from the file's now: written, replaced or removed by
// anybody since they were read. A gone file and a record without identity count as the same, so
// a photo that vanished, or that could not be read and has not changed since, is not found again.
// Only examines the files (one stat each).
QList<TChangedRecord> FindChangedRecords(const TFileSet &fileSet);

struct TRereadResult
{
    // Records read again or marked unread.
    int Changed = 0;
    // The keywords the photos read again hold now.
    TKwStringList Keywords;
};

// Reads again, through the keyword reader, the photos FindChangedRecords finds; a photo whose file
// is gone is marked unread without running ExifTool. A photo that cannot be read is marked unread
// and keeps the identity its file had, so it is read again only once it changes. Tells the user
// nothing: the records show the outcome. Runs no ExifTool when nothing changed. Main thread.
TRereadResult RereadChangedRecords(TFileSet &fileSet);

// Gives the unread records the identity their files have now, so that following the folder does
// not read them again until they change; for a caller that has just tried to read them.
void NoteUnreadIdentities(TFileSet &fileSet);

} // namespace orvane
