#include "ui/widgets/fontchooser.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace orvane {

namespace {

// A family the system does not have (a stored "Tahoma", say) is shown by another face; the
// dialog's lists know only the faces that exist, so they are preset with the one shown.
QFont ShownFont(const QFont &font)
{
    QFont shown = font;
    const QFontInfo info(font);
    if (!QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive)) {
        shown.setFamily(info.family());
    }
    // The style lists hold the face's own style names ("Book", "Regular"); without one the
    // dialog may preselect another style than the one shown.
    if (shown.styleName().isEmpty()) {
        shown.setStyleName(info.styleName());
    }
    return shown;
}

// What the dialog lets the user choose; the font it hands back differs in details it fills in.
bool SameChoice(const QFont &a, const QFont &b)
{
    // Sizes compare as drawn: a stored font may give its size in pixels, the dialog in points.
    return a.family().compare(b.family(), Qt::CaseInsensitive) == 0
           && QFontInfo(a).pixelSize() == QFontInfo(b).pixelSize() && a.bold() == b.bold() && a.italic() == b.italic()
           && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

} // namespace

TFontChooser::TFontChooser(const TFont &font, QWidget *parent, const QString &title, const QColor &background,
                           TColorRow colorRow)
    : QFontDialog(parent), fFont(font), fShownFont(ShownFont(font.font)), fBackground(background)
{
    // The colour row lives inside the dialog's own widgets, which a platform dialog does not have.
    setOption(QFontDialog::DontUseNativeDialog);
    setCurrentFont(fShownFont);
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
    const QList<QGroupBox *> boxes = findChildren<QGroupBox *>();
    for (QGroupBox *box : boxes) {
        if (box->findChildren<QLineEdit *>().isEmpty()) {
            effects = box;
            break;
        }
    }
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
    showColor();
    if (colorRow == crHidden) {
        label->hide();
        btColor->hide();
    }
}

TFont TFontChooser::chosenFont() const
{
    TFont font = fFont;
    // Confirmed unchanged, the stored family stays, even where the system shows another face.
    if (!SameChoice(currentFont(), fShownFont)) {
        font.font = currentFont();
    }
    return font;
}

void TFontChooser::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(fFont.cellTextColor(), this, tr("Color"));
    if (!chosen.isValid()) {
        return;
    }
    fFont.color = QColorToColor(chosen);
    showColor();
}

void TFontChooser::showColor()
{
    const QColor color = fFont.cellTextColor();
    QPixmap swatch(32, 12);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    btColor->setIcon(QIcon(swatch));
    btColor->setIconSize(swatch.size());
    btColor->setText(color.name(QColor::HexRgb).toUpper());

    // The sample shows the text in its colour.
    const QList<QGroupBox *> boxes = findChildren<QGroupBox *>();
    for (QGroupBox *box : boxes) {
        const QList<QLineEdit *> edits = box->findChildren<QLineEdit *>();
        for (QLineEdit *sample : edits) {
            QPalette sampleColors = sample->palette();
            sampleColors.setColor(QPalette::Text, color);
            if (fBackground.isValid()) {
                sampleColors.setColor(QPalette::Base, fBackground);
            }
            sample->setPalette(sampleColors);
        }
    }
}

bool ChooseFont(QWidget *parent, TFont &font, const QString &title, const QColor &background,
                TFontChooser::TColorRow colorRow)
{
    TFontChooser chooser(font, parent, title, background, colorRow);
    if (chooser.exec() != QDialog::Accepted) {
        return false;
    }
    font = chooser.chosenFont();
    return true;
}

} // namespace orvane
