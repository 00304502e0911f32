// Filling the photo set from a folder tree, and moving photos to the trash.
#pragma once

#include "core/model/fileset.h"

#include <QString>

namespace orvane {

// Asks a running folder load to end early, as when its window closes. Requested on the main thread
// while the load waits; the load sees it when its wait next checks.
class TLoadStop
{
public:
    void Request();
    bool Requested() const { return fRequested; }

private:
    bool fRequested = false;
};

// Replaces the whole set with the JPEGs under folder (recursively, sorted by path with the keyword
// comparison), builds their thumbnails behind the "Creating thumbs..." progress, reads their keywords
// and clears the filter. A missing or empty folder gives an empty set; a photo that cannot be decoded
// simply gets no thumbnail. Without buildThumbnails nothing is decoded or cached and every record
// keeps an empty thumbnail path. Photos that could not be read keep the identity of their file, so
// that following the folder tries them again only once they change (NoteUnreadIdentities). A stop
// requested while thumbnails are built ends the builders after their current photo and reads no
// keywords: every record stays unread. A keyword read already running is not cut short.
void LoadJpgFilesFromFolder(TFileSet &fileSet, const QString &folderName, bool forceRecreateThumbs,
                            bool buildThumbnails = true, const TLoadStop *stop = nullptr);

// Photo files larger than this are not opened at all.
constexpr qint64 kMaxPhotoFileSize = qint64(512) * 1024 * 1024;

// The "*.jpg" and "*.jpeg" files (any letter case) under folderName, hidden folders left out, in
// the order of the photo set. Photos that cannot be opened (a name that is not UTF-8, a path
// longer than the system can open, a link to a file of /proc, /sys or /dev, a file larger than
// kMaxPhotoFileSize) are left out and named to the user in one message.
QStringList ListJpgFiles(const QString &folderName);

struct ThumbnailBuildResult
{
    int made = 0;
    int found = 0;
    int failed = 0;
    bool libraryMissing = false;
};

// Finds or makes the thumbnails of the records with one builder per logical processor while the
// progress sink shows "Creating thumbs...". Main thread; the records must not change meanwhile. A
// stop requested meanwhile ends every builder after its current photo; the rest keep no thumbnail.
ThumbnailBuildResult BuildThumbnails(const QList<TFileInfo *> &records, bool forceRecreateThumbs,
                                     const TLoadStop *stop = nullptr);

// Moves the selected photos of the filtered list to the trash and drops their records. failedPath is
// empty on success, else the photo whose move failed (the walk stops there). Afterwards the photo after
// the last deleted one is selected, or the last shown photo.
void DeleteSelectedFiles(TFileSet &fileSet, QString &failedPath);

} // namespace orvane
