// The keyword panel's controls and its two list rules: the filter and the recent list.
#include "ui/main/keywordpanel.h"

#include "core/model/keywordtext.h"
#include "ui/main/keywordlistmodel.h"
#include "ui/widgets/keywordlistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// Item data role that holds each recent entry's use counter beside its text.
constexpr int CounterRole = Qt::UserRole + 1;

// One row of the recent list while it is being rebuilt.
struct RecentEntry
{
    QString keyword;
    int counter;
};

} // namespace

// The panel owns the filter model; its source model arrives later through setKeywordModel.
TKeywordPanel::TKeywordPanel(QWidget *parent) : QWidget(parent), fFilterModel(new TKeywordFilterModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *top = new QHBoxLayout();
    top->setContentsMargins(4, 3, 2, 0);
    top->setSpacing(4);
    top->addWidget(new QLabel(QStringLiteral("Filter keywords"), this));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->installEventFilter(this);
    top->addWidget(edFilter, 1);
    btContainsClear = new QToolButton(this);
    btContainsClear->setText(QStringLiteral("x"));
    btContainsClear->setAutoRaise(false);
    // NoFocus keeps the focus in the filter edit when the clear button is clicked.
    btContainsClear->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btContainsClear);
    layout->addLayout(top);

    SplitterRecent = new QSplitter(Qt::Vertical, this);
    SplitterRecent->setChildrenCollapsible(false);
    ListBoxKeywords = new TKeywordListView(SplitterRecent);
    ListBoxKeywords->setObjectName(QStringLiteral("ListBoxKeywords"));
    ListBoxKeywords->setModel(fFilterModel);
    ListBoxRecent = new TKeywordListBox(SplitterRecent);
    ListBoxRecent->setObjectName(QStringLiteral("ListBoxRecent"));
    ListBoxRecent->setMinimumHeight(30);
    // Hidden until cbRecent is checked; its toggled signal drives setVisible.
    ListBoxRecent->hide();
    SplitterRecent->addWidget(ListBoxKeywords);
    SplitterRecent->addWidget(ListBoxRecent);
    // On resize the keyword list takes the extra height, while the recent list keeps its size.
    SplitterRecent->setStretchFactor(0, 1);
    SplitterRecent->setStretchFactor(1, 0);
    SplitterRecent->setSizes({400, 97});
    layout->addWidget(SplitterRecent, 1);

    auto *bottom = new QHBoxLayout();
    bottom->setContentsMargins(2, 0, 2, 3);
    bottom->setSpacing(4);
    btFont = new QToolButton(this);
    btFont->setText(QStringLiteral("Font"));
    btFont->setPopupMode(QToolButton::MenuButtonPopup);
    btFont->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopupMenuFont = new QMenu(btFont);
    btFont->setMenu(PopupMenuFont);
    bottom->addWidget(btFont);
    bottom->addSpacing(6);
    bottom->addWidget(new QLabel(QStringLiteral("Columns:"), this));
    cbColumnCount = new QComboBox(this);
    // The entry at index i stands for i + 1 columns, which applyColumnCount relies on: index 0
    // means 1 column.
    for (int i = 1; i <= 20; ++i) {
        cbColumnCount->addItem(QString::number(i));
    }
    cbColumnCount->setMaxVisibleItems(24);
    cbColumnCount->setCurrentIndex(0);
    bottom->addWidget(cbColumnCount);
    cbRecent = new QCheckBox(QStringLiteral("Recent"), this);
    bottom->addWidget(cbRecent);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    connect(edFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        // setFilterText also forgets the keywords kept visible, so they can disappear once the
        // text changes.
        fFilterModel->setFilterText(text);
        Q_EMIT filterTextChanged();
    });
    connect(btContainsClear, &QToolButton::clicked, edFilter, &QLineEdit::clear);
    connect(btFont, &QToolButton::clicked, this, &TKeywordPanel::fontButtonClicked);
    connect(cbColumnCount, &QComboBox::currentIndexChanged, this, &TKeywordPanel::applyColumnCount);
    connect(cbRecent, &QCheckBox::toggled, ListBoxRecent, &QWidget::setVisible);
}

void TKeywordPanel::setKeywordModel(QAbstractItemModel *keywords)
{
    fFilterModel->setSourceModel(keywords);
}

void TKeywordPanel::keepKeywordVisible(const QString &keyword)
{
    fFilterModel->keepVisible(keyword);
}

