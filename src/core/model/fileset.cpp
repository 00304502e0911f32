// The photo set: records, selection and the filtered list.
#include "core/model/fileset.h"

#include <algorithm>
#include <utility>

namespace orvane {

TFileInfo *TFileSet::Add(const QString &jpgFullName)
{
    // Each record lives on the heap under a unique_ptr, so the pointer returned here stays valid
    // as the vector grows, until RemoveRecord or Clear destroys it.
    fFileListAll.push_back(std::make_unique<TFileInfo>(jpgFullName));
    return fFileListAll.back().get();
}

void TFileSet::Clear()
{
    // The filtered list holds raw pointers into the records, so it is emptied before they are
    // destroyed.
    fFileListFiltered.clear();
    fFileListAll.clear();
}

void TFileSet::RemoveRecord(TFileInfo *fileInfo)
{
    // The pointer leaves the filtered list before the record is destroyed; other records keep
    // their Number until ArrangeFilter.
    fFileListFiltered.removeAll(fileInfo);
    const auto it = std::find_if(fFileListAll.begin(), fFileListAll.end(),
                                 [fileInfo](const std::unique_ptr<TFileInfo> &p) { return p.get() == fileInfo; });
    if (it != fFileListAll.end()) {
        fFileListAll.erase(it);
    }
}

void TFileSet::ArrangeFilter()
{
    fFileListFiltered.clear();
    for (const auto &fi : fFileListAll) {
        if (fi->InFilter) {
            fFileListFiltered.append(fi.get());
            // Numbers count from 1 in list order, so the first shown record gets 1. Hidden records
            // keep the Number they had.
            fi->Number = int(fFileListFiltered.size());
        }
    }
}

QHash<QString, TFileInfo *> TFileSet::RecordsByPath() const
{
    QHash<QString, TFileInfo *> byPath;
    byPath.reserve(qsizetype(fFileListAll.size()));
    for (const auto &fileInfo : fFileListAll) {
        // insert would overwrite, so this check keeps the first record with a path.
        if (!byPath.contains(fileInfo->JpgFullName)) {
            byPath.insert(fileInfo->JpgFullName, fileInfo.get());
        }
    }
    return byPath;
}

void TFileSet::SetSelectionChangedHandler(std::function<void()> handler)
{
    fSelectionChanged = std::move(handler);
}

void TFileSet::setFlag(TFileInfo &fileInfo, bool selected, bool &changed)
{
    // Once true, changed stays true, so a loop reports a change if any single flag moved.
    changed = changed || fileInfo.Selected != selected;
    fileInfo.Selected = selected;
}

void TFileSet::tellSelectionChanged(bool changed) const
{
    if (changed && fSelectionChanged) {
        fSelectionChanged();
    }
}

void TFileSet::ClearSelection()
{
    bool changed = false;
    for (const auto &fi : fFileListAll) {
        setFlag(*fi, false, changed);
    }
    tellSelectionChanged(changed);
}

void TFileSet::SelectAll()
{
    bool changed = false;
    // Only shown photos are selected; hidden ones keep their flags.
    for (TFileInfo *fi : std::as_const(fFileListFiltered)) {
        setFlag(*fi, true, changed);
    }
    tellSelectionChanged(changed);
}

void TFileSet::SelectSingle(const TFileInfo *fileInfo)
{
    bool changed = false;
    for (const auto &fi : fFileListAll) {
        // Every record, hidden ones included, ends unselected except the one given; a null pointer
        // leaves none selected.
        setFlag(*fi, fi.get() == fileInfo, changed);
    }
    tellSelectionChanged(changed);
}

void TFileSet::SetSelected(TFileInfo *fileInfo, bool selected)
{
    bool changed = false;
    setFlag(*fileInfo, selected, changed);
    tellSelectionChanged(changed);
}

void TFileSet::SelectRange(int first, int last)
{
    bool changed = false;
    for (int i = 0; i < fFileListFiltered.size(); ++i) {
        // With first 2 and last 4, indexes 2, 3 and 4 become selected; first above last selects no
        // shown photo.
        setFlag(*fFileListFiltered.at(i), i >= first && i <= last, changed);
    }
    tellSelectionChanged(changed);
}

TFileInfo *TFileSet::GetIfSingleSelected() const
{
    TFileInfo *single = nullptr;
    // Only shown photos count: none or more than one selected gives null.
    for (TFileInfo *fi : fFileListFiltered) {
        if (fi->Selected) {
            if (single) {
                return nullptr;
            }
            single = fi;
        }
    }
    return single;
}

int TFileSet::SelectedCount() const
{
    return int(std::count_if(fFileListFiltered.cbegin(), fFileListFiltered.cend(),
                             [](const TFileInfo *fi) { return fi->Selected; }));
}

TKwStringList TFileSet::GetKeywordsList(TKeywordSelection ks) const
{
    // Gathered first and added in one go, so that the list is sorted once rather than grown photo
    // by photo; photo order is kept, so the spelling met first still wins.
    QStringList all;
    for (const auto &fi : fFileListAll) {
        // ksSelectedOnly takes a photo only when it is both selected and shown.
        if (ks == ksAll || (fi->Selected && fi->InFilter)) {
            all.append(fi->KeywordList.Strings());
        }
    }
    TKwStringList result;
    result.AddStrings(all);
    return result;
}

void TFileSet::ApplyFilter(const TKeywordFilter &keywordFilter)
{
    for (const auto &fi : fFileListAll) {
        fi->InFilter = keywordFilter.Passes(fi->KeywordList);
    }
    ArrangeFilter();
}

void TFileSet::ApplyFilterBySelected()
{
    for (TFileInfo *fi : std::as_const(fFileListFiltered)) {
        // Shown photos stay shown only if selected; hidden photos are not visited and stay hidden.
        fi->InFilter = fi->Selected;
    }
    ArrangeFilter();
}

void TFileSet::ClearFilter()
{
    for (const auto &fi : fFileListAll) {
        fi->InFilter = true;
    }
    ArrangeFilter();
}

} // namespace orvane
