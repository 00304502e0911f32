// The "Filter Files" dialog: five columns of criteria, drag and drop from the available
// keywords, the part list and the keyword-count range.
#include "ui/dialogs/filterfilesdialog.h"

#include "core/model/filterrules.h"
#include "core/model/keywordfilter.h"
#include "core/model/keywordtext.h"
#include "core/settings/settings.h"
#include "ui/dialogs/keywordlistfont.h"
#include "ui/widgets/listcontrolsearch.h"
#include "ui/widgets/placeformonscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvane {

namespace {

// A column of the dialog: caption on top, then the given rows; all columns share the width equally.
QWidget *newColumn(QWidget *parent, const QString &caption, QVBoxLayout *&layout)
{
    auto *column = new QWidget(parent);
    // The Ignored horizontal policy stops the contents' size hints from widening a column. With
    // the stretch factor 1 each column gets when added, all five share the width equally.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    auto *label = new QLabel(caption, column);
    label->setWordWrap(true);
    layout->addWidget(label);
    return column;
}

QListWidget *newCriteriaList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Single selection lets a double click remove exactly the one clicked entry.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

TfmFilterFiles::TfmFilterFiles(const TKwStringList &availableKeywordList, TKeywordFilter &keywordFilter,
                               QWidget *parent)
    : QDialog(parent), AvailableKeywordList(availableKeywordList), KeywordFilter(keywordFilter)
{
    setWindowTitle(QStringLiteral("Filter Files"));
    setObjectName(QStringLiteral("fmFilterFiles"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(2);
    layout->addLayout(columns, 1);

    QVBoxLayout *columnLayout = nullptr;

    // 1. Available keywords with their text filter.
    QWidget *column = newColumn(this, QStringLiteral("Available keywords"), columnLayout);
    auto *filterRow = new QHBoxLayout;
    EditAvailableFilter = new QLineEdit(column);
    EditAvailableFilter->setObjectName(QStringLiteral("EditAvailableFilter"));
    ButtonAvailableClear = new QPushButton(QStringLiteral("x"), column);
    ButtonAvailableClear->setAutoDefault(false);
    // With no focus policy, clicking the clear button leaves focus where it was. The click handler
    // then returns focus to the edit.
    ButtonAvailableClear->setFocusPolicy(Qt::NoFocus);
    ButtonAvailableClear->setFixedWidth(ButtonAvailableClear->fontMetrics().horizontalAdvance(QStringLiteral("xx"))
                                        + 12);
    filterRow->addWidget(EditAvailableFilter, 1);
    filterRow->addWidget(ButtonAvailableClear);
    columnLayout->addLayout(filterRow);
    ListBoxAvailableKeywords = new QListWidget(column);
    ListBoxAvailableKeywords->setObjectName(QStringLiteral("ListBoxAvailableKeywords"));
    // Several keywords can be picked and dragged at once. The list is drag-only with a copy
    // action, so it never takes drops and keeps its own items.
    ListBoxAvailableKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxAvailableKeywords->setDragEnabled(true);
    ListBoxAvailableKeywords->setDragDropMode(QAbstractItemView::DragOnly);
    ListBoxAvailableKeywords->setDefaultDropAction(Qt::CopyAction);
    ListBoxAvailableKeywords->setUniformItemSizes(true);
    columnLayout->addWidget(ListBoxAvailableKeywords, 1);
    columns->addWidget(column, 1);

    // 2. to 4. The keyword criteria; drop targets for the available list only.
    const struct
    {
        const char *caption;
        const char *name;
        QListWidget **list;
    } criteria[] = {
        {"Contains all of the keywords", "ListBoxContainAll", &ListBoxContainAll},
        {"Contains any of the keywords", "ListBoxContainSome", &ListBoxContainSome},
        {"Exclude the keywords", "ListBoxContainNone", &ListBoxContainNone},
    };
    for (const auto &c : criteria) {
        column = newColumn(this, QString::fromLatin1(c.caption), columnLayout);
        QListWidget *list = newCriteriaList(column, QString::fromLatin1(c.name));
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        // Drag and drop on these viewports is routed through eventFilter and handleDrop, not
        // through the list's own drop handling.
        list->viewport()->installEventFilter(this);
        columnLayout->addWidget(list, 1);
        columns->addWidget(column, 1);
        *c.list = list;
    }

    // 5. Parts of keywords and the keyword count.
    column = newColumn(this, QStringLiteral("Contains part of keyword"), columnLayout);
    auto *partRow = new QHBoxLayout;
    EditPartKeyword = new QLineEdit(column);
    EditPartKeyword->setObjectName(QStringLiteral("EditPartKeyword"));
    ButtonAddPart = new QPushButton(QStringLiteral("Add"), column);
    ButtonAddPart->setAutoDefault(false);
    partRow->addWidget(EditPartKeyword, 1);
    partRow->addWidget(ButtonAddPart);
    columnLayout->addLayout(partRow);
    // The part list is not a drop target; parts come only from the edit field.
    ListBoxContainPart = newCriteriaList(column, QStringLiteral("ListBoxContainPart"));
    columnLayout->addWidget(ListBoxContainPart, 1);
    // A check box's own caption never wraps; in a narrow dialog it would be cut off.
    const QString useCountCaption = QStringLiteral("Use filter by keywords count");
    auto *useCountRow = new QHBoxLayout;
    // The check box has no caption of its own. The wrapping label beside it carries the text, the
    // accessible name gives the box the same caption, and the label's event filter turns a click
    // on it into a toggle.
    cbUseCount = new QCheckBox(column);
    cbUseCount->setObjectName(QStringLiteral("cbUseCount"));
    cbUseCount->setAccessibleName(useCountCaption);
    lbUseCount = new QLabel(useCountCaption, column);
    lbUseCount->setWordWrap(true);
    lbUseCount->setBuddy(cbUseCount);
    lbUseCount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbUseCount->installEventFilter(this);
    useCountRow->addWidget(cbUseCount, 0, Qt::AlignTop);
    useCountRow->addWidget(lbUseCount, 1);
    columnLayout->addLayout(useCountRow);
    auto *countGrid = new QGridLayout;
    lbFrom = new QLabel(QStringLiteral("From"), column);
    lbTo = new QLabel(QStringLiteral("To"), column);
    seFrom = new QSpinBox(column);
    seTo = new QSpinBox(column);
    for (QSpinBox *field : {seFrom, seTo}) {
        // Both fields share the range 0 to MaxCount.
        field->setRange(0, MaxCount);
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    countGrid->addWidget(lbFrom, 0, 0);
    countGrid->addWidget(lbTo, 0, 1);
    countGrid->addWidget(seFrom, 1, 0);
    countGrid->addWidget(seTo, 1, 1);
    columnLayout->addLayout(countGrid);
    columns->addWidget(column, 1);

    // Buttons and the status line.
    auto *buttons = new QHBoxLayout;
    ButtonClearFilters = new QPushButton(QStringLiteral("Clear filters"), this);
    ButtonClearFilters->setAutoDefault(false);
    auto *btOK = new QPushButton(QStringLiteral("OK"), this);
    auto *btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btOK->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    buttons->addWidget(ButtonClearFilters);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    StatusLine = new QLabel(QStringLiteral("Drag and drop keywords to lists. Double click to remove from list."), this);
    StatusLine->setFrameShape(QFrame::StyledPanel);
    StatusLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(StatusLine);

    connect(EditAvailableFilter, &QLineEdit::textChanged, this, &TfmFilterFiles::filterAvailable);
    connect(ButtonAvailableClear, &QPushButton::clicked, this, [this] {
        EditAvailableFilter->clear();
        EditAvailableFilter->setFocus(Qt::OtherFocusReason);
    });
    // A double click copies every selected available keyword into "Contains all", skipping ones
    // already there.
    connect(ListBoxAvailableKeywords, &QListWidget::itemDoubleClicked, this,
            [this] { addSelectedAvailableTo(ListBoxContainAll); });
    for (QListWidget *list : {ListBoxContainAll, ListBoxContainSome, ListBoxContainNone, ListBoxContainPart}) {
        // The double click has already selected the entry under the cursor, so that entry is taken
        // out and deleted.
        connect(list, &QListWidget::itemDoubleClicked, this, [list] {
            const QList<QListWidgetItem *> selected = list->selectedItems();
            if (!selected.isEmpty()) {
                delete list->takeItem(list->row(selected.first()));
            }
        });
    }
    connect(ButtonAddPart, &QPushButton::clicked, this, &TfmFilterFiles::AddPart);
    // Keeps From at or below To. For example, raising From to 5 while To is 3 lifts To to 5. The
    // handler that change triggers then finds nothing to do, so the two never loop.
    connect(seFrom, &QSpinBox::valueChanged, this, [this](int value) {
        if (seTo->value() < value) {
            seTo->setValue(value);
        }
    });
    // The mirror rule: lowering To to 2 while From is 4 pulls From down to 2.
    connect(seTo, &QSpinBox::valueChanged, this, [this](int value) {
        if (value < seFrom->value()) {
            seFrom->setValue(value);
        }
    });
    connect(cbUseCount, &QCheckBox::toggled, this, &TfmFilterFiles::updateCountVisibility);
    connect(ButtonClearFilters, &QPushButton::clicked, this, &TfmFilterFiles::ClearFilters);
    connect(btOK, &QPushButton::clicked, this, &TfmFilterFiles::accept);
    connect(btCancel, &QPushButton::clicked, this, &TfmFilterFiles::reject);

    // Opening: the available keywords, then the criteria in their stored order.
    ListBoxAvailableKeywords->addItems(AvailableKeywordList.Strings());
    ListBoxContainAll->addItems(KeywordFilter.ContainAll.Strings());
    ListBoxContainSome->addItems(KeywordFilter.ContainSome.Strings());
    ListBoxContainNone->addItems(KeywordFilter.ContainNone.Strings());
    ListBoxContainPart->addItems(KeywordFilter.ContainPart.Strings());
    cbUseCount->setChecked(KeywordFilter.UseCount);
    // setChecked emits toggled only when the state actually changes, so visibility is set
    // explicitly for the unchecked case.
    updateCountVisibility();
    // A negative bound on either side resets both fields to 0. Otherwise From is set first, which
    // may raise To, and then To. For example, a stored 3 to 7 passes through 3 to 3 and ends at 3
    // to 7.
    if (KeywordFilter.CountFrom < 0 || KeywordFilter.CountTo < 0) {
        seFrom->setValue(0);
        seTo->setValue(0);
    } else {
        seFrom->setValue(KeywordFilter.CountFrom);
        seTo->setValue(KeywordFilter.CountTo);
    }

    const TFont &listFont = Settings().KeywordListFont();
    for (QListWidget *list :
         {ListBoxAvailableKeywords, ListBoxContainAll, ListBoxContainSome, ListBoxContainNone, ListBoxContainPart}) {
        ApplyKeywordListFont(list, listFont);
    }

    resize(900, 500);
    PlaceFormOnScreen(this, 5, 15);
    // The window sees every key before its controls.
    qApp->installEventFilter(this);
}

// Returns the texts in row order, which is the order the filter receives them.
QStringList TfmFilterFiles::itemTexts(const QListWidget *list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) {
        texts.append(list->item(i)->text());
    }
    return texts;
}

void TfmFilterFiles::filterAvailable()
{
    // Repainting is held off while the list is rebuilt. Rebuilding drops any selection in the
    // list.
    ListBoxAvailableKeywords->setUpdatesEnabled(false);
    ListBoxAvailableKeywords->clear();
    ListBoxAvailableKeywords->addItems(
        KeywordsContainingText(AvailableKeywordList.Strings(), EditAvailableFilter->text()));
    ListBoxAvailableKeywords->setUpdatesEnabled(true);
}

void TfmFilterFiles::updateCountVisibility()
{
    const bool visible = cbUseCount->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(lbFrom), static_cast<QWidget *>(lbTo),
                            static_cast<QWidget *>(seFrom), static_cast<QWidget *>(seTo)}) {
        widget->setVisible(visible);
    }
}

void TfmFilterFiles::addSelectedAvailableTo(QListWidget *target)
{
    // Keywords are added in the available list's order. Any text that TextInList already finds in
    // the target is skipped.
    for (int i = 0; i < ListBoxAvailableKeywords->count(); ++i) {
        const QListWidgetItem *item = ListBoxAvailableKeywords->item(i);
        if (item->isSelected() && !TextInList(target, item->text())) {
            target->addItem(item->text());
        }
    }
}

void TfmFilterFiles::AddPart()
{
    // The part is stripped with RemoveWhiteSpace before the duplicate check. The edit is cleared
    // and refocused even when nothing was added.
    const QString part = RemoveWhiteSpace(EditPartKeyword->text());
    // An empty part matches no keyword, so it would hide every photo: it is not added.
    if (!part.isEmpty() && !TextInList(ListBoxContainPart, part)) {
        ListBoxContainPart->addItem(part);
    }
    EditPartKeyword->clear();
    EditPartKeyword->setFocus(Qt::OtherFocusReason);
}

void TfmFilterFiles::ClearFilters()
{
    // Only the dialog's controls are cleared. The filter itself changes only on accept, and the
    // available list and its text filter stay as they are.
    for (QListWidget *list : {ListBoxContainAll, ListBoxContainSome, ListBoxContainNone, ListBoxContainPart}) {
        list->clear();
    }
    seFrom->setValue(0);
    seTo->setValue(0);
    cbUseCount->setChecked(false);
}

void TfmFilterFiles::accept()
{
    // The chain order is worked out from the new "Contains all" list while the filter still holds
    // its previous chain, before ClearFilter runs and before the chain is written back last.
    const QStringList order = CascadeOrderOnAccept(KeywordFilter.ContainCascade, itemTexts(ListBoxContainAll));
    KeywordFilter.ClearFilter();
    KeywordFilter.ContainAll.AddStrings(itemTexts(ListBoxContainAll));
    KeywordFilter.ContainSome.AddStrings(itemTexts(ListBoxContainSome));
    KeywordFilter.ContainNone.AddStrings(itemTexts(ListBoxContainNone));
    KeywordFilter.ContainPart.AddStrings(itemTexts(ListBoxContainPart));
    KeywordFilter.UseCount = cbUseCount->isChecked();
    // The range is stored even when counting is switched off.
    KeywordFilter.CountFrom = seFrom->value();
    KeywordFilter.CountTo = seTo->value();
    KeywordFilter.ContainCascade = order;
    QDialog::accept();
}

void TfmFilterFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement and initial focus happen only on the first show. Later shows keep the position the
    // user left.
    if (!fPlaced) {
        fPlaced = true;
        PlaceFormOnScreen(this, 5, 15);
        EditAvailableFilter->setFocus(Qt::OtherFocusReason);
    }
}

