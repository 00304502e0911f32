// The keyword statistics window.
#include "ui/dialogs/viewstatisticsdialog.h"

#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Item data role on column 0 of the Files table that holds each row's keyword count as a number,
// so FilterByCount never parses the shown text.
constexpr int GroupCountRole = Qt::UserRole + 1;

// A flat, read-only list: no expand decorations, whole rows selected one at a time, no editing,
// and fixed header sections whose widths SetColumnWidths sets.
QTreeWidget *newTable(const QStringList &captions, QWidget *parent)
{
    auto *table = new QTreeWidget(parent);
    table->setColumnCount(int(captions.size()));
    table->setHeaderLabels(captions);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setItemsExpandable(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAllColumnsShowFocus(true);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionsMovable(false);
    return table;
}

// The label's own font scaled by 1.5 and made bold, e.g. 9 pt becomes 13.5 pt.
QLabel *newHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Cells from column rightAlignedFrom onward are aligned right; with 2 on a three-cell row only the
// count column is. All items are added in one call.
void addRows(QTreeWidget *table, const QList<QStringList> &rows, int rightAlignedFrom)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &row : rows) {
        auto *item = new QTreeWidgetItem(row);
        for (int column = rightAlignedFrom; column < row.size(); ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        items.append(item);
    }
    table->addTopLevelItems(items);
}

QStringList headerCaptions(const QTreeWidget *table)
{
    QStringList captions;
    for (int column = 0; column < table->columnCount(); ++column) {
        captions.append(table->headerItem()->text(column));
    }
    return captions;
}

// Reads back the texts the table shows, row by row and column by column, so the clipboard copy
// matches the screen.
QList<QStringList> shownRows(const QTreeWidget *table)
{
    QList<QStringList> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = table->topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            cells.append(item->text(column));
        }
        rows.append(cells);
    }
    return rows;
}

} // namespace

// Builds the statistics from fileSet once and keeps only a pointer to keywordFilter, so the filter
// must outlive the dialog; every widget is created before FillTables runs at the end.
TfmViewStatistics::TfmViewStatistics(const TFileSet &fileSet, const QString &folderText, TKeywordFilter &keywordFilter,
                                     QWidget *parent)
    : QDialog(parent), Statistic(std::make_unique<TStatistic>(fileSet)), KeywordFilter(&keywordFilter)
{
    setWindowTitle(QStringLiteral("Statistics ") + folderText);
    resize(560, 620);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(QStringLiteral("Totals"), this));

    // The totals table has two unnamed columns, a label and a value, so its header is hidden.
    LVHead = newTable({QString(), QString()}, this);
    LVHead->setHeaderHidden(true);
    LVHead->setObjectName(QStringLiteral("LVHead"));
    layout->addWidget(LVHead);

    layout->addWidget(newHeading(QStringLiteral("Details"), this));
    PageControl = new QTabWidget(this);
    LV = newTable({QStringLiteral("#"), QStringLiteral("Keyword"), QStringLiteral("Used Count")}, PageControl);
    LV->setObjectName(QStringLiteral("LV"));
    LV->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    LV2 =
        newTable({QStringLiteral("#"), QStringLiteral("Keywords in file"), QStringLiteral("File Count")}, PageControl);
    LV2->setObjectName(QStringLiteral("LV2"));
    // Both columns after "#" hold numbers, which line up on the right like the other tables' counts.
    LV2->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    LV2->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    PageControl->addTab(LV, QStringLiteral("Keywords"));
    PageControl->addTab(LV2, QStringLiteral("Files"));
    layout->addWidget(PageControl, 1);

    auto *buttons = new QHBoxLayout();
    btCopyToClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    // Keeps Close as the button Enter triggers even while Copy to Clipboard has focus.
    btCopyToClipboard->setAutoDefault(false);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setDefault(true);
    buttons->addWidget(btCopyToClipboard);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    lbStatus =
        new QLabel(QStringLiteral("Double click on list to filter by keyword or filter by keywords count."), this);
    layout->addWidget(lbStatus);

    // Esc closes through QDialog::reject; Close is the default button for Enter.
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btCopyToClipboard, &QPushButton::clicked, this, &TfmViewStatistics::CopyToClipboard);
    connect(LV, &QTreeWidget::itemDoubleClicked, this, &TfmViewStatistics::FilterByKeyword);
    connect(LV2, &QTreeWidget::itemDoubleClicked, this, &TfmViewStatistics::FilterByCount);

    FillTables();
}

