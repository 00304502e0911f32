// Writing keyword changes through ExifTool.
#include "core/exiftool/keywordwriter.h"

#include "core/exiftool/keywordreader.h"
#include "core/model/keywordtext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// True for C0 controls (below 0x20), DEL and the C1 range 0x7F–0x9F, and the Unicode line and
// paragraph separators U+2028 and U+2029.
bool IsUnstorableCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

QString VisibleKeyword(const QString &keyword)
{
    QString text;
    for (const QChar c : keyword) {
        switch (c.unicode()) {
        case u'\n':
            text += QStringLiteral("\\n");
            break;
        case u'\r':
            text += QStringLiteral("\\r");
            break;
        case u'\t':
            text += QStringLiteral("\\t");
            break;
        default:
            if (IsUnstorableCharacter(c)) {
                text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                text += c;
            }
        }
    }
    return text;
}

} // namespace

// A keyword is flagged when its UTF-8 form exceeds kMaxKeywordBytes or any of its characters is
// unstorable. Length counts bytes, not characters, so "é" counts two. The result keeps the input's
// order and duplicates.
QStringList UnstorableKeywords(const QStringList &keywords)
{
    QStringList result;
    for (const QString &keyword : keywords) {
        bool unstorable = keyword.toUtf8().size() > kMaxKeywordBytes;
        for (const QChar c : keyword) {
            unstorable = unstorable || IsUnstorableCharacter(c);
        }
        if (unstorable) {
            result.append(keyword);
        }
    }
    return result;
}

// Each keyword is escaped first, so a keyword holding a line break still takes exactly one line of
// the message.
QString UnstorableKeywordsMessage(const QStringList &unstorable)
{
    QStringList shown;
    for (const QString &keyword : unstorable) {
        shown.append(VisibleKeyword(keyword));
    }
    return QStringLiteral("Keywords longer than 64 bytes or holding line breaks or other control characters cannot "
                          "be stored:\n")
           + shown.join(QLatin1Char('\n'));
}

// The list is changed in place. For koReplace the list must hold the old keyword first and the new
// one second. With fewer than two items, or when IndexOf does not find the old keyword, nothing
// changes.
void ApplyKeywordOperation(TKwStringList &keywords, const QStringList &keywordsToChangeList, TKeywordOperation ko)
{
    switch (ko) {
    case koAddOverride:
        keywords.Clear();
        keywords.AddStrings(keywordsToChangeList);
        break;
    case koAddAppend:
        keywords.AddStrings(keywordsToChangeList);
        break;
    case koDeleteAll:
        keywords.Clear();
        break;
    case koDeleteSome:
        keywords.DeleteStrings(keywordsToChangeList);
        break;
    case koReplace:
        if (keywordsToChangeList.size() >= 2) {
            const int index = keywords.IndexOf(keywordsToChangeList.at(0));
            if (index >= 0) {
                keywords.Delete(index);
                keywords.Add(keywordsToChangeList.at(1));
            }
        }
        break;
    }
}

// Removed collects every keyword of the old list, the old IPTC list or the old dc:subject that the
// new list lacks, each once. Renamed takes the replace pair when the old keyword was present. It
// also takes any new keyword that IndexOf finds in the old list with different text. Needed holds
// new keywords missing from the old list or from dc:subject. For example, old {a}, dc:subject {},
// new {a, b} gives nothing removed and Needed = {a, b}.
THierarchyChange HierarchyChangeOf(const TKwStringList &oldKeywords, const TXmpState &oldXmp,
                                   const TKwStringList &newKeywords, const QStringList &keywordsToChangeList,
                                   TKeywordOperation ko)
{
    THierarchyChange change;
    for (const QStringList *before : {&oldKeywords.Strings(), &oldXmp.IptcKeywords, &oldXmp.DcSubject}) {
        for (const QString &keyword : *before) {
            if (!newKeywords.ContainsString(keyword) && !TextInList(change.Removed, keyword)) {
                change.Removed.append(keyword);
            }
        }
    }
    if (ko == koReplace && keywordsToChangeList.size() >= 2 && oldKeywords.ContainsString(keywordsToChangeList.at(0))) {
        const int index = newKeywords.IndexOf(keywordsToChangeList.at(1));
        if (index >= 0) {
            change.Renamed.append({keywordsToChangeList.at(0), newKeywords[index]});
        }
    }
    for (const QString &keyword : newKeywords) {
        const int index = oldKeywords.IndexOf(keyword);
        if (index >= 0 && oldKeywords[index] != keyword) {
            change.Renamed.append({oldKeywords[index], keyword});
        }
    }
    for (const QString &keyword : newKeywords) {
        if (!oldKeywords.ContainsString(keyword) || !TextInList(oldXmp.DcSubject, keyword)) {
            change.Needed.append(keyword);
        }
    }
    return change;
}

