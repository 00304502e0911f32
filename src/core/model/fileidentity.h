// What a photo file was when its keywords were read: enough to tell that it changed since.
#pragma once

#include <QString>

struct stat;

namespace orvane {

// Device, inode, size and both file times to the nanosecond, of the file a path leads to (links
// followed), and whether the path itself was a link. Any change by any program moves the
// status-change time, which no program can set back; a file swapped for a link to the same file
// shows in the link flag.
struct TFileIdentity
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = -1;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;
    bool IsLink = false;
    // False when the file could not be examined; such an identity equals no other.
    bool Valid = false;

    bool operator==(const TFileIdentity &other) const
    {
        return Valid && other.Valid && SameFile(other) && IsLink == other.IsLink;
    }
    // The same file, unchanged, whatever path led to it.
    bool SameFile(const TFileIdentity &other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size && ModifiedNs == other.ModifiedNs
               && ChangedNs == other.ChangedNs;
    }
};

TFileIdentity ReadFileIdentity(const QString &path);
// The identity of the file a stat() or fstat() described (IsLink stays false).
TFileIdentity FileIdentityOf(const struct stat &st);

} // namespace orvane
