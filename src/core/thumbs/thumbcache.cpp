// The thumbnail cache on disk: size folders, GUID-named BMP thumbnails and two-line index files.
#include "core/thumbs/thumbcache.h"

#include "core/model/textlines.h"
#include "core/platform/fileutils.h"
#include "core/platform/privatefolder.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbsize.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

// Index files are a path and a file name; anything larger is not one of ours.
constexpr qint64 kMaxIndexFileSize = 64 * 1024;
// The longest file name the file systems we run on accept, in bytes.
constexpr qsizetype kMaxFileNameBytes = 255;
// Hex digits of the path hash in an index name: 128 bits keep any two paths apart.
constexpr qsizetype kHashDigits = 32;

// The photo's file name without its extension: what its index file names start with.
QString indexBaseName(const QString &jpgFullName)
{
    const QString fileName = QFileInfo(jpgFullName).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// Lines as a text file reader splits them: CR LF, LF or CR end a line; a final line end adds none.
QStringList readLines(const QString &path)
{
    QByteArray bytes;
    if (ReadRegularFile(path, kMaxIndexFileSize, bytes) != TReadFileResult::Read) {
        return {};
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return SplitLines(QString::fromUtf8(bytes));
}

// Line 2 must name a file inside the size folder; anything else would let a damaged or planted
// index point a forced rebuild at a file elsewhere.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Line 1 of an index: the photo's path with backslash, CR and LF escaped, so that any name a file
// system allows is one line. Paths without them are written as they are, so the index files of
// earlier versions still match.
QString indexPathLine(const QString &jpgFullName)
{
    QString line;
    line.reserve(jpgFullName.size());
    for (const QChar c : jpgFullName) {
        switch (c.unicode()) {
        case u'\\':
            line += QStringLiteral("\\\\");
            break;
        case u'\r':
            line += QStringLiteral("\\r");
            break;
        case u'\n':
            line += QStringLiteral("\\n");
            break;
        default:
            line += c;
        }
    }
    return line;
}

} // namespace

QString ThumbSizeFolder(const QString &folderThumbsRoot, int width, int height)
{
    return folderThumbsRoot + QString::asprintf("T%d_%d", width, height) + QLatin1Char('/');
}

bool CreateCacheFolders()
{
    return CreateCacheFolders(Settings().FolderThumbsRoot());
}

bool CreateCacheFolders(const QString &folderThumbsRoot)
{
    bool ok = true;
    for (const TThumbSize &size : ThumbSizes()) {
        ok = MakePrivateFolder(ThumbSizeFolder(folderThumbsRoot, size.Width(), size.Height())).isEmpty() && ok;
    }
    return ok;
}

TThumbCache::TThumbCache(const QString &folderThumbs) : fFolderThumbs(folderThumbs)
{}

bool TThumbCache::Prepare()
{
    const QString problem = MakePrivateFolder(fFolderThumbs);
    if (!problem.isEmpty()) {
        qWarning("Thumbnail folder %s not used: %s", qPrintable(fFolderThumbs), qPrintable(problem));
    }
    fUsable = problem.isEmpty();
    return fUsable;
}

QString TThumbCache::IndexFileName(const QString &jpgFullName)
{
    const QByteArray hash = QCryptographicHash::hash(jpgFullName.toUtf8(), QCryptographicHash::Sha256).toHex();
    QString base = indexBaseName(jpgFullName);
    while (base.toUtf8().size() > kMaxFileNameBytes - 1 - kHashDigits) {
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
    }
    return base + QLatin1Char('.') + QString::fromLatin1(hash.left(kHashDigits));
}

QString TThumbCache::FindCachedThumb(const QString &jpgFullName, bool forceRecreateThumbs) const
{
    const QString indexPath = fFolderThumbs + IndexFileName(jpgFullName);
    const QStringList lines = readLines(indexPath);
    if (lines.size() < 2 || lines.at(0) != indexPathLine(jpgFullName)) {
        return {};
    }
    const QString thumb = fFolderThumbs + lines.at(1);
    const QFileInfo thumbInfo(thumb);
    const bool exists = isPlainFileName(lines.at(1)) && !thumbInfo.isSymLink() && thumbInfo.isFile();
    // An index whose thumbnail is gone is of no further use to anyone.
    if (forceRecreateThumbs || !exists) {
        QFile::remove(indexPath);
    }
    return exists ? thumb : QString();
}

bool TThumbCache::WriteThumbIndex(const QString &jpgFullName, const QString &bmpFullName) const
{
    const QString indexPath = fFolderThumbs + IndexFileName(jpgFullName);
    const QString pathLine = indexPathLine(jpgFullName);
    const QString bmpName = QFileInfo(bmpFullName).fileName();
    // An index of this name that does not name this photo was written in a form that could not
    // hold its path (a line break in the name, before paths were escaped, split it and put the
    // thumbnail on its last line): that thumbnail belongs to nobody once the index is replaced.
    const QStringList old = readLines(indexPath);
    const QString oldBmpName = old.isEmpty() ? QString() : old.last();
    const QString orphan = old.size() >= 2 && old.at(0) != pathLine && isPlainFileName(oldBmpName)
                                   && oldBmpName.endsWith(QLatin1String(".bmp")) && oldBmpName != bmpName
                               ? fFolderThumbs + oldBmpName
                               : QString();
    const QByteArray content = (pathLine + QStringLiteral("\r\n") + bmpName + QStringLiteral("\r\n")).toUtf8();
    if (!WritePrivateFile(indexPath, content)) {
        return false;
    }
    if (!orphan.isEmpty() && !QFileInfo(orphan).isSymLink()) {
        QFile::remove(orphan);
    }
    return true;
}

QString TThumbCache::NewThumbFullName() const
{
    return fFolderThumbs + NewGuidString() + QStringLiteral(".bmp");
}

} // namespace orvane