// An empty list stays empty, so no hierarchy is created where the photo had none. The leaf is the
// text after the last separator, or the whole entry when there is none. A renamed leaf keeps its
// path: "Places|Paris" with Paris→Lyon becomes "Places|Lyon". Entries whose leaf was removed are
// dropped. Each needed keyword that no leaf matches is added as a top-level entry.
QStringList UpdateHierarchy(const QStringList &entries, QChar separator, const THierarchyChange &change)
{
    if (entries.isEmpty()) {
        return entries;
    }
    const auto leafOf = [separator](const QString &entry) { return entry.mid(entry.lastIndexOf(separator) + 1); };
    QStringList result;
    for (const QString &entry : entries) {
        const QString leaf = leafOf(entry);
        const auto rename = std::find_if(change.Renamed.cbegin(), change.Renamed.cend(),
                                         [&leaf](const auto &pair) { return SameKeyword(leaf, pair.first); });
        if (rename != change.Renamed.cend()) {
            result.append(entry.left(entry.size() - leaf.size()) + rename->second);
        } else if (!TextInList(change.Removed, leaf)) {
            result.append(entry);
        }
    }
    for (const QString &keyword : change.Needed) {
        // Such a keyword would read back as levels, its last part a keyword nobody gave.
        if (keyword.contains(separator)) {
            continue;
        }
        const bool present = std::any_of(result.cbegin(), result.cend(),
                                         [&](const QString &entry) { return SameKeyword(leafOf(entry), keyword); });
        if (!present) {
            result.append(keyword);
        }
    }
    // Exact duplicates can arise when a rename produces an entry that already exists.
    result.removeDuplicates();
    return result;
}

namespace {

// Assignments that set a list tag to exactly these items (none: the tag goes).
void AppendListAssignment(QStringList &group, const QString &tag, const QStringList &items)
{
    // An empty list yields only the bare assignment, which deletes the tag.
    if (items.isEmpty()) {
        group.append(tag + QLatin1Char('='));
    }
    for (const QString &item : items) {
        group.append(tag + QLatin1Char('=') + item);
    }
}

} // namespace

