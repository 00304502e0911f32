// A keyword change from the records in memory to the files and back.
#include "core/session/keywordchange.h"

#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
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

const QString &FailedToStartText()
{
    static const QString text = QStringLiteral("Execute ExifTool.exe failed.");
    return text;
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
// kept their old keywords. done tells the caller, who shows the records, that they changed.
void FinishWrite(TFileSet &fileSet, const QList<TPhotoWrite> &photos, QList<TWriteProblem> problems,
                 const TWriteOutcome &outcome, const TKeywordWriteDone &done)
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
    auto command = std::make_unique<TExifToolCommand>(KeywordWriteArguments(share.argumentFile) + tail,
                                                      share.argumentFile, int(share.photos.size()));
    // One group per photo: a stop between two groups leaves every photo whole, written or not.
    command->SetStoppable(true);
    return command;
}

// The photos a change is for: the selected shown ones as the command found them. Kept by path,
// because the selection and the filter may change while the call waits, and a record may go.
QStringList SelectedShownPaths(const TFileSet &fileSet)
{
    QStringList paths;
    for (const TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (fileInfo->Selected) {
            paths.append(fileInfo->JpgFullName);
        }
    }
    return paths;
}

// The records of those photos now, in the same order; a photo no longer in the set is left out.
QList<TFileInfo *> RecordsOf(const TFileSet &fileSet, const QStringList &paths)
{
    const QHash<QString, TFileInfo *> byPath = fileSet.RecordsByPath();
    QList<TFileInfo *> records;
    for (const QString &path : paths) {
        if (TFileInfo *fileInfo = byPath.value(path, nullptr)) {
            records.append(fileInfo);
        }
    }
    return records;
}

// Reads again the photos to be written whose records may not show what their files hold: never
// read, or changed on disk since they were read.
void RefreshStaleRecords(TFileSet &fileSet, const QList<TFileInfo *> &targets)
{
    QStringList stale;
    for (const TFileInfo *fileInfo : targets) {
        if (!fileInfo->KeywordsRead || !(fileInfo->Identity == ReadFileIdentity(fileInfo->JpgFullName))) {
            stale.append(fileInfo->JpgFullName);
        }
    }
    if (!stale.isEmpty()) {
        ApplyKeywordRows(fileSet, ReadKeywordRows(stale));
    }
}

void WriteInBackground(TFileSet &fileSet, const QList<TFileInfo *> &targets, const QStringList &keywordsToChangeList,
                       TKeywordOperation ko, bool preserveFileDateTime, TXmpWriteOptions xmp,
                       std::shared_ptr<TKeywordWriteLock> lock, TKeywordWriteDone done)
{
    TWriteShare share;
    QList<TWriteProblem> problems;
    for (TFileInfo *fileInfo : targets) {
        AddPhotoToShare(share, problems, *fileInfo, keywordsToChangeList, ko, preserveFileDateTime, xmp);
    }
    if (share.photos.isEmpty()) {
        FinishWrite(fileSet, {}, problems, {}, done);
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
            FinishWrite(fileSet, photos, problems, *outcome, done);
        };
        started = RunExifToolInBackground(std::move(command), KeywordOperationCaption(ko), std::move(followUp));
    }
    if (!started) {
        QFile::remove(share.argumentFile);
        ShowMessage(FailedToStartText());
        RestorePhotos(fileSet, share.photos, problems);
        FinishWrite(fileSet, {}, problems, {}, done);
    }
}

void WriteInParallel(TFileSet &fileSet, const QList<TFileInfo *> &targets, const QStringList &keywordsToChangeList,
                     TKeywordOperation ko, bool preserveFileDateTime, TXmpWriteOptions xmp,
                     const TKeywordWriteDone &done)
{
    const int shareCount = std::max(1, QThread::idealThreadCount());
    std::vector<TWriteShare> shares(static_cast<std::size_t>(shareCount));
    QList<TWriteProblem> problems;
    for (int k = 0; k < targets.size(); ++k) {
        AddPhotoToShare(shares[std::size_t(k % shareCount)], problems, *targets.at(k), keywordsToChangeList, ko,
                        preserveFileDateTime, xmp);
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
    RunExifToolCommands(batch, int(targets.size()), KeywordOperationCaption(ko));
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
    FinishWrite(fileSet, written, problems, outcome, done);
}

} // namespace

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
    const QStringList paths = SelectedShownPaths(fileSet);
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
    // Nothing removes records from here on: the window refuses loads and deletions while the
    // refresh waits, and reading again updates records in place.
    const QList<TFileInfo *> targets = RecordsOf(fileSet, paths);
    RefreshStaleRecords(fileSet, targets);
    const bool preserveFileDateTime = Settings().PreserveFileDateTime();
    const TXmpWriteOptions xmp{Settings().KeepXmpInStep(), Settings().WriteXmpToAll()};
    if (targets.size() > kSingleProcessFiles) {
        WriteInParallel(fileSet, targets, changeList, ko, preserveFileDateTime, xmp, done);
    } else {
        WriteInBackground(fileSet, targets, changeList, ko, preserveFileDateTime, xmp, std::move(lock),
                          std::move(done));
    }
}

} // namespace orvane
