// Keyword lists: column layout and starting keyword drags.
#include "ui/widgets/keywordlistbox.h"

#include "core/model/keywordtext.h"
#include "ui/widgets/textdragobject.h"

#include <QItemSelection>

#include <QEvent>
#include <QResizeEvent>

namespace orvane {

namespace {

// Shared setup for both keyword list classes: several items can be selected at once, and items can
// only be dragged out as a copy, never dropped in. Items are never edited in place. Uniform item
// sizes let the view lay out rows without measuring each item.
void SetUpKeywordList(QListView *list)
{
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setDefaultDropAction(Qt::CopyAction);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Any columns value below 2 gives the single vertical list. The column branch depends on the
// viewport width and the font, so callers re-run it on resize and on font change.
void LayOutKeywordColumns(QListView *list, int columns)
{
    if (columns >= 2) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Wrapped top-to-bottom flow fills one column and then starts the next to its right, so
        // only sideways scrolling is needed.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each grid cell is an equal share of the viewport: 600 pixels over 3 columns gives cells
        // 200 wide. The max keeps a cell at least 1 wide when the viewport is narrower than the
        // column count.
        const int width = std::max(1, list->viewport()->width() / columns);
        // Row height is the font's line height plus 2 pixels, so a font change needs a new layout.
        const int height = list->fontMetrics().height() + 2;
        list->setGridSize(QSize(width, height));
    } else {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(false);
        // An empty size clears any grid left by an earlier column layout.
        list->setGridSize(QSize());
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // Relays the items out at once, so the new flow and grid take effect without waiting for
    // another change.
    list->doItemsLayout();
}

} // namespace

TKeywordListBox::TKeywordListBox(QWidget *parent) : QListWidget(parent)
{
    SetUpKeywordList(this);
    updateColumnLayout();
}

void TKeywordListBox::setColumnCount(int columns)
{
    // Values of 1 and below, negatives included, are stored as 0, so fColumns is either 0 or at
    // least 2.
    fColumns = columns <= 1 ? 0 : columns;
    updateColumnLayout();
}

QStringList TKeywordListBox::itemTexts() const
{
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i) {
        texts.append(item(i)->text());
    }
    return texts;
}

QStringList TKeywordListBox::selectedTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            texts.append(item(i)->text());
        }
    }
    return texts;
}

void TKeywordListBox::setItemTexts(const QStringList &texts)
{
    // Painting is off while the list is cleared and refilled, so the empty list is never shown
    // between the two steps.
    setUpdatesEnabled(false);
    clear();
    addItems(texts);
    setUpdatesEnabled(true);
}

void TKeywordListBox::startDrag(Qt::DropActions)
{
    // With no provider set, the photo count is 0, which gives the drag a blank header.
    const int photos = fSelectedPhotoCount ? fSelectedPhotoCount() : 0;
    // ExecKeywordDrag refuses when a drag is already active or the list is empty, so the signal
    // follows only a drag that actually ran.
    if (ExecKeywordDrag(this, count(), selectedTexts(), photos)) {
        Q_EMIT keywordDragFinished();
    }
}

void TKeywordListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    // A single-column list needs no new layout on resize, because its layout does not use the
    // width.
    if (fColumns >= 2) {
        updateColumnLayout();
    }
}

bool TKeywordListBox::event(QEvent *event)
{
    // The base class handles the event first, so the new font is in place before the row height is
    // measured.
    const bool handled = QListWidget::event(event);
    if (event->type() == QEvent::FontChange) {
        updateColumnLayout();
    }
    return handled;
}

void TKeywordListBox::updateColumnLayout()
{
    LayOutKeywordColumns(this, fColumns);
}

TKeywordListView::TKeywordListView(QWidget *parent) : QListView(parent)
{
    SetUpKeywordList(this);
    LayOutKeywordColumns(this, fColumns);
}

void TKeywordListView::setColumnCount(int columns)
{
    fColumns = columns <= 1 ? 0 : columns;
    LayOutKeywordColumns(this, fColumns);
}

// Rows are counted under the root index, so a view of a subtree counts only that subtree's
// children; with no model the count is 0.
int TKeywordListView::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QStringList TKeywordListView::itemTexts() const
{
    QStringList texts;
    for (int row = 0; row < count(); ++row) {
        texts.append(model()->index(row, 0, rootIndex()).data().toString());
    }
    return texts;
}

QStringList TKeywordListView::selectedTexts() const
{
    QStringList texts;
    for (int row = 0; row < count(); ++row) {
        // Selection is tested per row under the root index, and the text is column 0's display
        // data.
        if (selectionModel()->isRowSelected(row, rootIndex())) {
            texts.append(model()->index(row, 0, rootIndex()).data().toString());
        }
    }
    return texts;
}

void TKeywordListView::selectKeywords(const QStringList &keywords)
{
    QItemSelection selection;
    QModelIndex first;
    for (int row = 0; row < count(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A row matches when TextInList finds its text among keywords under the keyword
        // comparison, not by exact string equality.
        if (TextInList(keywords, index.data().toString())) {
            selection.select(index, index);
            if (!first.isValid()) {
                first = index;
            }
        }
    }
    // ClearAndSelect replaces any earlier selection. With no match the selection ends up empty and
    // nothing scrolls.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first.isValid()) {
        scrollTo(first);
    }
}

void TKeywordListView::startDrag(Qt::DropActions)
{
    const int photos = fSelectedPhotoCount ? fSelectedPhotoCount() : 0;
    if (ExecKeywordDrag(this, count(), selectedTexts(), photos)) {
        Q_EMIT keywordDragFinished();
    }
}

void TKeywordListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (fColumns >= 2) {
        LayOutKeywordColumns(this, fColumns);
    }
}

bool TKeywordListView::event(QEvent *event)
{
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::FontChange) {
        LayOutKeywordColumns(this, fColumns);
    }
    return handled;
}

} // namespace orvane
