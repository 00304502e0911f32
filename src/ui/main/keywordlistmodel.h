// The folder's keyword list as an item model, and the keyword panel's filter over it.
#pragma once

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace orvane {

class TFolderSession;

// One row per keyword of the session's list. Follows the list by inserting and removing only the
// rows that changed, so a selection in a view survives edits elsewhere in the list.
class TKeywordListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TKeywordListModel(TFolderSession *session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void follow();

    TFolderSession *fSession;
    QStringList fRows;
};

// The keywords containing the filter text, ignoring case (all for an empty text). A keyword the
// user has just put into the list stays visible until the filter text changes.
class TKeywordFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TKeywordFilterModel(QObject *parent = nullptr);

    void setFilterText(const QString &text);
    void keepVisible(const QString &keyword);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString fText;
    QStringList fKept;
};

} // namespace orvane
