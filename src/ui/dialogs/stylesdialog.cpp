// The style picker.
#include "ui/dialogs/stylesdialog.h"

#include "core/settings/settings.h"
#include "ui/widgets/themes.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

TfmStyles::TfmStyles(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Styles"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(440, 571);

    auto *layout = new QVBoxLayout(this);
    lbStyles = new QListWidget(this);
    lbStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lbStyles, 1);

    btProgramDefault = new QPushButton(QStringLiteral("Set program default  style"), this);
    btWindowsDefault = new QPushButton(QStringLiteral("Set windows default style"), this);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *button : {btProgramDefault, btWindowsDefault, btOK}) {
        button->setAutoDefault(false);
    }
    // Cancel is the only default button, so Enter closes the dialog as Cancel would and brings
    // back the saved style.
    btCancel->setDefault(true);
    auto *defaults = new QHBoxLayout();
    defaults->addWidget(btProgramDefault);
    defaults->addWidget(btWindowsDefault);
    layout->addLayout(defaults);
    auto *closing = new QHBoxLayout();
    closing->addStretch(1);
    closing->addWidget(btOK);
    closing->addWidget(btCancel);
    layout->addLayout(closing);

    QStringList names = ThemeNames();
    // Names are sorted without regard to case, e.g. "alpha" comes before "Beta".
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lbStyles->addItems(names);
    const QList<QListWidgetItem *> active =
        lbStyles->findItems(CurrentThemeName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!active.isEmpty()) {
        lbStyles->setCurrentItem(active.first());
    }
    lbStyles->setFocus();

    // Connected after the active style is selected, so opening previews nothing.
    connect(lbStyles, &QListWidget::currentTextChanged, this, [](const QString &name) {
        // An empty name comes when the list loses its current item; that applies no theme.
        if (!name.isEmpty()) {
            ApplyTheme(name);
        }
    });
    connect(btProgramDefault, &QPushButton::clicked, this, [this] { SelectStyle(QStringLiteral("Iceberg Classico")); });
    connect(btWindowsDefault, &QPushButton::clicked, this, [this] { SelectStyle(QStringLiteral("Windows")); });
    connect(btOK, &QPushButton::clicked, this, &TfmStyles::okClicked);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmStyles::SelectStyle(const QString &name)
{
    const QList<QListWidgetItem *> items = lbStyles->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty()) {
        return;
    }
    // Making the item current already previews it through the currentTextChanged handler. The
    // explicit ApplyTheme also covers a name that was already current, for which no change signal
    // fires.
    lbStyles->setCurrentItem(items.first());
    ApplyTheme(name);
}

void TfmStyles::okClicked()
{
    // A current item that is not selected saves nothing, but OK still closes the dialog as
    // accepted.
    if (QListWidgetItem *item = lbStyles->currentItem(); item && item->isSelected()) {
        // The settings are written only here; every preview before this point changes the look
        // only.
        Settings().setStyleName(item->text());
    }
    accept();
}

void TfmStyles::done(int result)
{
    // Every way out other than acceptance, including Esc and the window's close button, reapplies
    // the saved style to undo the previews.
    if (result != QDialog::Accepted) {
        ApplyTheme(Settings().StyleName());
    }
    QDialog::done(result);
}

void ShowStylesDialog(QWidget *parent)
{
    TfmStyles dialog(parent);
    dialog.exec();
}

} // namespace orvane
