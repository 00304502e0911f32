// The open folder and its announcements.
#include "ui/main/foldersession.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/session/folderload.h"

#include <QPointer>

namespace orvane {

TFolderSession::TFolderSession(QObject *parent) : QObject(parent), fFileSet(std::make_unique<TFileSet>())
{
    // Whoever selects (the grid, the viewer's return, a drop) goes through the set's operations.
    fFileSet->SetSelectionChangedHandler([this] { Q_EMIT selectionChanged(); });
}

TFolderSession::~TFolderSession()
{
    WaitForExifToolIdle();
}

void TFolderSession::openFolder(const QString &folder, bool forceRecreateThumbs)
{
    fFileSet->Clear();
    // The load shows its progress and lets the window paint: nothing may still point at old records.
    Q_EMIT photosChanged();
    LoadJpgFilesFromFolder(*fFileSet, folder, forceRecreateThumbs);
    Q_EMIT photosChanged();
    Q_EMIT filterChanged();
    Q_EMIT selectionChanged();
    keywordsFromPhotos();
}

void TFolderSession::changeKeywords(const QStringList &keywords, TKeywordOperation operation)
{
    QPointer<TFolderSession> self(this);
    ChangeKeywordsInSelectedFiles(*fFileSet, keywords, operation, [self](const TKeywordWriteReport &) {
        if (self) {
            Q_EMIT self->photosChanged();
        }
    });
    Q_EMIT photosChanged();
}

void TFolderSession::addKeywordsToSelected(const TKwStringList &keywords)
{
    // The writer refuses keywords a photo cannot store before it changes any photo.
    changeKeywords(keywords.Strings(), koAddAppend);
    LastDragDropKeywordList = keywords;
}

void TFolderSession::deleteSelectedFiles(QString &failedPath, const std::function<void()> &beforeShown)
{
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
