// The keyword list model and the panel's filter.
#include "ui/main/keywordlistmodel.h"

#include "core/model/keywordtext.h"
#include "ui/main/foldersession.h"

namespace orvane {

namespace {

constexpr int kMostRowsFollowed = 64;

// How many rows go or come between two lists in keyword order; a respelt keyword counts twice.
int ChangedRows(const QStringList &rows, const QStringList &wanted)
{
    int changed = 0;
    qsizetype row = 0;
    qsizetype next = 0;
    while (row < rows.size() && next < wanted.size()) {
        const int order = CompareKeywords(rows.at(row), wanted.at(next));
        if (order == 0) {
            changed += rows.at(row) == wanted.at(next) ? 0 : 2;
            ++row;
            ++next;
        } else if (order < 0) {
            ++changed;
            ++row;
        } else {
            ++changed;
            ++next;
        }
    }
    return changed + int(rows.size() - row + wanted.size() - next);
}

} // namespace

TKeywordListModel::TKeywordListModel(TFolderSession *session, QObject *parent)
    : QAbstractListModel(parent), fSession(session), fRows(session->keywords().Strings())
{
    connect(session, &TFolderSession::keywordsChanged, this, &TKeywordListModel::follow);
}

int TKeywordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fRows.size());
}

QVariant TKeywordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= fRows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return fRows.at(index.row());
    }
    return {};
}

Qt::ItemFlags TKeywordListModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

void TKeywordListModel::follow()
{
    // Both lists are in keyword order, so one walk finds the rows that went and came. A keyword
    // whose spelling changed goes and comes back.
    const QStringList &wanted = fSession->keywords().Strings();
    // A whole new list (a folder opened, a list file loaded) is one reset rather than a signal per row.
    if (ChangedRows(fRows, wanted) > kMostRowsFollowed) {
        beginResetModel();
        fRows = wanted;
        endResetModel();
        return;
    }
    int row = 0;
    int next = 0;
    while (row < fRows.size() || next < wanted.size()) {
        const int order = row >= fRows.size()     ? 1
                          : next >= wanted.size() ? -1
                                                  : CompareKeywords(fRows.at(row), wanted.at(next));
        if (order == 0 && fRows.at(row) == wanted.at(next)) {
            ++row;
            ++next;
        } else if (order <= 0) {
            beginRemoveRows(QModelIndex(), row, row);
            fRows.removeAt(row);
            endRemoveRows();
        } else {
            beginInsertRows(QModelIndex(), row, row);
            fRows.insert(row, wanted.at(next));
            endInsertRows();
            ++row;
            ++next;
        }
    }
}

TKeywordFilterModel::TKeywordFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{}

void TKeywordFilterModel::setFilterText(const QString &text)
{
    fText = text;
    fKept.clear();
    invalidateFilter();
}

void TKeywordFilterModel::keepVisible(const QString &keyword)
{
    fKept.append(keyword);
    invalidateFilter();
}

bool TKeywordFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (fText.isEmpty()) {
        return true;
    }
    const QString keyword = sourceModel()->index(sourceRow, 0, sourceParent).data().toString();
    return TextContains(keyword, fText) || TextInList(fKept, keyword);
}

} // namespace orvane
