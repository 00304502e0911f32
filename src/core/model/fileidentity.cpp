// File identities from stat().
#include "core/model/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace orvane {

// lstat() runs first so the path itself is judged as a link or not. When the path cannot be
// examined, the returned identity has Valid false and Size -1.
TFileIdentity ReadFileIdentity(const QString &path)
{
    TFileIdentity identity;
    const QByteArray native = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(native.constData(), &st) != 0) {
        return identity;
    }
    const bool isLink = S_ISLNK(st.st_mode);
    // A link whose target cannot be examined yields an invalid identity that still has IsLink set.
    if (isLink && ::stat(native.constData(), &st) != 0) {
        identity.IsLink = true;
        return identity;
    }
    // FileIdentityOf leaves IsLink false, so it is set only after the copy.
    identity = FileIdentityOf(st);
    identity.IsLink = isLink;
    return identity;
}

TFileIdentity FileIdentityOf(const struct stat &st)
{
    TFileIdentity identity;
    identity.Device = quint64(st.st_dev);
    identity.Inode = quint64(st.st_ino);
    identity.Size = qint64(st.st_size);
    // Whole seconds scale to nanoseconds before the fraction is added: 3 s and 250 ns give
    // 3000000250.
    identity.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    identity.ChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    identity.Valid = true;
    return identity;
}

} // namespace orvane
