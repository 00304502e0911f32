// Filling the photo set from a folder tree, and moving photos to the trash.
#include "core/session/folderload.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/keywordreader.h"
#include "core/model/keywordtext.h"
#include "core/model/visibletext.h"
#include "core/platform/busystate.h"
#include "core/platform/fileutils.h"
#include "core/platform/progresssink.h"
#include "core/platform/prompter.h"
#include "core/platform/trash.h"
#include "core/session/folderfollow.h"
#include "core/thumbs/thumbsbatch.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <climits>

namespace orvane {

namespace {

// Enough to name the problem without a message box taller than the screen.
constexpr int kMaxReportedFiles = 20;

void ReportUnopenable(const TFolderListing &listing)
{
    QStringList lines;
    for (const QString &path : listing.unnamable) {
        lines.append(VisibleText(path) + QStringLiteral("  (the name is not valid UTF-8)"));
    }
    for (const QString &path : listing.tooLong) {
        lines.append(VisibleText(path) + QStringLiteral("  (the path is longer than %1 bytes)").arg(PATH_MAX - 1));
    }
    for (const QString &path : listing.systemFiles) {
        lines.append(VisibleText(path) + QStringLiteral("  (a file of the system, not a photo)"));
    }
    for (const QString &path : listing.tooLarge) {
        lines.append(VisibleText(path)
                     + QStringLiteral("  (larger than %1 MB)").arg(kMaxPhotoFileSize / (1024 * 1024)));
    }
    if (lines.isEmpty()) {
        return;
    }
    const qsizetype total = lines.size();
    if (total > kMaxReportedFiles) {
        lines.resize(kMaxReportedFiles);
        lines.append(QStringLiteral("... and %1 more").arg(total - kMaxReportedFiles));
    }
    ShowMessage(QStringLiteral("These files cannot be opened:\n") + lines.join(QLatin1Char('\n')));
}

} // namespace

QStringList ListJpgFiles(const QString &folderName)
{
    const TFolderListing listing =
        ListFilesRecursive(folderName, {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, kMaxPhotoFileSize);
    ReportUnopenable(listing);
    QStringList paths = listing.files;
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return CompareKeywords(a, b) < 0; });
    return paths;
}

void TLoadStop::Request()
{
    fRequested = true;
    WakeWaits();
}

ThumbnailBuildResult BuildThumbnails(const QList<TFileInfo *> &records, bool forceRecreateThumbs, const TLoadStop *stop)
{
    std::atomic<int> running{0};
    TThumbsBatch batch(records, forceRecreateThumbs);
    running.store(int(batch.TCreateThumbsArr().size()));
    for (const auto &builder : batch.TCreateThumbsArr()) {
        // Runs on the builder's thread as it ends; the wait then finds the count it looks for.
        QObject::connect(builder.get(), &QThread::finished, [&running] {
            running.fetch_sub(1);
            WakeWaits();
        });
    }
    batch.Start();
    TWaitProgress progress;
    progress.caption = QStringLiteral("Creating thumbs...");
    progress.delayMs = 0;
    progress.update = [&batch] {
        const int done = batch.ThumbsDoneCount();
        UpdateProgress(ProgressFileText(done, batch.Count()), ProgressPercent(done, batch.Count()));
    };
    bool interrupted = false;
    WaitUntil(
        [&] {
            // The stop wakes this wait; the builders end after their current photo and are counted.
            if (stop && stop->Requested() && !interrupted) {
                interrupted = true;
                for (const auto &builder : batch.TCreateThumbsArr()) {
                    builder->requestInterruption();
                }
            }
            return running.load() == 0;
        },
        progress);
    // Every builder has done its work and is only ending.
    batch.WaitForFinished(-1);
    // Photos refused for a reason the user can act on are named, each with its reason.
    QStringList refused;
    for (const TFileInfo *record : records) {
        if (!record->ThumbProblem.isEmpty()) {
            refused.append(QStringLiteral("%1 (%2)").arg(record->JpgFullName, record->ThumbProblem));
        }
    }
    if (!refused.isEmpty()) {
        ShowMessage(QStringLiteral("These photos have no thumbnail:\n") + PathListText(refused));
    }
    ThumbnailBuildResult result;
    result.made = batch.MadeCount();
    result.found = batch.FoundCount();
    result.failed = batch.FailedCount();
    result.libraryMissing = batch.LibraryMissing();
    return result;
}

void LoadJpgFilesFromFolder(TFileSet &fileSet, const QString &folderName, bool forceRecreateThumbs,
                            bool buildThumbnails, const TLoadStop *stop)
{
    fileSet.Clear();
    QList<TFileInfo *> records;
    for (const QString &path : ListJpgFiles(folderName)) {
        records.append(fileSet.Add(path));
    }
    if (buildThumbnails) {
        BuildThumbnails(records, forceRecreateThumbs, stop);
    }
    if (!stop || !stop->Requested()) {
        // "Refresh thumbs" is also the way to have every photo read again.
        PopulateKeywords(fileSet, forceRecreateThumbs);
    }
    // Photos left unread, by a cancelled load too, are read again only once their files change
    // (or on "Refresh thumbs"), not behind the user's back on the next activation.
    NoteUnreadIdentities(fileSet);
    fileSet.ClearFilter();
}

void DeleteSelectedFiles(TFileSet &fileSet, QString &failedPath)
{
    failedPath.clear();
    const QList<TFileInfo *> shown = fileSet.FilteredList();
    TFileInfo *next = nullptr;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        TFileInfo *fileInfo = shown.at(i);
        if (!fileInfo->Selected) {
            continue;
        }
        if (!MoveToRecycleBin(fileInfo->JpgFullName)) {
            failedPath = fileInfo->JpgFullName;
            fileSet.ArrangeFilter();
            return;
        }
        if (!fileInfo->BmpThumbFullName.isEmpty()) {
            QFile::remove(fileInfo->BmpThumbFullName);
        }
        fileSet.RemoveRecord(fileInfo);
        // The next photo as the list stood at the start; a later deletion in this walk replaces it.
        next = i + 1 < shown.size() ? shown.at(i + 1) : nullptr;
    }
    fileSet.ArrangeFilter();
    if (next) {
        next->Selected = true;
    } else if (fileSet.CountFiltered() > 0) {
        fileSet.FilesFiltered(fileSet.CountFiltered() - 1)->Selected = true;
    }
}

} // namespace orvane