TfmViewStatistics::~TfmViewStatistics() = default;

void TfmViewStatistics::FillTables()
{
    // Totals align their value column, Keywords their count column, and Files both the
    // keyword-count and file-count columns.
    addRows(LVHead, Statistic->TotalsRows(), 1);
    addRows(LV, Statistic->KeywordRows(), 2);
    const QList<QStringList> fileRows = Statistic->FileRows();
    addRows(LV2, fileRows, 1);
    // Row i of the Files table is paired with GroupKeywordsInFile(i), so FileRows and that index
    // must follow the same order.
    for (int i = 0; i < LV2->topLevelItemCount(); ++i) {
        LV2->topLevelItem(i)->setData(0, GroupCountRole, Statistic->GroupKeywordsInFile(i));
    }
    // The totals table is exactly as high as its four rows.
    const int rowHeight = LVHead->sizeHintForRow(0);
    // Rows times row height plus both frames and 2 pixels, e.g. 4 rows of 20 px with a 1 px frame
    // give 80 + 2 + 2 = 84.
    LVHead->setFixedHeight(rowHeight * LVHead->topLevelItemCount() + 2 * LVHead->frameWidth() + 2);
    LVHead->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageControl->setCurrentWidget(LV);
    SetColumnWidths();
}

void TfmViewStatistics::SetColumnWidths()
{
    // The number column fits a seven-digit number with separators, the count column a ten-digit
    // one, and the text column takes half the dialog's current width, so widths follow the font
    // and the window size.
    const QFontMetrics metrics(LV->font());
    const int number = metrics.horizontalAdvance(QStringLiteral("9,999,999"));
    const int count = metrics.horizontalAdvance(QStringLiteral("9,999,999,999"));
    const int half = width() / 2;
    for (QTreeWidget *table : {LV, LV2}) {
        table->setColumnWidth(0, number);
        table->setColumnWidth(1, half);
        table->setColumnWidth(2, count);
    }
    LVHead->setColumnWidth(0, half);
    LVHead->setColumnWidth(1, count);
}

// Widths are recomputed on every resize so the text columns keep tracking half the dialog's width.
void TfmViewStatistics::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// Showing reselects the Keywords tab and redoes the widths with the width the dialog really has
// once shown.
void TfmViewStatistics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PageControl->setCurrentWidget(LV);
    SetColumnWidths();
}

QString TfmViewStatistics::ClipboardText() const
{
    // The totals are passed without captions because their table shows no header.
    return StatisticText(windowTitle(), shownRows(LVHead), headerCaptions(LV), shownRows(LV), headerCaptions(LV2),
                         shownRows(LV2));
}

void TfmViewStatistics::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(ClipboardText());
}

// Replaces the whole filter with one must-contain keyword taken from the row's Keyword column,
// then closes the dialog as accepted.
void TfmViewStatistics::FilterByKeyword(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    KeywordFilter->ClearFilter();
    KeywordFilter->ContainAll.Add(item->text(1));
    FilterChanged = true;
    accept();
}

// A row's keyword count becomes both ends of the count range, e.g. the row for 3 keywords sets
// CountFrom = CountTo = 3, so only files with exactly that many keywords pass.
void TfmViewStatistics::FilterByCount(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    const int keywordsInFile = item->data(0, GroupCountRole).toInt();
    KeywordFilter->ClearFilter();
    KeywordFilter->CountFrom = keywordsInFile;
    KeywordFilter->CountTo = keywordsInFile;
    KeywordFilter->UseCount = true;
    FilterChanged = true;
    accept();
}

void ShowStatistics(QWidget *parent, const TFileSet &fileSet, const QString &folderText, TKeywordFilter &keywordFilter,
                    bool &FilterChanged)
{
    // The dialog lives on the stack for the modal run only; FilterChanged stays false when it is
    // closed by Close or Esc and becomes true only through a double-click.
    TfmViewStatistics dialog(fileSet, folderText, keywordFilter, parent);
    dialog.FilterChanged = false;
    dialog.exec();
    FilterChanged = dialog.FilterChanged;
}

} // namespace orvane
