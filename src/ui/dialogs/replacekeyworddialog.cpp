// The replace keyword dialog.
#include "ui/dialogs/replacekeyworddialog.h"

#include "core/model/keywordtext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Tells when its drop-down closes, so that the focus can move on to the new keyword.
class ChoiceBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called after every close of the drop-down, whether or not an item was picked; while unset, a
    // close does nothing more.
    std::function<void()> onPopupClosed;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (onPopupClosed) {
            onPopupClosed();
        }
    }
};

} // namespace

QString TfmReplaceKeyword::Caption(int selectedCount, const QString &fileName)
{
    // Names the file for a single photo and the count otherwise, e.g. 3 gives "Replace keyword in
    // 3 files".
    return selectedCount == 1 ? QStringLiteral("Replace keyword in %1").arg(fileName)
                              : QStringLiteral("Replace keyword in %1 files").arg(selectedCount);
}

TfmReplaceKeyword::TfmReplaceKeyword(const TKwStringList &keywords, int selectedCount, const QString &fileName,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(Caption(selectedCount, fileName));

    auto *upper = new QWidget(this);
    lbReplace = new QLabel(QStringLiteral("Replace:"), upper);
    auto *choice = new ChoiceBox(upper);
    cbExistingKeywordList = choice;
    cbExistingKeywordList->setEditable(false);
    cbExistingKeywordList->setMaxVisibleItems(24);
    cbExistingKeywordList->addItems(keywords.Strings());
    // Starts with no keyword chosen, so accepting without a pick yields no replacement.
    cbExistingKeywordList->setCurrentIndex(-1);
    cbExistingKeywordList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is sized for about 20 characters, not for its longest keyword, so long lists do not
    // widen the fixed-size dialog.
    cbExistingKeywordList->setMinimumContentsLength(20);
    lbReplace->setBuddy(cbExistingKeywordList);
    lbWith = new QLabel(QStringLiteral("with"), upper);
    edNewKeyword = new QLineEdit(upper);
    lbWith->setBuddy(edNewKeyword);

    auto *row = new QHBoxLayout(upper);
    row->setContentsMargins(8, 8, 8, 0);
    row->addWidget(lbReplace);
    row->addWidget(cbExistingKeywordList, 1);
    row->addWidget(lbWith);
    row->addWidget(edNewKeyword, 1);

    auto *bottom = new QWidget(this);
    btOK = new QPushButton(QStringLiteral("OK"), bottom);
    btCancel = new QPushButton(QStringLiteral("Cancel"), bottom);
    // No default button: Enter accepts only in the new-keyword edit. Esc cancels anywhere.
    btOK->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(upper);
    layout->addStretch(1);
    layout->addWidget(bottom);

    // The size is fixed; the combo box and the edit share the row's spare width through their
    // equal stretch factors of 1.
    setFixedSize(766, 105);

    // Moving the focus to the new-keyword edit after a pick lets Enter there accept at once.
    choice->onPopupClosed = [this] { edNewKeyword->setFocus(Qt::OtherFocusReason); };
    connect(edNewKeyword, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmReplaceKeyword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus starts on the keyword list. Centring uses the frame geometry, so the title bar
    // counts in the centred size.
    cbExistingKeywordList->setFocus(Qt::OtherFocusReason);
    // screen() can be null; the dialog then stays where the window system put it.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TfmReplaceKeyword::replacement(QString &oldKeyword, QString &newKeyword) const
{
    if (result() != QDialog::Accepted) {
        return false;
    }
    // currentIndex stays -1 until the user picks, so an untouched box gives an empty keyword
    // rather than the first item.
    const QString chosen =
        cbExistingKeywordList->currentIndex() >= 0 ? cbExistingKeywordList->currentText() : QString();
    const QString typed = RemoveWhiteSpace(edNewKeyword->text());
    // The comparison is exact, so "Tree" against "tree" counts as a change, while an empty side or
    // identical texts give no replacement.
    if (chosen.isEmpty() || typed.isEmpty() || chosen == typed) {
        return false;
    }
    oldKeyword = chosen;
    newKeyword = typed;
    return true;
}

bool ShowReplaceKeywordDialog(const TKwStringList &keywords, QString &oldKeyword, QString &newKeyword,
                              int selectedCount, const QString &fileName, QWidget *parent)
{
    TfmReplaceKeyword dialog(keywords, selectedCount, fileName, parent);
    // The exec result is not used directly: replacement reads it back through result(), so Cancel
    // and an invalid pair both return false.
    dialog.exec();
    return dialog.replacement(oldKeyword, newKeyword);
}

} // namespace orvane
