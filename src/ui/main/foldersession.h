// The open folder as one owner: its photos and their selection, the folder's keyword list, the
// keyword filter and the keyword clipboard lists. Every change goes through here and is announced,
// so the views follow instead of being told by hand.
#pragma once

#include "core/exiftool/keywordwriter.h"
#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"
#include "core/model/kwstringlist.h"
#include "core/session/folderload.h"
#include "core/session/keywordchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvane {

class TFolderSession : public QObject
{
    Q_OBJECT

public:
    explicit TFolderSession(QObject *parent = nullptr);
    // Lets a background keyword write finish before its records go.
    ~TFolderSession() override;

    TFileSet &fileSet() { return *fFileSet; }
    const TFileSet &fileSet() const { return *fFileSet; }

    // Empties the photo set, loads the folder (thumbnails, keywords) and takes the folder's
    // keyword list from the photos.
    void openFolder(const QString &folder, bool forceRecreateThumbs);
    // Changes the keywords of the selected shown photos (see ChangeKeywordsInSelectedFiles). A
    // write that ends in the background is announced again once its photos are read back, and
    // the folder is followed then (followFiles).
    void changeKeywords(const QStringList &keywords, TKeywordOperation operation);
    // Reads again the photos whose files changed since they were read, by another program or
    // removed (RereadChangedRecords), and announces them; their new keywords join the folder's
    // list. Only looks at the files when nothing changed. While work runs (a load, a write, a
    // wait of the main thread) or another call of this session is under way, it happens once
    // that is over.
    void followFiles();
    // The window is going: a load under way ends early (TLoadStop) and the files are no longer
    // followed.
    void windUp();
    // Adds the keywords to the selected shown photos (a drop or a paste) and keeps them for
    // "Repeat the last added keywords", also when the list is empty.
    void addKeywordsToSelected(const TKwStringList &keywords);
    // Moves the selected photos to the trash; failedPath names the first that could not go.
    // beforeShown runs once the files are gone but before the views hear of it, while they still
    // show the old layout.
    void deleteSelectedFiles(QString &failedPath, const std::function<void()> &beforeShown = {});

    // The folder's keyword list, in keyword order.
    const TKwStringList &keywords() const { return fKeywords; }
    void setKeywords(const TKwStringList &keywords);
    void addKeywords(const TKwStringList &keywords);
    // Adds the keyword; an entry differing only in case takes this spelling.
    void putKeyword(const QString &keyword);
    void removeKeywords(const QStringList &keywords);
    // The list becomes the keywords the photos hold.
    void keywordsFromPhotos();

    // Edited in place by the filter dialogs; applyFilter shows the photos it keeps.
    TKeywordFilter &filter() { return fFilter; }
    void applyFilter();
    void clearFilter();
    // Shows only the selected photos; nothing happens without a selection.
    void showOnlySelected();

    // Keywords of the last copy or paste, and of the last drop or paste onto photos; both outlive
    // the folder. Nothing shows them, so their changes are not announced.
    TKwStringList CopyPasteKeywordList;
    TKwStringList LastDragDropKeywordList;

Q_SIGNALS:
    // Photos were added, removed or re-read, or their keywords changed.
    void photosChanged();
    // The folder's keyword list changed.
    void keywordsChanged();
    // Another set of photos is shown.
    void filterChanged();
    // Photos were selected or unselected, through the photo set's selection operations or by a
    // load or deletion that replaced the selected photos.
    void selectionChanged();

private:
    // Counts the calls of this session under way: following waits until none is.
    class TWorking;
    void followLater();

    std::unique_ptr<TFileSet> fFileSet;
    TKwStringList fKeywords;
    TKeywordFilter fFilter;
    int fWorking = 0;
    bool fFollowPending = false;
    bool fWoundUp = false;
    // The stop of the load under way, else nullptr.
    TLoadStop *fLoadStop = nullptr;
};

} // namespace orvane
