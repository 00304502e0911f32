// The add keyword dialog.
#include "ui/dialogs/addkeyworddialog.h"

#include "core/model/keywordtext.h"
#include "core/settings/settings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The window is kPanelTopHeight high without the similar list and the sum of both heights with it:
// 88 + 204 = 292.
constexpr int kPanelTopHeight = 88;
constexpr int kPanelBottomHeight = 204;

// Used by keyPressEvent to swallow these keys when they reach the dialog itself rather than the
// keyword edit.
bool IsEnterOrEscape(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

} // namespace

TfmAddKeyword::TfmAddKeyword(const TKwStringList &globalKeywordList, QWidget *parent)
    : QDialog(parent), GlobalKeywordList(&globalKeywordList)
{
    setWindowTitle(QStringLiteral("Add new keyword to the list"));

    PanelTop = new QWidget(this);
    PanelTop->setFixedHeight(kPanelTopHeight);
    lbKeyword = new QLabel(QStringLiteral("Keyword:"), PanelTop);
    edKeyword = new QLineEdit(PanelTop);
    lbKeyword->setBuddy(edKeyword);
    btOK = new QPushButton(QStringLiteral("OK"), PanelTop);
    btCancel = new QPushButton(QStringLiteral("Cancel"), PanelTop);
    // Neither button answers Enter or Esc; the keyword edit does.
    for (QPushButton *button : {btOK, btCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    cbShowSimilar = new QCheckBox(QStringLiteral("Show similar keywords"), PanelTop);

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(lbKeyword);
    editRow->addWidget(edKeyword, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(cbShowSimilar);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btOK);
    buttonRow->addWidget(btCancel);
    auto *topLayout = new QVBoxLayout(PanelTop);
    topLayout->setContentsMargins(8, 8, 8, 8);
    topLayout->addLayout(editRow);
    topLayout->addLayout(buttonRow);

    PanelBottom = new QWidget(this);
    lbSimilarKeywords = new QListWidget(PanelBottom);
    lbSimilarKeywords->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *bottomLayout = new QVBoxLayout(PanelBottom);
    bottomLayout->setContentsMargins(8, 0, 8, 8);
    bottomLayout->addWidget(lbSimilarKeywords);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTop);
    layout->addWidget(PanelBottom, 1);
    // The window is sized by hand when the list is shown or hidden.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    resize(451, kPanelTopHeight + kPanelBottomHeight);
    // The edit's Enter and Esc are caught in eventFilter before QLineEdit and the dialog's default
    // handling can act on them.
    edKeyword->installEventFilter(this);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked, not toggled, so the setChecked in showEvent does not run applyShowSimilar by
    // itself; showEvent calls it explicitly.
    connect(cbShowSimilar, &QCheckBox::clicked, this, &TfmAddKeyword::applyShowSimilar);
    // The similar list is rebuilt only on a text change while the box is checked; checking the box
    // later does not refill it.
    connect(edKeyword, &QLineEdit::textChanged, this, [this] {
        if (cbShowSimilar->isChecked()) {
            updateSimilarKeywords();
        }
    });
    connect(lbSimilarKeywords, &QListWidget::itemClicked, this, &TfmAddKeyword::takeSimilarKeyword);
}

void TfmAddKeyword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs on the first show only; a later show keeps the checkbox state, size and position
    // the user left.
    if (fShownOnce) {
        return;
    }
    fShownOnce = true;
    // The bottom height is the design constant, not the current one, so hiding and showing the
    // list always comes back to the same height.
    OrigPanelBottomHeight = kPanelBottomHeight;
    // The starting state comes from the settings; this dialog does not write it back.
    cbShowSimilar->setChecked(Settings().ShowSimilarKeywordsOnAdd());
    applyShowSimilar();
    // Centres the frame, title bar included, in the available area of the screen the dialog is on.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfmAddKeyword::applyShowSimilar()
{
    const bool show = cbShowSimilar->isChecked();
    PanelBottom->setVisible(show);
    // The width is kept and only the height changes. Focus goes back to the edit so typing can go
    // on after a click on the checkbox.
    resize(width(), kPanelTopHeight + (show ? OrigPanelBottomHeight : 0));
    edKeyword->setFocus(Qt::OtherFocusReason);
}

void TfmAddKeyword::updateSimilarKeywords()
{
    // Updates are off while the list is emptied and refilled, so it repaints once.
    lbSimilarKeywords->setUpdatesEnabled(false);
    lbSimilarKeywords->clear();
    const QString text = edKeyword->text();
    // An empty text shows no suggestions at all rather than every keyword.
    if (!text.isEmpty()) {
        QStringList similar;
        for (const QString &keyword : *GlobalKeywordList) {
            // Matches keep the order of GlobalKeywordList.
            if (TextContains(keyword, text)) {
                similar.append(keyword);
            }
        }
        lbSimilarKeywords->addItems(similar);
    }
    lbSimilarKeywords->setUpdatesEnabled(true);
}

void TfmAddKeyword::takeSimilarKeyword()
{
    const QListWidgetItem *item = lbSimilarKeywords->currentItem();
    // Only a current item that is also selected is taken.
    if (!item || !item->isSelected()) {
        return;
    }
    const QString text = item->text();
    // setText fires textChanged, which refills the similar list for the chosen keyword while it is
    // shown.
    edKeyword->setText(text);
    edKeyword->setFocus(Qt::MouseFocusReason);
    // Puts the cursor at the end so the user can keep typing after the chosen keyword.
    edKeyword->setCursorPosition(int(text.size()));
}

bool TfmAddKeyword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edKeyword && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter accepts and Esc rejects; both are consumed so the line edit never sees them.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmAddKeyword::keyPressEvent(QKeyEvent *event)
{
    // Swallowed when they reach the dialog from any other control, so QDialog's default-button and
    // Esc handling never close it from there.
    if (IsEnterOrEscape(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmAddKeyword::done(int result)
{
    // Every way of closing passes through done, so NewKeyword is set in one place: the trimmed
    // text when accepted, empty otherwise.
    NewKeyword = result == QDialog::Accepted ? RemoveWhiteSpace(edKeyword->text()) : QString();
    QDialog::done(result);
}

bool ShowAddKeywordDialog(QString &keyword, const TKwStringList &globalKeywordList, QWidget *parent)
{
    TfmAddKeyword dialog(globalKeywordList, parent);
    // Cleared before exec, so a rejected dialog leaves it empty.
    dialog.NewKeyword.clear();
    dialog.exec();
    keyword = dialog.NewKeyword;
    // With an accepted dialog the keyword is already trimmed, so this is false for a cancel and
    // for a text that was only white space.
    return !RemoveWhiteSpace(keyword).isEmpty();
}

} // namespace orvane
