// Writing keyword changes through ExifTool.
#include "core/exiftool/keywordwriter.h"

#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/writelock.h"
#include "core/model/keywordtext.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// One photo of a write: the record's path, the file ExifTool writes and the set it should hold.
struct TPhotoWrite
{
    QString path;
    QString target;
    TKwStringList oldKeywords;
    bool oldEncodeFlagMissing = false;
    TXmpState oldXmp;
    TKwStringList newKeywords;
};

struct TWriteShare
{
    QStringList arguments;
    QList<TPhotoWrite> photos;
    QString argumentFile;
};

// A photo that was not changed, and why (empty when only ExifTool knows).
struct TWriteProblem
{
    QString path;
    QString reason;
};

// What the run and the read-back after it found.
struct TWriteOutcome
{
    TKeywordReadResult readBack;
    QStringList leftovers;
    // Photos ExifTool named in an error, with its words.
    QHash<QString, QString> errors;
};

// ExifTool ends an error about a file with " - " and the file's name.
void CollectErrors(const TExifToolCommand &command, const QList<TPhotoWrite> &photos, TWriteOutcome &outcome)
{
    const QStringList &lines = command.ExifToolErrOutput();
    for (const TPhotoWrite &photo : photos) {
        const QString ending = QStringLiteral(" - ") + photo.target;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("Error")) && line.endsWith(ending)) {
                QString reason = line.chopped(ending.size());
                if (reason.startsWith(QLatin1String("Error: "))) {
                    reason.remove(0, 7);
                }
                outcome.errors.insert(photo.path, reason);
                break;
            }
        }
    }
}

std::function<void()> &RecordsChangedHandler()
{
    static std::function<void()> handler;
    return handler;
}

const QString &FailedToStartText()
{
    static const QString text = QStringLiteral("Execute ExifTool.exe failed.");
    return text;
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
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c.unicode() == 0x2028
                || c.unicode() == 0x2029) {
                text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                text += c;
            }
        }
    }
    return text;
}

bool IsUnstorableCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

QStringList PathsOf(const QList<TPhotoWrite> &photos)
{
    QStringList paths;
    paths.reserve(photos.size());
    for (const TPhotoWrite &photo : photos) {
        paths.append(photo.path);
    }
    return paths;
}

// Temporary files ExifTool left beside photos of the write.
QStringList LeftoverTemporaryFiles(const QList<TPhotoWrite> &photos)
{
    QStringList leftovers;
    for (const TPhotoWrite &photo : photos) {
        const QString temporary = ExifToolTemporaryFile(photo.target);
        if (QFileInfo(temporary).exists() || QFileInfo(temporary).isSymLink()) {
            leftovers.append(temporary);
        }
    }
    return leftovers;
}

QString ProblemsMessage(const QList<TWriteProblem> &problems, const QStringList &leftovers)
{
    QString text;
    if (!problems.isEmpty()) {
        QStringList lines;
        for (const TWriteProblem &problem : problems) {
            lines.append(problem.reason.isEmpty() ? problem.path
                                                  : QStringLiteral("%1 (%2)").arg(problem.path, problem.reason));
        }
        text = QStringLiteral("ExifTool could not update these files; they keep their old keywords:\n")
               + PathListText(lines);
    }
    if (!leftovers.isEmpty()) {
        if (!text.isEmpty()) {
            text += QStringLiteral("\n\n");
        }
        text += QStringLiteral("ExifTool left these temporary files beside the photos, and no keyword can be written "
                               "to those photos while they are there. If no other program is writing the photos, "
                               "delete these files and try again:\n")
                + PathListText(leftovers);
    }
    return text;
}

// Gives photos whose write never started what they held before: their files did not change.
void RestorePhotos(TFileSet &fileSet, const QList<TPhotoWrite> &photos, QList<TWriteProblem> &problems)
{
    QHash<QString, const TPhotoWrite *> byPath;
    for (const TPhotoWrite &photo : photos) {
        byPath.insert(photo.path, &photo);
        problems.append({photo.path, QString()});
    }
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        TFileInfo *fileInfo = fileSet.FilesAll(i);
        if (const TPhotoWrite *photo = byPath.value(fileInfo->JpgFullName, nullptr)) {
            fileInfo->KeywordList = photo->oldKeywords;
            fileInfo->IsEncodeFlagMissing = photo->oldEncodeFlagMissing;
            fileInfo->Xmp = photo->oldXmp;
        }
    }
}

