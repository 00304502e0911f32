// What a photo file was when its keywords were read: enough to tell that it changed since.
#pragma once

#include <QString>

namespace orvane {

// Device, inode, size and both file times to the nanosecond, of the file a path leads to (links
// followed). Any change by any program moves the status-change time, which no program can set back.
struct TFileIdentity
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = -1;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;
    // False when the file could not be examined; such an identity equals no other.
    bool Valid = false;

    bool operator==(const TFileIdentity &other) const
    {
        return Valid && other.Valid && Device == other.Device && Inode == other.Inode && Size == other.Size
               && ModifiedNs == other.ModifiedNs && ChangedNs == other.ChangedNs;
    }
};

TFileIdentity ReadFileIdentity(const QString &path);

} // namespace orvane
