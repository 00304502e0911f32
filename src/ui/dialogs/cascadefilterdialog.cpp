// The cascade filter window: building and removing levels, picking, per-level text filters and
// the information line.
#include "ui/dialogs/cascadefilterdialog.h"

#include "core/model/fileset.h"
#include "core/model/filterrules.h"
#include "core/model/keywordfilter.h"
#include "core/settings/settings.h"
#include "ui/dialogs/cascade.h"
#include "ui/dialogs/keywordlistfont.h"
#include "ui/widgets/listcontrolsearch.h"
#include "ui/widgets/placeformonscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// A level's list: a press on the empty area below the last entry only takes the focus. The plain list would
// drop the pick there, and a pick is meant to change only when another entry is chosen (or by Ctrl+click).
class TCascadeListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press outside every item only takes the focus; the base class is not called, so the
        // current pick stays.
        if (!indexAt(event->position().toPoint()).isValid()) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // A double-click on empty space is dropped the same way, so the base class never acts on
        // it.
        if (!indexAt(event->position().toPoint()).isValid()) {
            event->accept();
            return;
        }
        QListWidget::mouseDoubleClickEvent(event);
    }
};

} // namespace

TfmCascadeFilter::TfmCascadeFilter(const TKwStringList &availableKeywordList, TKeywordFilter &keywordFilter,
                                   const TFileSet &fileSet, QWidget *parent)
    : QDialog(parent), FileSet(fileSet), AvailableKeywordList(availableKeywordList), KeywordFilter(keywordFilter)
{
    setWindowTitle(QStringLiteral("Cascade Filter"));
    setObjectName(QStringLiteral("fmCascadeFilter"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TFont &listFont = Settings().KeywordListFont();

    auto *topRow = new QWidget(this);
    auto *topLayout = new QHBoxLayout(topRow);
    lbInfo = new QLabel(topRow);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->clear();
    ApplyKeywordListFont(lbInfo, listFont);
    // The label sits half its height in from the left and the top; the row is as high as that
    // offset plus twice the label's height.
    const int labelHeight = lbInfo->fontMetrics().height();
    topLayout->setContentsMargins(labelHeight / 2, labelHeight / 2, labelHeight / 2, 0);
    topLayout->addWidget(lbInfo, 0, Qt::AlignTop);
    topRow->setFixedHeight(labelHeight / 2 + 2 * labelHeight);
    layout->addWidget(topRow);

    fCascadeArea = new QWidget(this);
    fCascadeArea->setObjectName(QStringLiteral("CascadeArea"));
    // The area has no layout: the dialog watches its resize events and places the level panels by
    // hand in ArrangeCascades.
    fCascadeArea->installEventFilter(this);
    layout->addWidget(fCascadeArea, 1);

    auto *bottomRow = new QWidget(this);
    auto *bottomLayout = new QHBoxLayout(bottomRow);
    btAddCascade = new QPushButton(QStringLiteral("Add Cascade"), bottomRow);
    btRemoveCascade = new QPushButton(QStringLiteral("Remove Cascade"), bottomRow);
    cbAutoFocus = new QCheckBox(QStringLiteral("Auto focus next cascade on click"), bottomRow);
    auto *btOK = new QPushButton(QStringLiteral("OK"), bottomRow);
    auto *btCancel = new QPushButton(QStringLiteral("Cancel"), bottomRow);
    // Only OK is the default button, so Enter in a filter edit accepts the dialog instead of
    // pressing Add or Remove.
    btAddCascade->setAutoDefault(false);
    btRemoveCascade->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    btOK->setDefault(true);
    bottomLayout->addWidget(btAddCascade);
    bottomLayout->addWidget(btRemoveCascade);
    bottomLayout->addSpacing(12);
    bottomLayout->addWidget(cbAutoFocus);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(btOK);
    bottomLayout->addWidget(btCancel);
    layout->addWidget(bottomRow);

    connect(btAddCascade, &QPushButton::clicked, this, [this] {
        AddCascade();
        // Each change of the level count is stored, and the constructor restores it from
        // CascadeCount next time.
        Settings().setCascadeCount(cascadeCount());
    });
    connect(btRemoveCascade, &QPushButton::clicked, this, [this] {
        // RemoveCascade checks the same bound; the early return also skips the settings write.
        if (cascadeCount() <= MinCascadeCount) {
            return;
        }
        RemoveCascade();
        Settings().setCascadeCount(cascadeCount());
    });
    // Each click writes the setting at once, whether the dialog is then accepted or not.
    connect(cbAutoFocus, &QCheckBox::clicked, this, [](bool checked) { Settings().setAutoFocusNextCascade(checked); });
    connect(btOK, &QPushButton::clicked, this, &TfmCascadeFilter::accept);
    connect(btCancel, &QPushButton::clicked, this, &TfmCascadeFilter::reject);

    cbAutoFocus->setChecked(Settings().AutoFocusNextCascade());

    // Level 0 offers every keyword of the folder.
    TCascade *first = newCascade();
    // Level 0's AvailableKeywordList is what its own text filter narrows in FilterCascade.
    first->AvailableKeywordList = AvailableKeywordList;
    fillList(*first, AvailableKeywordList.Strings());
    first->SetIndex(0);

    // A stored count outside MinCascadeCount..MaxCascadeCount is pulled back into that range
    // before the levels are made.
    const int wanted = std::clamp(Settings().CascadeCount(), MinCascadeCount, MaxCascadeCount);
    while (cascadeCount() < wanted) {
        AddCascade();
    }
    // This first layout uses the area's size before the window is shown; the area's resize event
    // places the panels again at their real size.
    ArrangeCascades();
    UpdateButtons();

    resize(900, 500);
    PlaceFormOnScreen(this, 5, 15);
    // The saved chain is restored only after every level exists, so each pick can fill the level
    // after it; UpdateInfo then shows the restored picks and count.
    RestoreChain();
    UpdateInfo();

    // The window sees every key before its controls.
    qApp->installEventFilter(this);
}

// The level panels are Qt children of fCascadeArea and are deleted with the dialog.
TfmCascadeFilter::~TfmCascadeFilter() = default;

TCascade *TfmCascadeFilter::newCascade()
{
    // n is the new level's index: it goes into the object names (Panel0, LB0, ...) and equals the
    // level's position in CascadeList after push_back.
    const int n = cascadeCount();
    auto cascade = std::make_unique<TCascade>();

    auto *panel = new QWidget(fCascadeArea);
    panel->setObjectName(QStringLiteral("Panel%1").arg(n));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 0, 1, 1);
    panelLayout->setSpacing(2);

    auto *top = new QWidget(panel);
    top->setObjectName(QStringLiteral("Panel%1Top").arg(n));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 0);
    topLayout->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Filter"), top);
    label->setObjectName(QStringLiteral("LabelFilter%1").arg(n));
    auto *edit = new QLineEdit(top);
    edit->setObjectName(QStringLiteral("EditFilter%1").arg(n));
    auto *clear = new QToolButton(top);
    clear->setObjectName(QStringLiteral("ButtonClear%1").arg(n));
    clear->setText(QStringLiteral("x"));
    // Without focus, a click on the clear button leaves the focus in the edit, and Tab skips the
    // button.
    clear->setFocusPolicy(Qt::NoFocus);
    topLayout->addWidget(label);
    topLayout->addWidget(edit, 1);
    topLayout->addWidget(clear);

    auto *list = new TCascadeListBox(panel);
    list->setObjectName(QStringLiteral("LB%1").arg(n));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    ApplyKeywordListFont(list, Settings().KeywordListFont());

    panelLayout->addWidget(top);
    panelLayout->addWidget(list, 1);

    cascade->CascadePanel = panel;
    cascade->CascadePanelTop = top;
    cascade->LabelFilter = label;
    cascade->Edit = edit;
    cascade->ButtonClear = clear;
    cascade->LB = list;

    // The level is looked up when the signal fires. fUpdating makes changes made by the dialog
    // itself, such as refills and restored picks, skip these handlers.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        if (!fUpdating) {
            PickInCascade(TCascade::IndexOf(list));
        }
    });
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        if (!fUpdating) {
            FilterCascade(TCascade::IndexOf(edit));
        }
    });
    // Clearing the edit fires textChanged, so FilterCascade runs for this level and shows its
    // whole keyword list again.
    connect(clear, &QToolButton::clicked, this, [edit] {
        edit->clear();
        edit->setFocus(Qt::OtherFocusReason);
    });

    // Needed when a panel is added while the window is already visible; the area has no layout
    // that would show it.
    panel->show();
    CascadeList.push_back(std::move(cascade));
    return CascadeList.back().get();
}