// Makes every record of the write show what its file holds and tells the user once which photos
// kept their old keywords. later: the write's call has long returned, so whoever shows the
// records must hear of the change.
void FinishWrite(TFileSet &fileSet, const QList<TPhotoWrite> &photos, QList<TWriteProblem> problems,
                 const TWriteOutcome &outcome, bool later, const TKeywordWriteDone &done)
{
    ApplyKeywordRows(fileSet, outcome.readBack);
    QHash<QString, const TKeywordRow *> rows;
    for (const TKeywordRow &row : outcome.readBack.Rows) {
        rows.insert(row.Path, &row);
    }
    TKeywordWriteReport report;
    for (const TPhotoWrite &photo : photos) {
        const TKeywordRow *row = rows.value(photo.path, nullptr);
        if (outcome.errors.contains(photo.path)) {
            problems.append({photo.path, outcome.errors.value(photo.path)});
        } else if (!row) {
            problems.append({photo.path, QStringLiteral("not read back")});
        } else if (!(TKwStringList(row->Keywords) == photo.newKeywords)) {
            problems.append({photo.path, QString()});
        } else {
            ++report.Written;
        }
    }
    for (const TWriteProblem &problem : std::as_const(problems)) {
        report.Failed.append(problem.path);
    }
    if (later && RecordsChangedHandler()) {
        RecordsChangedHandler()();
    }
    const QString message = ProblemsMessage(problems, outcome.leftovers);
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
    if (done) {
        done(report);
    }
}

// Builds the group of a selected photo that can be written, or notes why it cannot.
void AddPhotoToShare(TWriteShare &share, QList<TWriteProblem> &problems, TFileInfo &fileInfo,
                     const QStringList &keywordsToChangeList, TKeywordOperation ko, bool preserveFileDateTime,
                     TXmpWriteOptions xmp)
{
    QString target;
    const QString obstacle = WriteObstacle(fileInfo, target);
    if (!obstacle.isEmpty()) {
        problems.append({fileInfo.JpgFullName, obstacle});
        return;
    }
    TPhotoWrite photo;
    photo.path = fileInfo.JpgFullName;
    photo.target = target;
    photo.oldKeywords = fileInfo.KeywordList;
    photo.oldEncodeFlagMissing = fileInfo.IsEncodeFlagMissing;
    photo.oldXmp = fileInfo.Xmp;
    share.arguments.append(BuildArgumentGroup(fileInfo, keywordsToChangeList, ko, preserveFileDateTime, target, xmp));
    photo.newKeywords = fileInfo.KeywordList;
    share.photos.append(photo);
}

// Writes the share's argument file and makes its command; the groups an argument file cannot
// carry go on the command line after it.
std::unique_ptr<TExifToolCommand> PrepareCommand(TWriteShare &share, const QString &folder)
{
    QStringList inFile;
    QStringList tail;
    SplitArgumentGroups(share.arguments, inFile, tail);
    tail.removeAll(QString());
    share.argumentFile = NewArgumentFileName(folder);
    if (!WriteArgumentFile(share.argumentFile, inFile)) {
        return nullptr;
    }
    return std::make_unique<TExifToolCommand>(KeywordWriteArguments(share.argumentFile) + tail, share.argumentFile,
                                              int(share.photos.size()));
}

// Reads again the photos to be written whose records may not show what their files hold: never
// read, or changed on disk since they were read.
void RefreshStaleRecords(TFileSet &fileSet)
{
    QStringList stale;
    for (const TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (fileInfo->Selected
            && (!fileInfo->KeywordsRead || !(fileInfo->Identity == ReadFileIdentity(fileInfo->JpgFullName)))) {
            stale.append(fileInfo->JpgFullName);
        }
    }
    if (!stale.isEmpty()) {
        ApplyKeywordRows(fileSet, ReadKeywordRows(stale));
    }
}

