// Writes keyword changes to the selected photos: first to the records in memory, then to the
// files through ExifTool (up to 16 photos in the background, more in parallel behind progress).
#pragma once

#include "core/exiftool/keywordwriter.h"
#include "core/model/fileset.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

// What a finished write did: how many photos now hold their new keywords, and the photos that
// were not changed (each named to the user with its reason).
struct TKeywordWriteReport
{
    int Written = 0;
    QStringList Failed;
};
using TKeywordWriteDone = std::function<void(const TKeywordWriteReport &)>;

// Applies one operation to the selected photos of the filtered list, as they are when the call is
// made (selecting other photos while it waits changes nothing). keywordsToChangeList holds
// the keywords to add, set or delete, or (koReplace) the old keyword and the new one; koDeleteAll
// ignores it. Refuses, with one message naming them, new keywords that IPTC cannot hold (longer
// than 64 UTF-8 bytes, or with line breaks or other control characters). Asks before deleting
// (ConfirmDeletion). Holds the keyword write lock of all the user's processes from before the
// photos are checked until their files have been read back. A photo whose file changed since it
// was read, or that was never read, is read again first; a photo that still cannot be read, is
// read-only, is a link another user made, or has ExifTool's temporary file beside it, is left
// alone. ExifTool reads each photo from the file held open since it was checked and writes a new
// file, which replaces the photo only if the photo is still, right then, the file that was read;
// a photo changed or swapped meanwhile is left alone. Up to 16 photos are written in the
// background and the call returns at once; more are written in parallel and the call returns when
// they are done. Every photo of the write is read back: its record shows what the file holds, and
// the user is told once which photos were not changed and why. done, when given, hears
// the outcome on the main thread once the files have been read back (for a refused or cancelled
// change it is not called). Main thread. The set must outlive the background write
// (WaitForExifToolIdle before destroying it); the main window's set does.
void ChangeKeywordsInSelectedFiles(TFileSet &fileSet, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                                   TKeywordWriteDone done = {});

// Asks, as the ConfirmKeywordDel setting wants, whether keywords may be deleted from the selected
// photos; true means go on.
bool ConfirmDeletion(const TFileSet &fileSet);

} // namespace orvane