void TfmCascadeFilter::AddCascade()
{
    if (cascadeCount() >= MaxCascadeCount) {
        return;
    }
    const int n = cascadeCount();
    TCascade *cascade = newCascade();
    // The new level is added empty at the end; earlier levels keep their picks, and the width is
    // shared again among all levels.
    ArrangeCascades();
    UpdateButtons();
    cascade->SetIndex(n);
}

void TfmCascadeFilter::RemoveCascade()
{
    if (cascadeCount() <= MinCascadeCount) {
        return;
    }
    // Only the last level is removed. It is taken out of the list before its panel is deleted, and
    // fUpdating is set so that any selection or text signal during the deletion is ignored.
    std::unique_ptr<TCascade> last = std::move(CascadeList.back());
    CascadeList.pop_back();
    fUpdating = true;
    delete last->CascadePanel;
    fUpdating = false;
    ArrangeCascades();
    UpdateButtons();
    // The removed level's pick no longer counts, so the file count is worked out again.
    RecountFiles();
    UpdateInfo();
}

void TfmCascadeFilter::ArrangeCascades()
{
    if (CascadeList.empty()) {
        return;
    }
    // Each level gets an equal share of the area's width, at least 10 pixels: 900 / 3 gives 300
    // each, while 901 / 3 also gives 300 and leaves one pixel free on the right.
    const int width = std::max(10, fCascadeArea->width() / cascadeCount());
    const int height = fCascadeArea->height();
    for (int i = 0; i < cascadeCount(); ++i) {
        cascade(i).CascadePanel->setGeometry(i * width, 0, width, height);
    }
}