void WriteInBackground(TFileSet &fileSet, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                       bool preserveFileDateTime, TXmpWriteOptions xmp, std::shared_ptr<TKeywordWriteLock> lock,
                       TKeywordWriteDone done)
{
    TWriteShare share;
    QList<TWriteProblem> problems;
    for (TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (fileInfo->Selected) {
            AddPhotoToShare(share, problems, *fileInfo, keywordsToChangeList, ko, preserveFileDateTime, xmp);
        }
    }
    if (share.photos.isEmpty()) {
        FinishWrite(fileSet, {}, problems, {}, false, done);
        return;
    }
    const QString folder = ArgumentFileFolder();
    std::unique_ptr<TExifToolCommand> command = PrepareCommand(share, folder);
    bool started = false;
    if (command) {
        const QList<TPhotoWrite> photos = share.photos;
        auto outcome = std::make_shared<TWriteOutcome>();
        TBackgroundFollowUp followUp;
        // The read-back runs on the worker while the runner still counts as busy and the lock is
        // held: the files it reads cannot be touched by another write meanwhile.
        followUp.afterRun = [photos, folder, outcome, lock, xmp](TExifToolCommand &command) {
            CollectErrors(command, photos, *outcome);
            outcome->readBack = ReadKeywordRowsInThisThread(PathsOf(photos), folder, xmp.InStep);
            outcome->leftovers = LeftoverTemporaryFiles(photos);
            lock->Release();
        };
        followUp.onFinished = [&fileSet, photos, problems, outcome, done](TExifToolCommand &) {
            FinishWrite(fileSet, photos, problems, *outcome, true, done);
        };
        started = RunExifToolInBackground(std::move(command), KeywordOperationCaption(ko), std::move(followUp));
    }
    if (!started) {
        QFile::remove(share.argumentFile);
        ShowMessage(FailedToStartText());
        RestorePhotos(fileSet, share.photos, problems);
        FinishWrite(fileSet, {}, problems, {}, false, done);
    }
}

void WriteInParallel(TFileSet &fileSet, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                     bool preserveFileDateTime, TXmpWriteOptions xmp, const TKeywordWriteDone &done)
{
    const int shareCount = std::max(1, QThread::idealThreadCount());
    std::vector<TWriteShare> shares(static_cast<std::size_t>(shareCount));
    QList<TWriteProblem> problems;
    const QList<TFileInfo *> filtered = fileSet.FilteredList();
    for (int k = 0; k < filtered.size(); ++k) {
        if (filtered.at(k)->Selected) {
            AddPhotoToShare(shares[std::size_t(k % shareCount)], problems, *filtered.at(k), keywordsToChangeList, ko,
                            preserveFileDateTime, xmp);
        }
    }

    const QString folder = ArgumentFileFolder();
    std::vector<std::unique_ptr<TExifToolCommand>> commands(shares.size());
    QList<TExifToolCommand *> batch;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (!shares[i].photos.isEmpty()) {
            commands[i] = PrepareCommand(shares[i], folder);
            if (commands[i]) {
                batch.append(commands[i].get());
            }
        }
    }
    RunExifToolCommands(batch, fileSet.SelectedCount(), KeywordOperationCaption(ko));
    QList<TPhotoWrite> written;
    QList<TPhotoWrite> notStarted;
    TWriteOutcome outcome;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (!shares[i].argumentFile.isEmpty()) {
            QFile::remove(shares[i].argumentFile);
        }
        const bool started = commands[i] && commands[i]->ExecuteResult();
        (started ? written : notStarted).append(shares[i].photos);
        if (started) {
            CollectErrors(*commands[i], shares[i].photos, outcome);
        }
    }
    if (!notStarted.isEmpty()) {
        ShowMessage(FailedToStartText());
        RestorePhotos(fileSet, notStarted, problems);
    }
    if (!written.isEmpty()) {
        outcome.readBack = ReadKeywordRows(PathsOf(written));
        outcome.leftovers = LeftoverTemporaryFiles(written);
    }
    FinishWrite(fileSet, written, problems, outcome, false, done);
}

} // namespace

