// A keyword change from the records in memory to the files and back.
#include "core/session/keywordchange.h"

#include "core/exiftool/argumentfile.h"
#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/guardedphoto.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/exiftool/writelock.h"
#include "core/model/keywordtext.h"
#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane {

namespace {

// One photo of a write: the record's path, its file held open for ExifTool, and the set it should
// hold.
struct TPhotoWrite
{
    QString path;
    std::shared_ptr<TGuardedPhoto> file;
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
    // Photos left alone before the run because they changed since they were read: read again
    // afterwards, with the photos written.
    QStringList changed;
    // Why the command could not be prepared.
    QString failure;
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
    // Photos not changed, with ExifTool's words or the reason they were left alone.
    QHash<QString, QString> errors;
};

// ExifTool ends an error about a file with " - " and the name it was given: the photo's link.
void CollectErrors(const TExifToolCommand &command, const QList<TPhotoWrite> &photos, TWriteOutcome &outcome)
{
    const QStringList &lines = command.ExifToolErrOutput();
    for (const TPhotoWrite &photo : photos) {
        const QString ending = QStringLiteral(" - ") + photo.file->Source();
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

// Puts in place the new files the command finished, each only while its photo is unchanged, and
// closes the photos. Any thread.
void InstallShare(const TExifToolCommand &command, const QList<TPhotoWrite> &photos, TWriteOutcome &outcome)
{
    const QSet<int> finished = FinishedWriteGroups(command.ExifToolOutput());
    for (int i = 0; i < photos.size(); ++i) {
        const TPhotoWrite &photo = photos.at(i);
        QString reason;
        if (finished.contains(i) && photo.file->Install(reason) != TGuardedPhoto::irInstalled) {
            outcome.errors.insert(photo.path, reason);
        }
        photo.file->Close();
    }
}

void ClosePhotos(const QList<TPhotoWrite> &photos)
{
    for (const TPhotoWrite &photo : photos) {
        photo.file->Close();
    }
}

// Tells the user, once, why ExifTool could not run; says nothing more where ExifTool is missing and
// the user has been told so.
void TellNotStarted(const QString &failure)
{
    const QString message = ExifToolFailureMessage(failure);
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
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

QString ProblemsMessage(const QList<TWriteProblem> &problems)
{
    if (problems.isEmpty()) {
        return QString();
    }
    QStringList lines;
    for (const TWriteProblem &problem : problems) {
        lines.append(problem.reason.isEmpty() ? problem.path
                                              : QStringLiteral("%1 (%2)").arg(problem.path, problem.reason));
    }
    return QStringLiteral("ExifTool could not update these files; they keep their old keywords:\n")
           + PathListText(lines);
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
    const QString message = ProblemsMessage(problems);
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
    if (done) {
        done(report);
    }
}

// Opens a selected photo that can be written and builds its group, or notes why it cannot. A photo
// that no longer is what its record was read from is left alone and read again after the run.
void AddPhotoToShare(TWriteShare &share, QList<TWriteProblem> &problems, TFileInfo &fileInfo,
                     const QStringList &keywordsToChangeList, TKeywordOperation ko, bool preserveFileDateTime,
                     TXmpWriteOptions xmp, const QString &linkFolder)
{
    QString target;
    const QString obstacle = WriteObstacle(fileInfo, target);
    if (!obstacle.isEmpty()) {
        problems.append({fileInfo.JpgFullName, obstacle});
        return;
    }
    TPhotoWrite photo;
    photo.path = fileInfo.JpgFullName;
    photo.file = std::make_shared<TGuardedPhoto>();
    QString reason;
    if (!photo.file->Open(fileInfo.JpgFullName, target, fileInfo.Identity, linkFolder, reason)) {
        problems.append({fileInfo.JpgFullName, reason});
        share.changed.append(fileInfo.JpgFullName);
        return;
    }
    photo.oldKeywords = fileInfo.KeywordList;
    photo.oldEncodeFlagMissing = fileInfo.IsEncodeFlagMissing;
    photo.oldXmp = fileInfo.Xmp;
    const TWriteFiles files{photo.file->Source(), photo.file->Output(), int(share.photos.size())};
    share.arguments.append(BuildArgumentGroup(fileInfo, keywordsToChangeList, ko, preserveFileDateTime, files, xmp));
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
    if (!WriteArgumentFile(share.argumentFile, inFile, &share.failure)) {
        return nullptr;
    }
    auto command = std::make_unique<TExifToolCommand>(KeywordWriteArguments(share.argumentFile) + tail,
                                                      share.argumentFile, int(share.photos.size()));
    // One group per photo: a stop between two groups leaves every photo whole, written or not.
    command->SetStoppable(true);
    QList<int> descriptors;
    for (const TPhotoWrite &photo : std::as_const(share.photos)) {
        descriptors.append(photo.file->Descriptors());
    }
    command->setChildDescriptors(descriptors);
    // Until it takes the photo's place, the new file is readable by nobody else, whatever the folder.
    command->setPrivateFiles(true);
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

// Ends a write that ran no ExifTool: the photos found changed are read again, and the user hears
// which photos kept their keywords.
void FinishWithoutRun(TFileSet &fileSet, const QList<TWriteProblem> &problems, const QStringList &changed,
                      const TKeywordWriteDone &done)
{
    TWriteOutcome outcome;
    if (!changed.isEmpty()) {
        outcome.readBack = ReadKeywordRows(changed);
    }
    FinishWrite(fileSet, {}, problems, outcome, done);
}

void WriteInBackground(TFileSet &fileSet, const QList<TFileInfo *> &targets, const QStringList &keywordsToChangeList,
                       TKeywordOperation ko, bool preserveFileDateTime, TXmpWriteOptions xmp,
                       std::shared_ptr<TKeywordWriteLock> lock, TKeywordWriteDone done)
{
    const QString folder = ArgumentFileFolder();
    TWriteShare share;
    QList<TWriteProblem> problems;
    for (TFileInfo *fileInfo : targets) {
        AddPhotoToShare(share, problems, *fileInfo, keywordsToChangeList, ko, preserveFileDateTime, xmp, folder);
    }
    if (share.photos.isEmpty()) {
        FinishWithoutRun(fileSet, problems, share.changed, done);
        return;
    }
    std::unique_ptr<TExifToolCommand> command = PrepareCommand(share, folder);
    bool started = false;
    if (command) {
        const QList<TPhotoWrite> photos = share.photos;
        const QStringList readBack = PathsOf(photos) + share.changed;
        auto outcome = std::make_shared<TWriteOutcome>();
        TBackgroundFollowUp followUp;
        // The new files are put in place and read back on the worker while the runner still counts
        // as busy and the lock is held: no other write can touch the photos meanwhile.
        followUp.afterRun = [photos, readBack, folder, outcome, lock, xmp](TExifToolCommand &command) {
            CollectErrors(command, photos, *outcome);
            InstallShare(command, photos, *outcome);
            outcome->readBack = ReadKeywordRowsInThisThread(readBack, folder, xmp.InStep);
            lock->Release();
        };
        followUp.onFinished = [&fileSet, photos, problems, outcome, done](TExifToolCommand &) {
            FinishWrite(fileSet, photos, problems, *outcome, done);
        };
        started = RunExifToolInBackground(std::move(command), KeywordOperationCaption(ko), std::move(followUp));
    }
    if (!started) {
        QFile::remove(share.argumentFile);
        ClosePhotos(share.photos);
        TellNotStarted(share.failure);
        RestorePhotos(fileSet, share.photos, problems);
        FinishWithoutRun(fileSet, problems, share.changed, done);
    }
}

// How many photos a parallel write holds open at once: each takes its file and its folder, and the
// program keeps a reserve for everything else it has open.
int PhotosPerRound()
{
    constexpr qint64 kReservedFiles = 256;
    return int(std::clamp<qint64>((OpenFileLimit() - kReservedFiles) / 2, kSingleProcessFiles, 1 << 20));
}

void WriteInParallel(TFileSet &fileSet, const QList<TFileInfo *> &targets, const QStringList &keywordsToChangeList,
                     TKeywordOperation ko, bool preserveFileDateTime, TXmpWriteOptions xmp,
                     const TKeywordWriteDone &done)
{
    const int shareCount = std::max(1, QThread::idealThreadCount());
    const int perRound = PhotosPerRound();
    const QString folder = ArgumentFileFolder();
    QList<TWriteProblem> problems;
    QList<TPhotoWrite> written;
    QList<TPhotoWrite> notStarted;
    QStringList changed;
    QString failure;
    TWriteOutcome outcome;
    // Photos are opened round by round, so a write of any size stays within the open-file limit.
    for (qsizetype first = 0; first < targets.size(); first += perRound) {
        const qsizetype end = std::min<qsizetype>(targets.size(), first + perRound);
        std::vector<TWriteShare> shares(static_cast<std::size_t>(shareCount));
        for (qsizetype k = first; k < end; ++k) {
            AddPhotoToShare(shares[std::size_t(k % shareCount)], problems, *targets.at(k), keywordsToChangeList, ko,
                            preserveFileDateTime, xmp, folder);
        }
        std::vector<std::unique_ptr<TExifToolCommand>> commands(shares.size());
        QList<TExifToolCommand *> batch;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            changed.append(shares[i].changed);
            if (!shares[i].photos.isEmpty()) {
                commands[i] = PrepareCommand(shares[i], folder);
                if (commands[i]) {
                    batch.append(commands[i].get());
                }
            }
        }
        RunExifToolCommands(batch, int(targets.size()), KeywordOperationCaption(ko), int(first));
        for (std::size_t i = 0; i < shares.size(); ++i) {
            if (!shares[i].argumentFile.isEmpty()) {
                QFile::remove(shares[i].argumentFile);
            }
            const bool started = commands[i] && commands[i]->ExecuteResult();
            if (started) {
                CollectErrors(*commands[i], shares[i].photos, outcome);
                InstallShare(*commands[i], shares[i].photos, outcome);
                written.append(shares[i].photos);
            } else {
                ClosePhotos(shares[i].photos);
                notStarted.append(shares[i].photos);
                if (!shares[i].failure.isEmpty()) {
                    failure = shares[i].failure;
                }
            }
        }
    }
    if (!notStarted.isEmpty()) {
        TellNotStarted(failure);
        RestorePhotos(fileSet, notStarted, problems);
    }
    const QStringList readBack = PathsOf(written) + changed;
    if (!readBack.isEmpty()) {
        outcome.readBack = ReadKeywordRows(readBack);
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