void TfmCascadeFilter::UpdateButtons()
{
    // The buttons follow the bounds; AddCascade and RemoveCascade check them again.
    btAddCascade->setEnabled(cascadeCount() < MaxCascadeCount);
    btRemoveCascade->setEnabled(cascadeCount() > MinCascadeCount);
}

QStringList TfmCascadeFilter::pickedKeywords() const
{
    QStringList picked;
    // One keyword per level that has a selection, in level order; a level without a pick adds
    // nothing.
    for (const auto &cascade : CascadeList) {
        const QList<QListWidgetItem *> selected = cascade->LB->selectedItems();
        if (!selected.isEmpty()) {
            picked.append(selected.first()->text());
        }
    }
    return picked;
}

void TfmCascadeFilter::pick(int level, int row)
{
    // An out-of-range level is ignored. In single selection, setCurrentRow also selects the row,
    // and that runs PickInCascade unless fUpdating is set.
    if (level < 0 || level >= cascadeCount()) {
        return;
    }
    cascade(level).LB->setCurrentRow(row);
}

void TfmCascadeFilter::fillList(TCascade &cascade, const QStringList &keywords)
{
    // The previous fUpdating value is restored, not cleared, so a caller that has already set it
    // keeps it set.
    const bool wasUpdating = fUpdating;
    fUpdating = true;
    cascade.LB->setUpdatesEnabled(false);
    cascade.LB->clear();
    cascade.LB->addItems(keywords);
    cascade.LB->setUpdatesEnabled(true);
    fUpdating = wasUpdating;
}

void TfmCascadeFilter::ClearLaterCascades(int index, bool clearEdits)
{
    const bool wasUpdating = fUpdating;
    fUpdating = true;
    // Only the levels after index are cleared; the level itself keeps its list and pick.
    for (int j = index + 1; j < cascadeCount(); ++j) {
        TCascade &later = cascade(j);
        later.LB->clear();
        later.AvailableKeywordList.Clear();
        // Emptying an edit would run its text filter on an empty level: nothing to show, and the
        // levels after it are emptied here anyway.
        if (clearEdits) {
            later.Edit->clear();
        }
    }
    fUpdating = wasUpdating;
}

