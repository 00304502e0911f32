// The open folder and its announcements.
#include "ui/main/foldersession.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/session/folderload.h"

#include <QPointer>

namespace orvane {

TFolderSession::TFolderSession(QObject *parent) : QObject(parent), fFileSet(std::make_unique<TFileSet>())
{}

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

void TFolderSession::deleteSelectedFiles(QString &failedPath, const std::function<void()> &beforeShown)
{
    DeleteSelectedFiles(*fFileSet, failedPath);
    if (beforeShown) {
        beforeShown();
    }
    Q_EMIT photosChanged();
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
