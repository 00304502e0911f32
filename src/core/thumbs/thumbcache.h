// The thumbnail cache on disk: one folder per thumbnail size holding the thumbnails as BMP files
// with GUID names, and two-line index files that map a photo's full path to its thumbnail.
//
//   <root>T200_200/{GUID}.bmp                  the photo fitted into 200 x 200, not rotated
//   <root>T200_200/IMG_0001.<32 hex digits>    "<photo full path>\r\n<GUID>.bmp\r\n" (UTF-8)
//
// In the path line a backslash, CR and LF are written "\\", "\r" and "\n", so a name holding a
// line break is still one line (and found again); other paths stand as they are.
//
// An index file is named after the photo's base name and a hash of its full path, so a photo's
// index is found by one file read however many photos share its name (cover.jpg in every album),
// and there is no limit to how many may. Base names too long for a file name are shortened; the
// hash keeps the names apart. Every folder is private to the user (0700) and every file is
// written new and renamed into place (0600), never through an existing name.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// root + "T<width>_<height>/"; root ends with the delimiter.
QString ThumbSizeFolder(const QString &folderThumbsRoot, int width, int height);

// Creates, with missing parents, the size folder of every offered size under the cache root
// (the settings' FolderThumbsRoot when none is given). False when one could not be made.
bool CreateCacheFolders();
bool CreateCacheFolders(const QString &folderThumbsRoot);

// One size folder of the cache. Safe to use from several threads at once for different photos.
class TThumbCache
{
public:
    // folderThumbs ends with the delimiter.
    explicit TThumbCache(const QString &folderThumbs);

    const QString &FolderThumbs() const { return fFolderThumbs; }

    // Creates the folder (0700, with missing parents) and checks that it is the user's own real
    // folder. Until a failed Prepare the cache counts as usable; afterwards nothing is read from or
    // written to it. Call before the builders start.
    bool Prepare();
    bool Usable() const { return fUsable; }

    // The file name of jpgFullName's index: its base name (shortened to fit) + "." + 32 hex digits.
    static QString IndexFileName(const QString &jpgFullName);

    // The full path of the existing thumbnail whose index names exactly jpgFullName, or empty.
    // With forceRecreateThumbs the photo's index file is deleted. A thumbnail that is not a plain
    // file of this folder (a link, say) counts as missing.
    QString FindCachedThumb(const QString &jpgFullName, bool forceRecreateThumbs) const;

    // Records that bmpFullName (a file in this folder) is the thumbnail of jpgFullName, replacing
    // the photo's earlier index. False when nothing could be written.
    bool WriteThumbIndex(const QString &jpgFullName, const QString &bmpFullName) const;

    // A fresh thumbnail path: the folder + a new GUID + ".bmp".
    QString NewThumbFullName() const;

private:
    QString fFolderThumbs;
    bool fUsable = true;
};

} // namespace orvane
