// A font chooser that also picks the text colour a stored font value carries: the toolkit's own font
// dialog has no colour, and a font value without a way to change its colour can leave text unreadable
// on a cell colour the user picked.
#pragma once

#include "core/settings/font.h"

#include <QFontDialog>

class QPushButton;

namespace orvane {

class TFontChooser : public QFontDialog
{
    Q_OBJECT

public:
    enum TColorRow { crShown, crHidden };

    // background, when valid, is what the text will be drawn on; the sample shows it. A font
    // whose colour nothing uses hides the colour row.
    TFontChooser(const TFont &font, QWidget *parent, const QString &title, const QColor &background = QColor(),
                 TColorRow colorRow = crShown);

    // The chosen font with its colour; the stored colour (a system colour too) is kept unless the
    // user picked another one.
    TFont chosenFont() const;

    QPushButton *btColor = nullptr;

private:
    void chooseColor();
    void showColor();

    TFont fFont;
    // The face the system shows for fFont, which the dialog's lists can select.
    QFont fShownFont;
    QColor fBackground;
};

// Opens the chooser modally; on OK font becomes the chosen font and colour and true is returned.
bool ChooseFont(QWidget *parent, TFont &font, const QString &title, const QColor &background = QColor(),
                TFontChooser::TColorRow colorRow = TFontChooser::crShown);

} // namespace orvane