void TKeywordPanel::UpdateRecentList(const QStringList &keywords, int recentCount)
{
    // The selection is saved here because the list is cleared and refilled below.
    const QStringList wasSelected = ListBoxRecent->selectedTexts();

    QList<RecentEntry> entries;
    int highest = 0;
    for (int i = 0; i < ListBoxRecent->count(); ++i) {
        const QListWidgetItem *item = ListBoxRecent->item(i);
        const int counter = item->data(CounterRole).toInt();
        entries.append({item->text(), counter});
        highest = std::max(highest, counter);
    }

    // Walks the keywords from last to first and prepends each one, so they end up at the front in
    // their given order. A known keyword moves up with its counter plus one. A new keyword gets
    // the highest counter from before this call plus one. With a:3 and b:1 and keywords [c, b], b
    // becomes 2 and c becomes 4.
    for (auto keyword = keywords.crbegin(); keyword != keywords.crend(); ++keyword) {
        QStringList texts;
        // The texts are rebuilt on each pass because entries change inside the loop.
        texts.reserve(entries.size());
        for (const RecentEntry &entry : std::as_const(entries)) {
            texts.append(entry.keyword);
        }
        const int index = TextIndexInList(texts, *keyword);
        int count = highest + 1;
        if (index >= 0) {
            count = entries.at(index).counter + 1;
            entries.removeAt(index);
        }
        entries.prepend({*keyword, count});
    }

    // Stable, so among equal counts the most recently dropped survive the cut.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RecentEntry &a, const RecentEntry &b) { return a.counter > b.counter; });
    // A negative count is treated as 0, which empties the list. The cut keeps the highest
    // counters.
    if (entries.size() > std::max(recentCount, 0)) {
        entries.resize(std::max(recentCount, 0));
    }
    // What survives the cut is shown in keyword order.
    std::sort(entries.begin(), entries.end(),
              [](const RecentEntry &a, const RecentEntry &b) { return CompareKeywords(a.keyword, b.keyword) < 0; });

    ListBoxRecent->setUpdatesEnabled(false);
    ListBoxRecent->clear();
    for (const RecentEntry &entry : std::as_const(entries)) {
        auto *item = new QListWidgetItem(entry.keyword, ListBoxRecent);
        item->setData(CounterRole, entry.counter);
        // The selection is restored by matching texts.
        item->setSelected(TextInList(wasSelected, entry.keyword));
    }
    ListBoxRecent->setUpdatesEnabled(true);
}

int TKeywordPanel::recentCount(const QString &keyword) const
{
    // Returns the counter of the matching recent entry, or 0 when the keyword is not in the recent
    // list.
    for (int i = 0; i < ListBoxRecent->count(); ++i) {
        if (SameKeyword(ListBoxRecent->item(i)->text(), keyword)) {
            return ListBoxRecent->item(i)->data(CounterRole).toInt();
        }
    }
    return 0;
}

void TKeywordPanel::clearRecentList()
{
    ListBoxRecent->clear();
}

void TKeywordPanel::setKeywordListFont(const TFont &font)
{
    for (QListView *list : std::initializer_list<QListView *>{ListBoxKeywords, ListBoxRecent}) {
        list->setFont(font.font);
        // A system colour resets the palette to the theme; any other colour sets the Text role.
        if ((font.color & clSystemColor) == clSystemColor) {
            list->setPalette(QPalette()); // follow the theme
        } else {
            QPalette palette = list->palette();
            palette.setColor(QPalette::Text, font.qcolor());
            list->setPalette(palette);
        }
        // Lays the items out again so the new font metrics apply.
        list->doItemsLayout();
    }
}

void TKeywordPanel::takeTypedFilterText(const QString &text)
{
    edFilter->setFocus(Qt::OtherFocusReason);
    edFilter->setText(text);
    // The cursor goes to the end, so further typing appends to the text taken over.
    edFilter->setCursorPosition(int(edFilter->text().size()));
}

bool TKeywordPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Escape clears the edit, which through textChanged resets the filter and the kept keywords.
    // The key is consumed.
    if (watched == edFilter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        edFilter->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TKeywordPanel::applyColumnCount()
{
    const int columns = cbColumnCount->currentIndex() + 1;
    ListBoxKeywords->setColumnCount(columns);
    ListBoxRecent->setColumnCount(columns);
}

} // namespace orvane