// Changes fileInfo to what the file will hold once the group succeeds: keywords, character-set
// flag and the XMP state. The caller therefore gets both the arguments and the updated record.
QStringList BuildArgumentGroup(TFileInfo &fileInfo, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                               bool preserveFileDateTime, const TWriteFiles &files, TXmpWriteOptions xmp)
{
    // This copy is taken before the operation because HierarchyChangeOf needs the keywords as they
    // were.
    const TKwStringList oldKeywords = fileInfo.KeywordList;
    ApplyKeywordOperation(fileInfo.KeywordList, keywordsToChangeList, ko);
    QStringList group{QStringLiteral("-progress")};
    if (preserveFileDateTime) {
        group.append(QStringLiteral("-preserve"));
    }
    // A keyword beyond 64 bytes can only be one the photo already had (new ones are refused);
    // without -m ExifTool would cut it short.
    bool keepsLongKeyword = false;
    for (const QString &keyword : fileInfo.KeywordList) {
        keepsLongKeyword = keepsLongKeyword || keyword.toUtf8().size() > kMaxKeywordBytes;
    }
    if (keepsLongKeyword) {
        group.append(QStringLiteral("-m"));
    }
    if (fileInfo.IsEncodeFlagMissing) {
        group.append(QStringLiteral("-CodedCharacterSet=UTF8"));
        // Cleared so that a later write to the same record does not declare the character set
        // again.
        fileInfo.IsEncodeFlagMissing = false;
    }
    group.append({QStringLiteral("-charset"), QStringLiteral("filename=utf8"), QStringLiteral("-charset"),
                  QStringLiteral("IPTC=utf8")});
    // Named by group: an unqualified name would also rewrite other groups' "Keywords" tags (XMP-pdf).
    AppendListAssignment(group, QStringLiteral("-IPTC:Keywords"), fileInfo.KeywordList.Strings());
    // Must run before the next line, which overwrites the old IPTC keywords that HierarchyChangeOf
    // compares against.
    const THierarchyChange change =
        HierarchyChangeOf(oldKeywords, fileInfo.Xmp, fileInfo.KeywordList, keywordsToChangeList, ko);
    fileInfo.Xmp.IptcKeywords = fileInfo.KeywordList.Strings();
    if (xmp.InStep) {
        // Writes a hierarchy tag only when the update changed it. Untouched tags are left alone,
        // and absent tags stay absent.
        const auto follow = [&](const QString &tag, QChar separator, QStringList &entries) {
            const QStringList updated = UpdateHierarchy(entries, separator, change);
            if (updated != entries) {
                AppendListAssignment(group, tag, updated);
                entries = updated;
            }
        };
        // dc:subject is rewritten only where XMP exists or ForAll asks for it. After that the
        // photo counts as having XMP.
        if (fileInfo.Xmp.HasXmp || xmp.ForAll) {
            AppendListAssignment(group, QStringLiteral("-XMP-dc:Subject"), fileInfo.KeywordList.Strings());
            fileInfo.Xmp.DcSubject = fileInfo.KeywordList.Strings();
            follow(QStringLiteral("-XMP-lr:HierarchicalSubject"), u'|', fileInfo.Xmp.LrHierarchicalSubject);
            follow(QStringLiteral("-XMP-digiKam:TagsList"), u'/', fileInfo.Xmp.DigiKamTagsList);
            follow(QStringLiteral("-XMP-mediapro:CatalogSets"), u'|', fileInfo.Xmp.MediaProCatalogSets);
            follow(QStringLiteral("-XMP-microsoft:LastKeywordXMP"), u'/', fileInfo.Xmp.MicrosoftLastKeywordXmp);
            fileInfo.Xmp.HasXmp = true;
        }
        // Windows' own list is EXIF, not XMP: one text, the keywords joined by ";".
        const QStringList xpKeywords = UpdateHierarchy(fileInfo.Xmp.XpKeywords, u';', change);
        if (xpKeywords != fileInfo.Xmp.XpKeywords) {
            group.append(QStringLiteral("-XPKeywords=") + xpKeywords.join(QLatin1Char(';')));
            fileInfo.Xmp.XpKeywords = xpKeywords;
        }
        // Guideline readers trust IPTC only while its digest matches; ExifTool leaves it stale.
        if (fileInfo.Xmp.HasIptcDigest) {
            group.append(QStringLiteral("-IPTCDigest=new"));
        }
    }
    // ExifTool reads Source and writes the result to Output.
    group.append({QStringLiteral("-o"), files.Output, files.Source});
    // Printed once the group is over, with ExifTool's status: 0 only when the output is complete.
    group.append({QStringLiteral("-echo3"), QStringLiteral("{written %1 ${status}}").arg(files.Index)});
    // Ends this file's group, so each photo's arguments and status line stand apart within one
    // ExifTool run.
    group.append(QStringLiteral("-execute"));
    group.append(QString());
    return group;
}