void TfmCascadeFilter::PickInCascade(int index)
{
    if (index < 0 || index >= cascadeCount()) {
        return;
    }
    const bool autoFocus = cbAutoFocus->isChecked();
    // Later levels are emptied first, and with auto focus their filter texts are emptied too.
    ClearLaterCascades(index, autoFocus);
    if (cascade(index).LB->selectedItems().isEmpty()) {
        // Ctrl+click took the pick away: the chain now ends before this level.
        RecountFiles();
        UpdateInfo();
        return;
    }

    const TKwStringList picked(pickedKeywords());
    TKwStringList candidates;
    // FileCount becomes the number of files matching all picks, and candidates receives the
    // keywords offered to the next level.
    FileCount = CountCascadeMatches(FileSet, picked, &candidates);

    // The next level is filled only when more than one file matches and there is a next level;
    // with 0 or 1 file the chain stops here and later levels stay empty.
    if (FileCount > 1 && index + 1 < cascadeCount()) {
        TCascade &next = cascade(index + 1);
        next.AvailableKeywordList = candidates;
        if (autoFocus) {
            // The edit is cleared with fUpdating set so that FilterCascade does not run; the next
            // level then gets every candidate and the focus.
            fUpdating = true;
            next.Edit->clear();
            fUpdating = false;
            fillList(next, candidates.Strings());
            next.Edit->setFocus(Qt::OtherFocusReason);
        } else {
            // The next level keeps its filter text and applies it to the new keywords; the count
            // stays what this pick found.
            fillList(next, KeywordsContainingText(candidates.Strings(), next.Edit->text()));
            // The levels after the next were emptied at the start, but their filter texts were
            // kept; this also clears those texts.
            ClearLaterCascades(index + 1, true);
        }
    }
    UpdateInfo();
}

void TfmCascadeFilter::FilterCascade(int index)
{
    if (index < 0 || index >= cascadeCount()) {
        return;
    }
    TCascade &level = cascade(index);
    // The level's filter text narrows its AvailableKeywordList. Refilling drops the pick, so the
    // later levels are cleared and the count is worked out from the picks left.
    fillList(level, KeywordsContainingText(level.AvailableKeywordList.Strings(), level.Edit->text()));
    ClearLaterCascades(index, true);
    RecountFiles();
    UpdateInfo();
}

void TfmCascadeFilter::RecountFiles()
{
    // Only the remaining picks count; no candidates are needed here.
    FileCount = CountCascadeMatches(FileSet, TKwStringList(pickedKeywords()));
}

void TfmCascadeFilter::UpdateInfo()
{
    lbInfo->setText(CascadeInfoText(pickedKeywords(), FileCount));
}

void TfmCascadeFilter::RestoreChain()
{
    // Each saved keyword is picked in its level, which fills the next level through PickInCascade.
    // The walk stops at the first keyword its level does not list, or when it runs out of levels.
    const QStringList &chain = KeywordFilter.ContainCascade;
    for (int i = 0; i < cascadeCount() && i < chain.size(); ++i) {
        TCascade &level = cascade(i);
        const int row = TextIndexInList(level.LB, chain.at(i));
        if (row < 0) {
            break;
        }
        // The row is set with fUpdating on, then PickInCascade is called directly, so each pick is
        // handled exactly once.
        fUpdating = true;
        level.LB->setCurrentRow(row);
        fUpdating = false;
        PickInCascade(i);
    }
}

void TfmCascadeFilter::accept()
{
    // The keyword filter changes only here; Cancel or Esc leaves it as it was.
    SetFilterFromCascade(KeywordFilter, pickedKeywords());
    QDialog::accept();
}

void TfmCascadeFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement and the first focus happen on the first show only; later shows keep where the user
    // put the window.
    if (!fPlaced) {
        fPlaced = true;
        PlaceFormOnScreen(this, 5, 15);
        cascade(0).Edit->setFocus(Qt::OtherFocusReason);
    }
}

bool TfmCascadeFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fCascadeArea && event->type() == QEvent::Resize) {
        ArrangeCascades();
        // Returning false lets the area handle its own resize as well.
        return false;
    }
    // The filter is installed on the whole application, so it sees keys for every widget; only
    // those of this window count, and a plain Esc rejects from any control before that control can
    // use it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowCascadeFilter(QWidget *parent, const TKwStringList &availableKeywordList, TKeywordFilter &keywordFilter,
                       const TFileSet &fileSet)
{
    TfmCascadeFilter dialog(availableKeywordList, keywordFilter, fileSet, parent);
    // True only when the dialog was accepted with OK or Enter.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvane
