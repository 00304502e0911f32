// One photo of a keyword write, held open from before ExifTool reads it until its new file takes
// its place. ExifTool reads exactly the file whose keywords were read, writes a private new file
// beside it, and that file replaces the photo only while the photo's path still leads, unchanged,
// to the file that was read. In a folder others may write, a photo swapped meanwhile (for another
// file, or for a link to one of ours) is never read, written through or replaced.
#pragma once

#include "core/model/fileidentity.h"

#include <QList>
#include <QString>

namespace orvane {

class TGuardedPhoto
{
public:
    enum TInstallResult { irInstalled, irChanged, irFailed };

    TGuardedPhoto() = default;
    ~TGuardedPhoto();
    TGuardedPhoto(const TGuardedPhoto &) = delete;
    TGuardedPhoto &operator=(const TGuardedPhoto &) = delete;

    // Opens target, the file the photo's path leads to (links resolved), without following a link
    // in its place, and checks that it is the regular file identity describes and that path still
    // leads to it as it did. Then makes the link ExifTool reads it through, a ".jpg" name in
    // linkFolder (a private folder). False, with the reason for the user, when the photo changed,
    // is gone or cannot be opened; nothing is left open or behind then.
    bool Open(const QString &path, const QString &target, const TFileIdentity &identity, const QString &linkFolder,
              QString &reason);

    // The name ExifTool reads the photo by, and the new file it writes: both lead, through
    // /proc/self/fd, to what this object holds open, so only a child that inherited
    // Descriptors() can use them.
    const QString &Source() const { return fSource; }
    const QString &Output() const { return fOutput; }
    QList<int> Descriptors() const { return {fFolder, fPhoto}; }

    // Once ExifTool has written Output completely: gives the new file the photo's owner, group
    // and permissions where it may, then, if the photo is still unchanged at its path, puts the
    // new file in its place. Otherwise leaves the photo alone and reason says why. The new file
    // never remains beside the photo. Any thread; call once.
    TInstallResult Install(QString &reason);

    // Removes the new file unless installed and the link, and closes the files. Called by the
    // destructor; safe to call again.
    void Close();

    // Why a photo is left alone when it changed after its keywords were read.
    static QString ChangedReason();

private:
    QString fPath;
    QString fName;
    QString fOutputName;
    QString fSource;
    QString fOutput;
    TFileIdentity fIdentity;
    int fFolder = -1;
    int fPhoto = -1;
    bool fInstalled = false;
};

} // namespace orvane