// Only lines exactly of the form "{written N S}" with S equal to "0" count. "{written 3 0}" adds
// 3, while "{written 3 1}" and any other output are ignored.
QSet<int> FinishedWriteGroups(const QStringList &outputLines)
{
    static const QRegularExpression mark(QStringLiteral("^\\{written (\\d+) (\\d+)\\}$"));
    QSet<int> finished;
    for (const QString &line : outputLines) {
        const QRegularExpressionMatch match = mark.match(line);
        if (match.hasMatch() && match.captured(2) == QLatin1String("0")) {
            finished.insert(match.captured(1).toInt());
        }
    }
    return finished;
}

QStringList KeywordWriteArguments(const QString &argumentFile)
{
    return {QStringLiteral("-@"), argumentFile};
}

QString KeywordOperationCaption(TKeywordOperation ko)
{
    switch (ko) {
    case koAddAppend:
    case koAddOverride:
        return QStringLiteral("Paste keywords...");
    case koDeleteSome:
    case koDeleteAll:
        return QStringLiteral("Delete keywords...");
    case koReplace:
        return QStringLiteral("Replace keywords...");
    }
    // Reached only for a value outside the listed operations.
    return QStringLiteral("???");
}

QString ExifToolTemporaryFile(const QString &target)
{
    return target + QStringLiteral("_exiftool_tmp");
}

// Returns the first reason the photo must not be written, or an empty text when it may be written.
// Target is cleared at the start and again when the file is missing. On the later refusals it
// keeps the resolved path, and on success it holds the canonical file to write.
QString WriteObstacle(const TFileInfo &fileInfo, QString &target)
{
    target.clear();
    if (!fileInfo.KeywordsRead) {
        return QStringLiteral("its keywords could not be read");
    }
    for (const QString &keyword : fileInfo.KeywordList) {
        // A NUL inside a keyword is refused here.
        if (keyword.contains(QChar(0))) {
            return QStringLiteral("it holds a keyword that cannot be written back");
        }
    }
    // A link another user made, in a folder others may write, may lead to a file of ours they
    // cannot read: it is never written through. The user's own links (and the system's) are.
    struct stat linkStat = {};
    // lstat examines the link itself, not what it leads to. So only links owned by neither this
    // user nor root are refused.
    if (::lstat(QFile::encodeName(fileInfo.JpgFullName).constData(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)
        && linkStat.st_uid != ::geteuid() && linkStat.st_uid != 0) {
        return QStringLiteral("it is a link another user made");
    }
    // A link stays a link: the real file is written, and the link still leads to it.
    const QFileInfo info(fileInfo.JpgFullName);
    // Empty when the file or a link's destination does not exist.
    target = info.canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        target.clear();
        return QStringLiteral("the file is missing");
    }
    struct stat st = {};
    const QByteArray nativeTarget = QFile::encodeName(target);
    // No write bit for its owner means read-only, also for root, who could write it anyway.
    if (::stat(nativeTarget.constData(), &st) != 0 || (st.st_mode & S_IWUSR) == 0
        || ::access(nativeTarget.constData(), W_OK) != 0) {
        return QStringLiteral("the file is read-only");
    }
    const QByteArray nativeFolder = QFile::encodeName(QFileInfo(target).absolutePath());
    // Write and search permission on the folder are needed because ExifTool creates its temporary
    // file beside the target.
    if (::access(nativeFolder.constData(), W_OK | X_OK) != 0) {
        return QStringLiteral("its folder is read-only");
    }
    const QString temporary = ExifToolTemporaryFile(target);
    // exists() follows links, so a dangling link in the temporary file's place is caught only by
    // isSymLink().
    if (QFileInfo(temporary).exists() || QFileInfo(temporary).isSymLink()) {
        return QStringLiteral("ExifTool's temporary file %1 is in the way").arg(temporary);
    }
    return QString();
}

} // namespace orvane
