/*
 * Extends the widget-based font dialog with a colour button, so that one dialog edits both the
 * typeface and the text colour of a TFont. The constructor copies the given TFont and forces the
 * non-native dialog, because only that one has child widgets to search. It then puts a colour row
 * into the first group box that holds no line edit, or else into the dialog's own layout.
 * chooseColor stores a picked colour in the copy and calls showColor, which repaints the button's
 * swatch and tints the sample edits. chosenFont merges the dialog's current QFont into that copy,
 * and ChooseFont writes it back only on acceptance.
 */
#include "ui/dialogs/fontchooser.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace orvane {

TFontChooser::TFontChooser(const TFont &font, QWidget *parent, const QString &title)
    : QFontDialog(font.font, parent), fFont(font)
{
    // The colour row lives inside the dialog's own widgets, which a platform dialog does not have.
    setOption(QFontDialog::DontUseNativeDialog);
    setWindowTitle(title);

    auto *row = new QHBoxLayout();
    auto *label = new QLabel(tr("&Color:"), this);
    btColor = new QPushButton(this);
    btColor->setObjectName(QStringLiteral("btColor"));
    btColor->setAutoDefault(false);
    label->setBuddy(btColor);
    row->addWidget(label);
    row->addWidget(btColor, 1);

    // The colour belongs with the other effects, as in the classic font dialog.
    QGroupBox *effects = nullptr;
    // The effects box is taken to be the first group box found that holds no QLineEdit; the order
    // comes from findChildren.
    const QList<QGroupBox *> boxes = findChildren<QGroupBox *>();
    for (QGroupBox *box : boxes) {
        if (box->findChildren<QLineEdit *>().isEmpty()) {
            effects = box;
            break;
        }
    }
    // Falls back to the dialog's own box layout, and then to a holder widget added to whatever
    // layout exists. With no layout at all, the holder is only a child of the dialog.
    if (auto *boxLayout = effects ? qobject_cast<QBoxLayout *>(effects->layout()) : nullptr) {
        boxLayout->addLayout(row);
    } else if (auto *boxLayout = qobject_cast<QBoxLayout *>(layout())) {
        boxLayout->addLayout(row);
    } else {
        auto *holder = new QWidget(this);
        holder->setLayout(row);
        if (layout()) {
            layout()->addWidget(holder);
        }
    }
    connect(btColor, &QPushButton::clicked, this, &TFontChooser::chooseColor);
    // Shows the starting colour before the dialog is first seen.
    showColor();
}

TFont TFontChooser::chosenFont() const
{
    TFont font = fFont;
    // Only the QFont part comes from the dialog; the colour and every other TFont field keep the
    // values held in fFont.
    font.font = currentFont();
    return font;
}

void TFontChooser::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(fFont.cellTextColor(), this, tr("Color"));
    // A cancelled colour dialog returns an invalid colour, which leaves the font untouched.
    if (!chosen.isValid()) {
        return;
    }
    fFont.color = QColorToColor(chosen);
    fColorChanged = true;
    showColor();
}

void TFontChooser::showColor()
{
    const QColor color = fFont.cellTextColor();
    // The swatch is 32 by 12 pixels with a one-pixel outline in the palette's text colour. The
    // rectangle is shrunk by one on the right and bottom so that the outline's last column and row
    // fall inside the pixmap.
    QPixmap swatch(32, 12);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    btColor->setIcon(QIcon(swatch));
    btColor->setIconSize(swatch.size());
    // The caption is the colour as #RRGGBB in upper case, e.g. #FF8000.
    btColor->setText(color.name(QColor::HexRgb).toUpper());

    // The sample shows the text in its colour.
    const QList<QGroupBox *> boxes = findChildren<QGroupBox *>();
    for (QGroupBox *box : boxes) {
        const QList<QLineEdit *> edits = box->findChildren<QLineEdit *>();
        for (QLineEdit *sample : edits) {
            QPalette sampleColors = sample->palette();
            sampleColors.setColor(QPalette::Text, color);
            sample->setPalette(sampleColors);
        }
    }
}

bool ChooseFont(QWidget *parent, TFont &font, const QString &title)
{
    TFontChooser chooser(font, parent, title);
    if (chooser.exec() != QDialog::Accepted) {
        return false;
    }
    // The caller's font is overwritten only on acceptance.
    font = chooser.chosenFont();
    return true;
}

} // namespace orvane
