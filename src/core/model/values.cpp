// Colours as stored and numbers as shown.
#include "core/model/values.h"

namespace orvane {

// Inserts a space before each full group of three digits, counted from the right; for example,
// 1234567 becomes "1 234 567".
QString FormatThousands(qint64 value)
{
    const QString digits = QString::number(value);
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) {
            result.append(QLatin1Char(' '));
        }
        result.append(digits.at(i));
    }
    return result;
}

// Only the low 24 bits are used, and each channel becomes 255 minus itself: 0x00FF8000 gives
// 0x00007FFF.
TColor InvertColor(TColor color)
{
    return 0xFFFFFFu - (color & 0xFFFFFFu);
}

// The mask after the shift keeps the low bit of each channel from spilling into the channel below,
// so every channel is halved on its own: 0xFF goes to 0x7F.
TColor HalfColor(TColor color)
{
    return (color & 0xFFFFFFu) >> 1 & 0x7F7F7Fu;
}

} // namespace orvane