void SetKeywordRecordsChangedHandler(std::function<void()> handler)
{
    RecordsChangedHandler() = std::move(handler);
}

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

QStringList UpdateHierarchy(const QStringList &entries, QChar separator, const TKwStringList &oldKeywords,
                            const TKwStringList &newKeywords, const QStringList &keywordsToChangeList,
                            TKeywordOperation ko)
{
    QStringList removed;
    for (const QString &keyword : oldKeywords) {
        if (!newKeywords.ContainsString(keyword)) {
            removed.append(keyword);
        }
    }
    if (removed.isEmpty()) {
        return entries;
    }
    const bool renames = ko == koReplace && keywordsToChangeList.size() >= 2;
    QStringList result;
    for (const QString &entry : entries) {
        const qsizetype cut = entry.lastIndexOf(separator);
        const QString leaf = entry.mid(cut + 1);
        if (!TextInList(removed, leaf)) {
            result.append(entry);
        } else if (renames && SameKeyword(leaf, keywordsToChangeList.at(0))) {
            result.append(entry.left(cut + 1) + keywordsToChangeList.at(1));
        }
    }
    result.removeDuplicates();
    return result;
}

namespace {

// Assignments that set a list tag to exactly these items (none: the tag goes).
void AppendListAssignment(QStringList &group, const QString &tag, const QStringList &items)
{
    if (items.isEmpty()) {
        group.append(tag + QLatin1Char('='));
    }
    for (const QString &item : items) {
        group.append(tag + QLatin1Char('=') + item);
    }
}

} // namespace

QStringList BuildArgumentGroup(TFileInfo &fileInfo, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                               bool preserveFileDateTime, const QString &target, TXmpWriteOptions xmp)
{
    const TKwStringList oldKeywords = fileInfo.KeywordList;
    ApplyKeywordOperation(fileInfo.KeywordList, keywordsToChangeList, ko);
    QStringList group{QStringLiteral("-progress"), QStringLiteral("-overwrite_original")};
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
        fileInfo.IsEncodeFlagMissing = false;
    }
    group.append({QStringLiteral("-charset"), QStringLiteral("filename=utf8"), QStringLiteral("-charset"),
                  QStringLiteral("IPTC=utf8")});
    // Named by group: an unqualified name would also rewrite other groups' "Keywords" tags (XMP-pdf).
    AppendListAssignment(group, QStringLiteral("-IPTC:Keywords"), fileInfo.KeywordList.Strings());
    if (xmp.InStep) {
        if (fileInfo.Xmp.HasXmp || xmp.ForAll) {
            AppendListAssignment(group, QStringLiteral("-XMP-dc:Subject"), fileInfo.KeywordList.Strings());
            const struct
            {
                QString tag;
                QChar separator;
                QStringList *entries;
            } hierarchies[] = {
                {QStringLiteral("-XMP-lr:HierarchicalSubject"), u'|', &fileInfo.Xmp.LrHierarchicalSubject},
                {QStringLiteral("-XMP-digiKam:TagsList"), u'/', &fileInfo.Xmp.DigiKamTagsList},
                {QStringLiteral("-XMP-mediapro:CatalogSets"), u'|', &fileInfo.Xmp.MediaProCatalogSets},
            };
            for (const auto &hierarchy : hierarchies) {
                const QStringList updated = UpdateHierarchy(*hierarchy.entries, hierarchy.separator, oldKeywords,
                                                            fileInfo.KeywordList, keywordsToChangeList, ko);
                if (updated != *hierarchy.entries) {
                    AppendListAssignment(group, hierarchy.tag, updated);
                    *hierarchy.entries = updated;
                }
            }
            fileInfo.Xmp.HasXmp = true;
        }
        // Guideline readers trust IPTC only while its digest matches; ExifTool leaves it stale.
        if (fileInfo.Xmp.HasIptcDigest) {
            group.append(QStringLiteral("-IPTCDigest=new"));
        }
    }
    group.append(target.isEmpty() ? fileInfo.JpgFullName : target);
    group.append(QStringLiteral("-execute"));
    group.append(QString());
    return group;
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
    return QStringLiteral("???");
}

