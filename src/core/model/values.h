// Colours as the settings file stores them and numbers as the windows show them.
#pragma once

#include <QString>

namespace orvane {

// Colours as the settings file stores them: 0x00BBGGRR, red in the low byte.
using TColor = quint32;

QString FormatThousands(qint64 value);
TColor InvertColor(TColor color);
TColor HalfColor(TColor color);

} // namespace orvane
