// The delete keyword dialog: a check list whose ticked entries are drawn in red.
#include "ui/dialogs/deletekeyworddialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Draws the tick box as the style does and the keyword beside it: on the highlight colour for the
// current entry, in red when ticked, so that the ticks stand out in a long list.
class CheckListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row is painted in full by hand: the whole row is cleared to the base colour, then the
    // style draws the tick box, then the keyword is drawn in its own area to the right, so nothing
    // of the default selection or hover look shows through.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // The delegate is set only on CheckListBox, so the widget is that list. Because the list
        // allows no selection, the current entry takes the place of a selected one for the
        // highlight.
        const bool current = widget && static_cast<const QListWidget *>(widget)->currentIndex() == index;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;

        painter->save();
        painter->fillRect(option.rect, opt.palette.brush(QPalette::Base));
        QStyleOptionViewItem box = opt;
        box.rect = check;
        // Only the enabled bit and the On/Off state are passed on, so hover, focus or selected
        // states in the option never change how the tick box is drawn.
        box.state = (opt.state & QStyle::State_Enabled) | (ticked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);

        QRect textArea = option.rect;
        // The text area starts 3 pixels right of the tick box and the text a further 2 in. For
        // example, a box ending at x = 20 gives a highlight from 23 and text from 25.
        textArea.setLeft(check.right() + 3);
        painter->fillRect(textArea, opt.palette.brush(current ? QPalette::Highlight : QPalette::Base));
        QColor color = opt.palette.color(current ? QPalette::HighlightedText : QPalette::Text);
        // Red replaces both the normal and the highlighted text colour, so a ticked current entry
        // shows red text on the highlight colour.
        if (ticked) {
            color = QColor(255, 0, 0);
        }
        painter->setPen(color);
        painter->setFont(opt.font);
        painter->drawText(textArea.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

// Only a count of exactly 1 names the file. Any other count, 0 included, gives the plural form,
// e.g. 3 gives "Delete keywords from 3 files".
QString TfmDeleteKeyword::Caption(int selectedCount, const QString &fileName)
{
    return selectedCount == 1 ? QStringLiteral("Delete keywords from %1").arg(fileName)
                              : QStringLiteral("Delete keywords from %1 files").arg(selectedCount);
}

TfmDeleteKeyword::TfmDeleteKeyword(const TKwStringList &keywords, int selectedCount, const QString &fileName,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(Caption(selectedCount, fileName));

    CheckListBox = new QListWidget(this);
    // With no selection, a click only moves the current entry or toggles a tick. Ticks come from
    // ItemIsUserCheckable on each item.
    CheckListBox->setSelectionMode(QAbstractItemView::NoSelection);
    CheckListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CheckListBox->setUniformItemSizes(true);
    CheckListBox->setItemDelegate(new CheckListDelegate(CheckListBox));
    for (const QString &keyword : keywords) {
        auto *item = new QListWidgetItem(keyword, CheckListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The viewport receives the resizes, presses and double clicks that eventFilter handles.
    CheckListBox->viewport()->installEventFilter(this);

    PanelBottom = new QWidget(this);
    lbColumns = new QLabel(QStringLiteral("Columns:"), PanelBottom);
    cbColumnCount = new QComboBox(PanelBottom);
    // Entry i of the combo stands for i + 1 columns, matching the index + 1 in the connection
    // below and the clamp in setColumnCount.
    for (int i = 1; i <= 20; ++i) {
        cbColumnCount->addItem(QString::number(i));
    }
    // 24 visible items is more than the 20 entries, so the whole range opens without scrolling.
    cbColumnCount->setMaxVisibleItems(24);
    cbColumnCount->setCurrentIndex(0);
    lbColumns->setBuddy(cbColumnCount);
    btDeleteAll = new QPushButton(QStringLiteral("Delete &All"), PanelBottom);
    btDeleteSelected = new QPushButton(QStringLiteral("&Delete Selected"), PanelBottom);
    btCancel = new QPushButton(QStringLiteral("Cancel"), PanelBottom);
    btDeleteAll->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    // With auto-default off on the other two buttons, Enter always triggers Delete Selected,
    // whichever button has focus.
    btDeleteSelected->setDefault(true);

    auto *bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addWidget(lbColumns);
    bottom->addWidget(cbColumnCount);
    bottom->addStretch(1);
    bottom->addWidget(btDeleteAll);
    bottom->addWidget(btDeleteSelected);
    bottom->addWidget(btCancel);

    StatusBar = new QLabel(QStringLiteral("Double click to instantly delete one keyword"), this);
    StatusBar->setContentsMargins(6, 2, 6, 2);
    StatusBar->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CheckListBox, 1);
    layout->addWidget(PanelBottom);
    layout->addWidget(StatusBar);

    resize(852, 620);

    connect(cbColumnCount, &QComboBox::currentIndexChanged, this, [this](int index) { setColumnCount(index + 1); });
    connect(btDeleteSelected, &QPushButton::clicked, this, &QDialog::accept);
    connect(btDeleteAll, &QPushButton::clicked, this, &TfmDeleteKeyword::deleteAll);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The delegate paints the highlight from the current index, so the viewport is repainted when
    // it moves. Otherwise the old and new rows would keep their previous look.
    connect(CheckListBox, &QListWidget::currentItemChanged, CheckListBox->viewport(), qOverload<>(&QWidget::update));
}

void TfmDeleteKeyword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CheckListBox->setFocus(Qt::OtherFocusReason);
    // Centres the frame on the available area of the dialog's screen. It is skipped when the
    // dialog has no screen.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfmDeleteKeyword::setColumnCount(int columns)
{
    // Keeps the count within the combo's range of 1 to 20.
    fColumns = std::clamp(columns, 1, 20);
    updateColumnLayout();
}

void TfmDeleteKeyword::updateColumnLayout()
{
    // For two or more columns, items flow top to bottom and wrap into side-by-side columns of
    // equal width. For example, an 800-pixel viewport with 4 columns gives 200-pixel cells, and a
    // 16-pixel font against a 13-pixel indicator gives rows 20 pixels high. The list then scrolls
    // sideways, so the vertical bar is switched off.
    if (fColumns >= 2) {
        CheckListBox->setFlow(QListView::TopToBottom);
        CheckListBox->setWrapping(true);
        CheckListBox->setResizeMode(QListView::Adjust);
        CheckListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int width = std::max(1, CheckListBox->viewport()->width() / fColumns);
        const int height = std::max(CheckListBox->fontMetrics().height(),
                                    CheckListBox->style()->pixelMetric(QStyle::PM_IndicatorHeight))
                           + 4;
        CheckListBox->setGridSize(QSize(width, height));
    } else {
        // One column goes back to a plain unwrapped list with no fixed grid.
        CheckListBox->setWrapping(false);
        CheckListBox->setGridSize(QSize());
        CheckListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // Lays the items out again at once so the new grid takes effect without waiting for the next
    // resize.
    CheckListBox->doItemsLayout();
}

bool TfmDeleteKeyword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CheckListBox->viewport()) {
        // The cell width depends on the viewport width, so a resize has to recompute the grid. In
        // one-column mode there is no grid to update.
        if (event->type() == QEvent::Resize && fColumns >= 2) {
            updateColumnLayout();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click on the tick box makes its entry current too, as a click on the text does.
            const QModelIndex index = CheckListBox->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (index.isValid()) {
                CheckListBox->setCurrentIndex(index);
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Anywhere on the list: the press before it has already made the entry under it current.
            deleteOne();
            // Consuming the double click keeps the list from acting on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDeleteKeyword::deleteAll()
{
    // Ticks every entry before accepting, so keywordsToDelete returns the whole list.
    for (int i = 0; i < CheckListBox->count(); ++i) {
        CheckListBox->item(i)->setCheckState(Qt::Checked);
    }
    accept();
}

void TfmDeleteKeyword::deleteOne()
{
    const QListWidgetItem *item = CheckListBox->currentItem();
    if (!item) {
        return;
    }
    // An entry with empty text does nothing and leaves the dialog open.
    SingleKeywordToDelete = item->text();
    if (!SingleKeywordToDelete.isEmpty()) {
        IsSingleKeywordDeletion = true;
        accept();
    }
}

TKwStringList TfmDeleteKeyword::keywordsToDelete() const
{
    TKwStringList keywords;
    // A cancelled or closed dialog yields an empty list, whatever is ticked.
    if (result() != QDialog::Accepted) {
        return keywords;
    }
    // A double-click deletion wins over any ticks made before it.
    if (IsSingleKeywordDeletion) {
        keywords.Add(SingleKeywordToDelete);
        return keywords;
    }
    for (int i = 0; i < CheckListBox->count(); ++i) {
        if (CheckListBox->item(i)->checkState() == Qt::Checked) {
            keywords.Add(CheckListBox->item(i)->text());
        }
    }
    return keywords;
}

TKwStringList ShowDeleteKeywordDialog(const TKwStringList &keywords, int selectedCount, const QString &fileName,
                                      QWidget *parent)
{
    // The dialog lives on the stack, so the answer is read after exec returns and before the
    // dialog is destroyed.
    TfmDeleteKeyword dialog(keywords, selectedCount, fileName, parent);
    dialog.exec();
    return dialog.keywordsToDelete();
}

} // namespace orvane
