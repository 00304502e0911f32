// Named visual themes: Qt's Fusion style with one palette per theme, plus the plain toolkit look.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace orvane {

// "Windows" is the plain look; "Iceberg Classico" is the default of the settings.
QStringList ThemeNames();
bool ThemeExists(const QString &name);

// Applies the named theme to the whole application. An unknown name changes nothing and returns
// false. Names are matched without regard to case.
bool ApplyTheme(const QString &name);

// The name of the theme applied last, empty before the first one.
QString CurrentThemeName();

// The palette a theme gives the application; an unknown name gives the plain look's palette.
QPalette ThemePalette(const QString &name);

// Makes the designed font, Tahoma 8 point (or the face the system puts in its place), the
// application's font. Called once at start-up, before the settings are read: fonts that the
// settings do not name (the cell text, the keyword lists) start from it, and the default cell
// layout is measured for it.
void ApplyDesignFont();

// The contrast ratio of two colours as accessibility guidelines define it: 1 (same) to 21
// (black on white). Text wants 4.5 or more, borders and boxes 3 or more.
double ContrastRatio(const QColor &a, const QColor &b);

// wanted itself when it reaches the ratio on background; otherwise the same hue made lighter or
// darker (away from the background) until it does.
QColor ReadableOn(const QColor &wanted, const QColor &background, double ratio = 4.5);

} // namespace orvane