bool TfmFilterFiles::handleDrop(QListWidget *target, QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // A drag from anywhere other than the available list is refused. Returning true keeps the
    // list's own drop code from seeing it.
    if (drop->source() != ListBoxAvailableKeywords) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // DragEnter and DragMove only accept the copy. Only the drop itself adds the keywords that are
    // selected in the available list.
    if (event->type() == QEvent::Drop) {
        addSelectedAvailableTo(target);
    }
    return true;
}

bool TfmFilterFiles::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lbUseCount && type == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // click() toggles the box and emits toggled, so the range fields show or hide just as with
        // a direct click.
        cbUseCount->click();
        return true;
    }
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        for (QListWidget *target : {ListBoxContainAll, ListBoxContainSome, ListBoxContainNone}) {
            if (watched == target->viewport()) {
                return handleDrop(target, event);
            }
        }
    }
    // Escape cancels and Enter accepts from any control in this window. Enter in the part field
    // with text in it adds the part instead, so the window stays open.
    if (type == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == EditPartKeyword && !EditPartKeyword->text().isEmpty()) {
                AddPart();
            } else {
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowFilterDialog(QWidget *parent, const TKwStringList &availableKeywordList, TKeywordFilter &keywordFilter)
{
    TfmFilterFiles dialog(availableKeywordList, keywordFilter, parent);
    // True only when the dialog was accepted, which is also the only case in which accept has
    // written to the filter.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvane
