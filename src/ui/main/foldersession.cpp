// The open folder and its announcements.
#include "ui/main/foldersession.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/platform/busystate.h"
#include "core/platform/progresssink.h"
#include "core/session/folderfollow.h"
#include "core/session/folderload.h"

#include <QPointer>

namespace orvane {

class TFolderSession::TWorking
{
public:
    explicit TWorking(TFolderSession &session) : fSession(session) { ++fSession.fWorking; }
    ~TWorking()
    {
        if (--fSession.fWorking == 0) {
            fSession.followLater();
        }
    }
    TWorking(const TWorking &) = delete;
    TWorking &operator=(const TWorking &) = delete;

private:
    TFolderSession &fSession;
};

TFolderSession::TFolderSession(QObject *parent) : QObject(parent), fFileSet(std::make_unique<TFileSet>())
{
    // Whoever selects (the grid, the viewer's return, a drop) goes through the set's operations.
    fFileSet->SetSelectionChangedHandler([this] { Q_EMIT selectionChanged(); });
    // Busy ends also between the steps of a load; followFiles looks again when its turn comes.
    connect(&BusyState(), &TBusyState::busyChanged, this, [this](bool busy) {
        if (!busy) {
            followLater();
        }
    });
}

TFolderSession::~TFolderSession()
{
    WaitForExifToolIdle();
}

void TFolderSession::openFolder(const QString &folder, bool forceRecreateThumbs)
{
    const TWorking working(*this);
    TLoadStop stop;
    if (fWoundUp) {
        stop.Request();
    }
    fLoadStop = &stop;
    fFileSet->Clear();
    // The load shows its progress and lets the window paint: nothing may still point at old records.
    Q_EMIT photosChanged();
    // Its progress window offers Cancel: the thumbnails made so far stay, the keywords are not read.
    SetProgressCancel([&stop] { stop.Request(); });
    LoadJpgFilesFromFolder(*fFileSet, folder, forceRecreateThumbs, true, &stop);
    SetProgressCancel({});
    fLoadStop = nullptr;
    Q_EMIT photosChanged();
    Q_EMIT filterChanged();
    Q_EMIT selectionChanged();
    keywordsFromPhotos();
}

void TFolderSession::changeKeywords(const QStringList &keywords, TKeywordOperation operation)
{
    const TWorking working(*this);
    QPointer<TFolderSession> self(this);
    ChangeKeywordsInSelectedFiles(*fFileSet, keywords, operation, [self](const TKeywordWriteReport &) {
        if (self) {
            Q_EMIT self->photosChanged();
            // Other programs may have changed photos while this write held the records.
            self->followFiles();
        }
    });
    Q_EMIT photosChanged();
}

void TFolderSession::followFiles()
{
    if (fWoundUp) {
        return;
    }
    // Never under a load or a write: their records are in flux, and a re-read would start
    // ExifTool work that the busy state refuses to the user.
    if (fWorking > 0 || BusyState().Busy()) {
        fFollowPending = true;
        return;
    }
    fFollowPending = false;
    TRereadResult reread;
    {
        const TWorking working(*this);
        reread = RereadChangedRecords(*fFileSet);
    }
    if (reread.Changed == 0) {
        return;
    }
    Q_EMIT photosChanged();
    // Keywords no photo holds any more stay listed, as after a deletion of our own; "Refresh
    // keyword list from images" drops them.
    for (const QString &keyword : reread.Keywords.Strings()) {
        if (!fKeywords.ContainsString(keyword)) {
            addKeywords(reread.Keywords);
            break;
        }
    }
}

void TFolderSession::windUp()
{
    fWoundUp = true;
    fFollowPending = false;
    if (fLoadStop) {
        fLoadStop->Request();
    }
}

void TFolderSession::followLater()
{
    if (fFollowPending && !fWoundUp) {
        QMetaObject::invokeMethod(this, &TFolderSession::followFiles, Qt::QueuedConnection);
    }
}

void TFolderSession::addKeywordsToSelected(const TKwStringList &keywords)
{
    // The writer refuses keywords a photo cannot store before it changes any photo.
    changeKeywords(keywords.Strings(), koAddAppend);
    LastDragDropKeywordList = keywords;
}

void TFolderSession::deleteSelectedFiles(QString &failedPath, const std::function<void()> &beforeShown)
{
    const TWorking working(*this);
    DeleteSelectedFiles(*fFileSet, failedPath);
    if (beforeShown) {
        beforeShown();
    }
    Q_EMIT photosChanged();
    // The selection moved to the photo after the deleted ones.
    Q_EMIT selectionChanged();
}

void TFolderSession::setKeywords(const TKwStringList &keywords)
{
    fKeywords = keywords;
    Q_EMIT keywordsChanged();
}

void TFolderSession::addKeywords(const TKwStringList &keywords)
{
    fKeywords.AddStrings(keywords);
    Q_EMIT keywordsChanged();
}

void TFolderSession::putKeyword(const QString &keyword)
{
    fKeywords.DeleteString(keyword);
    fKeywords.Add(keyword);
    Q_EMIT keywordsChanged();
}

void TFolderSession::removeKeywords(const QStringList &keywords)
{
    fKeywords.DeleteStrings(keywords);
    Q_EMIT keywordsChanged();
}

void TFolderSession::keywordsFromPhotos()
{
    setKeywords(fFileSet->GetKeywordsList(ksAll));
}

void TFolderSession::applyFilter()
{
    fFileSet->ApplyFilter(fFilter);
    Q_EMIT filterChanged();
}

void TFolderSession::clearFilter()
{
    fFileSet->ClearFilter();
    Q_EMIT filterChanged();
}

void TFolderSession::showOnlySelected()
{
    if (fFileSet->SelectedCount() == 0) {
        return;
    }
    fFileSet->ApplyFilterBySelected();
    Q_EMIT filterChanged();
}

} // namespace orvane