QString ExifToolTemporaryFile(const QString &target)
{
    return target + QStringLiteral("_exiftool_tmp");
}

QString WriteObstacle(const TFileInfo &fileInfo, QString &target)
{
    target.clear();
    if (!fileInfo.KeywordsRead) {
        return QStringLiteral("its keywords could not be read");
    }
    for (const QString &keyword : fileInfo.KeywordList) {
        if (keyword.contains(QChar(0))) {
            return QStringLiteral("it holds a keyword that cannot be written back");
        }
    }
    // A link stays a link: ExifTool replaces the file it is given, so it is given the real file.
    const QFileInfo info(fileInfo.JpgFullName);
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
    if (::access(nativeFolder.constData(), W_OK | X_OK) != 0) {
        return QStringLiteral("its folder is read-only");
    }
    const QString temporary = ExifToolTemporaryFile(target);
    if (QFileInfo(temporary).exists() || QFileInfo(temporary).isSymLink()) {
        return QStringLiteral("ExifTool's temporary file %1 is in the way").arg(temporary);
    }
    return QString();
}

bool ConfirmDeletion(const TFileSet &fileSet)
{
    const int selected = fileSet.SelectedCount();
    const QString many = QStringLiteral("Delete keywords from %1 files?").arg(selected);
    switch (Settings().ConfirmKeywordDel()) {
    case 1:
        return AskYesNo(selected <= 1 ? QStringLiteral("Delete keywords?") : many);
    case 3:
        return selected <= 1 || AskYesNo(many);
    default:
        return true;
    }
}

void ChangeKeywordsInSelectedFiles(TFileSet &fileSet, const QStringList &keywordsToChangeList, TKeywordOperation ko,
                                   TKeywordWriteDone done)
{
    // A keyword of blanks cannot be told apart from none by most readers. Blank lines of a pasted
    // or loaded list are left out, and a replacement by a blank keyword changes nothing.
    QStringList changeList = keywordsToChangeList;
    if (ko == koAddAppend || ko == koAddOverride) {
        changeList.removeIf([](const QString &k) { return RemoveWhiteSpace(k).isEmpty(); });
    }
    if (ko == koReplace && (changeList.size() < 2 || RemoveWhiteSpace(changeList.at(1)).isEmpty())) {
        return;
    }
    if ((ko == koAddAppend || ko == koAddOverride || ko == koDeleteSome) && changeList.isEmpty()) {
        return;
    }
    QStringList newKeywords;
    if (ko == koAddAppend || ko == koAddOverride) {
        newKeywords = changeList;
    } else if (ko == koReplace) {
        newKeywords.append(changeList.at(1));
    }
    const QStringList unstorable = UnstorableKeywords(newKeywords);
    if (!unstorable.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(unstorable));
        return;
    }
    // The new sets are computed from the records, so an earlier background write must have ended
    // and its photos be read back first.
    WaitForExifToolIdle();
    if ((ko == koDeleteSome || ko == koDeleteAll) && !ConfirmDeletion(fileSet)) {
        return;
    }
    auto lock = std::make_shared<TKeywordWriteLock>();
    if (!lock->Acquire(ArgumentFileFolder(), KeywordOperationCaption(ko))) {
        ShowMessage(QStringLiteral("No keyword was written: the lock file %1 could not be opened.")
                        .arg(TKeywordWriteLock::LockFileName(ArgumentFileFolder())));
        return;
    }
    RefreshStaleRecords(fileSet);
    const bool preserveFileDateTime = Settings().PreserveFileDateTime();
    const TXmpWriteOptions xmp{Settings().KeepXmpInStep(), Settings().WriteXmpToAll()};
    if (fileSet.SelectedCount() > kSingleProcessFiles) {
        WriteInParallel(fileSet, changeList, ko, preserveFileDateTime, xmp, done);
    } else {
        WriteInBackground(fileSet, changeList, ko, preserveFileDateTime, xmp, std::move(lock), std::move(done));
    }
}

} // namespace orvane
