// The photos of the open folder: all of them in load order, and the filtered list the grid shows.
#pragma once

#include "core/model/fileinfo.h"
#include "core/model/keywordfilter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvane {

// Owns its records. Commands act on records that are both Selected and in the filtered list.
// Loading, deleting, reading and writing keywords live beside their subsystems
// (folderload.h, keywordreader.h, keywordwriter.h) and work on this set.
class TFileSet
{
public:
    TFileSet() = default;
    TFileSet(const TFileSet &) = delete;
    TFileSet &operator=(const TFileSet &) = delete;

    int CountAll() const { return int(fFileListAll.size()); }
    int CountFiltered() const { return int(fFileListFiltered.size()); }
    TFileInfo *FilesAll(int index) const { return fFileListAll.at(std::size_t(index)).get(); }
    TFileInfo *FilesFiltered(int index) const { return fFileListFiltered.at(index); }
    const QList<TFileInfo *> &FilteredList() const { return fFileListFiltered; }
    // Every record by its path, for matching what a reader or writer reports by path; where two
    // records share a path, the first.
    QHash<QString, TFileInfo *> RecordsByPath() const;

    // Appends to the list of all photos only; the caller rebuilds the filtered list.
    TFileInfo *Add(const QString &jpgFullName);
    void Clear();
    // Removes and destroys one record of the list of all photos; the filtered list is left stale
    // until ArrangeFilter.
    void RemoveRecord(TFileInfo *fileInfo);
    void ArrangeFilter();

    // The selection operations tell the handler once each, and only when a Selected flag changed.
    // A Selected flag written on a record directly tells nobody.
    void SetSelectionChangedHandler(std::function<void()> handler);
    void ClearSelection();
    void SelectAll();
    void SelectSingle(const TFileInfo *fileInfo);
    void SetSelected(TFileInfo *fileInfo, bool selected);
    // The shown photos from first to last (indexes of the filtered list) become selected, every
    // other shown photo unselected; hidden photos keep their flags.
    void SelectRange(int first, int last);
    TFileInfo *GetIfSingleSelected() const;
    int SelectedCount() const;
    TKwStringList GetKeywordsList(TKeywordSelection ks) const;

    void ApplyFilter(const TKeywordFilter &keywordFilter);
    void ApplyFilterBySelected();
    void ClearFilter();

private:
    // Sets the flag and notes whether it changed.
    static void setFlag(TFileInfo &fileInfo, bool selected, bool &changed);
    void tellSelectionChanged(bool changed) const;

    std::vector<std::unique_ptr<TFileInfo>> fFileListAll;
    QList<TFileInfo *> fFileListFiltered;
    std::function<void()> fSelectionChanged;
};

} // namespace orvane
