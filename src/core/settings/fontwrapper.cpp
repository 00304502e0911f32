// Font values: a component stream describing one font-holding object, byte for byte as older
// settings files have them, so such files keep their fonts.
#include "core/settings/fontwrapper.h"
#include "core/model/values.h"

#include <QtEndian>

#include <variant>

namespace orvane {

namespace {

// Type tags of the component stream: every value begins with one of these bytes. Existing settings
// files depend on these numbers. A 0 byte is not a value; it ends the property list and the member
// list of a set, and the reader refuses it where a value is expected.
enum ValueTag : quint8 {
    vaNull = 0,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaLString = 12,
    vaWString = 18,
    vaUTF8String = 20,
};

// One entry of a name table. A number that has a name is written as that identifier, and the name
// is read back without regard to case.
struct NamedValue
{
    const char *name;
    qint32 value;
};

// Charset numbers with a name. Other numbers from 0 to 255 are written as plain integers and still
// read back.
const NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// A system colour: high byte 0xFF, table index in the low byte, as with clSystemColor in font.h.
// For example, sys(8) is 0xFF000008, which is clWindowText.
constexpr qint32 sys(int index)
{
    return qint32(0xFF000000u | quint32(index));
}

// nameOf returns the first match, so each value needs exactly one name here. clNone and clDefault
// carry the two special values that ColorToQColor treats apart.
const NamedValue kColors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", sys(10)},
    {"clActiveCaption", sys(2)},
    {"clAppWorkSpace", sys(12)},
    {"clBackground", sys(1)},
    {"clBtnFace", sys(15)},
    {"clBtnHighlight", sys(20)},
    {"clBtnShadow", sys(16)},
    {"clBtnText", sys(18)},
    {"clCaptionText", sys(9)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clGrayText", sys(17)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clHotLight", sys(26)},
    {"clInactiveBorder", sys(11)},
    {"clInactiveCaption", sys(3)},
    {"clInactiveCaptionText", sys(19)},
    {"clInfoBk", sys(24)},
    {"clInfoText", sys(23)},
    {"clMenu", sys(4)},
    {"clMenuBar", sys(30)},
    {"clMenuHighlight", sys(29)},
    {"clMenuText", sys(7)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", sys(0)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clWindowText", sys(8)},
};

// Linear search. nullptr when the value has no name, which makes putIdentOrInteger write the
// number instead.
template <std::size_t N>
const char *nameOf(const NamedValue (&table)[N], qint32 value)
{
    for (const NamedValue &entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return nullptr;
}

// nullopt for an unknown name. applyAttribute then refuses the attribute, and with it the whole
// stream.
template <std::size_t N>
std::optional<qint32> valueOf(const NamedValue (&table)[N], const QString &name)
{
    for (const NamedValue &entry : table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// ---- writing

void putShortString(QByteArray &out, const QByteArray &utf8)
{
    // The length takes one byte, so this form holds at most 255 bytes. Names and identifiers use
    // it; putString switches to a four-byte length for longer text.
    out.append(char(quint8(utf8.size())));
    out.append(utf8);
}

void putLength(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putInteger(QByteArray &out, qint32 value)
{
    // Writes the smallest form that holds the value. For example, -13 becomes 02 F3, 300 becomes
    // 03 2C 01, and 70000 becomes 04 70 11 01 00.
    if (value >= -128 && value <= 127) {
        out.append(char(vaInt8));
        out.append(char(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        out.append(char(vaInt16));
        char bytes[2];
        qToLittleEndian(qint16(value), bytes);
        out.append(bytes, 2);
    } else {
        out.append(char(vaInt32));
        putLength(out, value);
    }
}

void putIdent(QByteArray &out, const char *ident)
{
    out.append(char(vaIdent));
    putShortString(out, QByteArray(ident));
}

void putIdentOrInteger(QByteArray &out, const char *ident, qint32 value)
{
    if (ident != nullptr) {
        putIdent(out, ident);
    } else {
        putInteger(out, value);
    }
}

void putString(QByteArray &out, const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        // For ASCII text, toLatin1 gives exactly one byte per character, so the byte count equals
        // the text length.
        const QByteArray bytes = text.toLatin1();
        if (bytes.size() <= 255) {
            out.append(char(vaString));
            putShortString(out, bytes);
        } else {
            out.append(char(vaLString));
            putLength(out, qint32(bytes.size()));
            out.append(bytes);
        }
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // UTF-8 is chosen only when it is shorter than UTF-16. For example, "Aé" takes 3 UTF-8 bytes
    // against 4, so it is written as UTF-8. A single CJK character takes 3 bytes against 2, so it
    // goes out as a wide string.
    if (utf8.size() < 2 * text.size()) {
        out.append(char(vaUTF8String));
        putLength(out, qint32(utf8.size()));
        out.append(utf8);
    } else {
        out.append(char(vaWString));
        // This length counts UTF-16 units, not bytes; the reader multiplies it by 2.
        putLength(out, qint32(text.size()));
        for (const QChar c : text) {
            char bytes[2];
            qToLittleEndian(c.unicode(), bytes);
            out.append(bytes, 2);
        }
    }
}

void putPropertyName(QByteArray &out, const char *name)
{
    putShortString(out, QByteArray(name));
}

// ---- reading

struct Identifier
{
    // Wrapping the name keeps identifiers apart from string values in Value, although both carry a
    // QString.
    QString name;
};
using Value = std::variant<qint32, Identifier, QString, QStringList, bool>;

// Reads the stream with a sticky failure flag. Once a read runs past the end or meets an unknown
// tag, ok() stays false and every later read yields 0 or empty. Callers can therefore check ok()
// once after a run of reads.
class StreamReader
{
public:
    explicit StreamReader(const QByteArray &bytes) : fBytes(bytes) {}

    bool ok() const { return fOk; }

    quint8 byte()
    {
        // 0 past the end would look like an empty string or a list end, which is why callers test
        // ok() before trusting it.
        if (!need(1)) {
            return 0;
        }
        return quint8(fBytes.at(fPos++));
    }

    QByteArray bytes(qint64 count)
    {
        // A negative count, as from a corrupt length field, fails the reader instead of reaching
        // mid.
        if (count < 0 || !need(count)) {
            fOk = false;
            return {};
        }
        const QByteArray result = fBytes.mid(fPos, count);
        fPos += count;
        return result;
    }

    qint32 int32()
    {
        const QByteArray raw = bytes(4);
        return fOk ? qFromLittleEndian<qint32>(raw.constData()) : 0;
    }

    QString shortString()
    {
        const quint8 length = byte();
        return QString::fromUtf8(bytes(length));
    }

    std::optional<Value> value()
    {
        const quint8 tag = byte();
        if (!fOk) {
            return std::nullopt;
        }
        switch (tag) {
        case vaInt8:
            return Value(qint32(qint8(byte())));
        case vaInt16: {
            const QByteArray raw = bytes(2);
            return fOk ? std::optional<Value>(Value(qint32(qFromLittleEndian<qint16>(raw.constData())))) : std::nullopt;
        }
        case vaInt32:
            return Value(int32());
        case vaIdent:
            return Value(Identifier{shortString()});
        case vaFalse:
            return Value(false);
        case vaTrue:
            return Value(true);
        case vaString:
            return Value(shortString());
        case vaLString:
        case vaUTF8String:
            // Both tags are read as UTF-8. The writer emits vaLString only for ASCII text, which
            // UTF-8 decodes to the same characters.
            return Value(QString::fromUtf8(bytes(int32())));
        case vaWString: {
            const qint32 units = int32();
            // The product is computed in 64 bits, so a huge unit count cannot overflow before
            // need() checks it against the stream size.
            const QByteArray raw = bytes(qint64(units) * 2);
            if (!fOk) {
                return std::nullopt;
            }
            QString text(units, Qt::Uninitialized);
            for (qint32 i = 0; i < units; ++i) {
                text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
            }
            return Value(text);
        }
        case vaSet: {
            QStringList members;
            // Members are short strings ended by an empty one. For example, a bold italic style is
            // 0B 06 "fsBold" 08 "fsItalic" 00.
            for (;;) {
                const QString member = shortString();
                if (!fOk) {
                    return std::nullopt;
                }
                if (member.isEmpty()) {
                    return Value(members);
                }
                members.append(member);
            }
        }
        // Unknown tags, vaNull among them, fail the stream, because the length of an unknown value
        // cannot be known to skip it.
        default:
            fOk = false;
            return std::nullopt;
        }
    }

private:
    bool need(qint64 count)
    {
        if (!fOk || fPos + count > fBytes.size()) {
            fOk = false;
        }
        return fOk;
    }

    // Only a reference is held, so the array must outlive the reader. In LoadFromMemStream the
    // reader lives inside the call that owns the argument.
    const QByteArray &fBytes;
    qint64 fPos = 0;
    bool fOk = true;
};

template <std::size_t N>
std::optional<qint32> integerOrIdent(const Value &value, const NamedValue (&table)[N])
{
    if (const qint32 *number = std::get_if<qint32>(&value)) {
        return *number;
    }
    if (const Identifier *ident = std::get_if<Identifier>(&value)) {
        return valueOf(table, ident->name);
    }
    return std::nullopt;
}

std::optional<qint32> integer(const Value &value)
{
    if (const qint32 *number = std::get_if<qint32>(&value)) {
        return *number;
    }
    return std::nullopt;
}

std::optional<QString> identifier(const Value &value)
{
    if (const Identifier *ident = std::get_if<Identifier>(&value)) {
        return ident->name;
    }
    return std::nullopt;
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Sets one attribute; false when the value does not fit it.
bool applyAttribute(TFont &font, const QString &name, const Value &value)
{
    if (sameName(name, "Font.Charset")) {
        const std::optional<qint32> charset = integerOrIdent(value, kCharsets);
        // A charset must fit one byte; any other number, or an unknown name, refuses the stream.
        if (!charset || *charset < 0 || *charset > 255) {
            return false;
        }
        font.charset = *charset;
    } else if (sameName(name, "Font.Color")) {
        const std::optional<qint32> color = integerOrIdent(value, kColors);
        if (!color) {
            return false;
        }
        // Any 32-bit number is accepted, system colours included; ColorToQColor resolves them when
        // the font is painted.
        font.color = TColor(*color);
    } else if (sameName(name, "Font.Height")) {
        const std::optional<qint32> height = integer(value);
        if (!height || *height < -32768 || *height > 32767) {
            return false;
        }
        // Negative heights are character heights in pixels; a positive one (cell height, with
        // the internal leading) is close enough to be used the same way.
        if (*height != 0) {
            // A height of 0 keeps the default font's size.
            font.font.setPixelSize(qAbs(*height));
        }
    } else if (sameName(name, "Font.Name")) {
        const QString *family = std::get_if<QString>(&value);
        if (family == nullptr) {
            return false;
        }
        font.font.setFamily(*family);
    } else if (sameName(name, "Font.Orientation")) {
        const std::optional<qint32> orientation = integer(value);
        if (!orientation) {
            return false;
        }
        font.orientation = *orientation;
    } else if (sameName(name, "Font.Pitch")) {
        const std::optional<QString> pitch = identifier(value);
        if (!pitch) {
            return false;
        }
        // Any pitch identifier other than fpFixed clears fixed pitch.
        font.font.setFixedPitch(pitch->compare(QLatin1String("fpFixed"), Qt::CaseInsensitive) == 0);
    } else if (sameName(name, "Font.Style")) {
        const QStringList *members = std::get_if<QStringList>(&value);
        if (members == nullptr) {
            return false;
        }
        // A flag that is missing from the set is cleared, so the set alone decides all four style
        // flags.
        font.font.setBold(members->contains(QLatin1String("fsBold"), Qt::CaseInsensitive));
        font.font.setItalic(members->contains(QLatin1String("fsItalic"), Qt::CaseInsensitive));
        font.font.setUnderline(members->contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive));
        font.font.setStrikeOut(members->contains(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive));
    } else if (sameName(name, "Font.Quality")) {
        const std::optional<QString> quality = identifier(value);
        if (!quality) {
            return false;
        }
        // Other quality identifiers leave the style strategy as it was.
        if (quality->compare(QLatin1String("fqNonAntialiased"), Qt::CaseInsensitive) == 0) {
            font.font.setStyleStrategy(QFont::NoAntialias);
        } else if (quality->compare(QLatin1String("fqAntialiased"), Qt::CaseInsensitive) == 0
                   || quality->startsWith(QLatin1String("fqClearType"), Qt::CaseInsensitive)) {
            font.font.setStyleStrategy(QFont::PreferAntialias);
        }
    }
    // Attributes this program does not know are passed over; the font keeps its value.
    return true;
}

} // namespace

// Writes the "TPF0" signature, the class name and an empty object name. Then come name/value pairs
// in this order: Charset, Color, Height, Name, Orientation and Pitch only when set, Style, and
// Quality only when antialiasing is chosen. The pairs end with 0, followed by 0 for no child
// objects.
void TFontWrapper::SaveToMemStream(QByteArray &stream) const
{
    QByteArray &out = stream;
    out.append("TPF0", 4);
    putShortString(out, QByteArrayLiteral("TFontWrapper"));
    putShortString(out, QByteArray());

    putPropertyName(out, "Font.Charset");
    putIdentOrInteger(out, nameOf(kCharsets, fFont.charset), fFont.charset);

    putPropertyName(out, "Font.Color");
    putIdentOrInteger(out, nameOf(kColors, qint32(fFont.color)), qint32(fFont.color));

    putPropertyName(out, "Font.Height");
    // Stored as the negative character height, which applyAttribute reads back through qAbs. For
    // example, a 13-pixel font is written as 02 F3.
    putInteger(out, -fFont.pixelHeight());

    putPropertyName(out, "Font.Name");
    putString(out, fFont.font.family());

    // Orientation and Pitch are left out at their defaults; a fresh TFont in the reader already
    // holds those defaults.
    if (fFont.orientation != 0) {
        putPropertyName(out, "Font.Orientation");
        putInteger(out, fFont.orientation);
    }
    if (fFont.font.fixedPitch()) {
        putPropertyName(out, "Font.Pitch");
        putIdent(out, "fpFixed");
    }

    // Style is always written, even as an empty set (0B 00), so reading it back clears every flag.
    putPropertyName(out, "Font.Style");
    out.append(char(vaSet));
    if (fFont.font.bold()) {
        putShortString(out, QByteArrayLiteral("fsBold"));
    }
    if (fFont.font.italic()) {
        putShortString(out, QByteArrayLiteral("fsItalic"));
    }
    if (fFont.font.underline()) {
        putShortString(out, QByteArrayLiteral("fsUnderline"));
    }
    if (fFont.font.strikeOut()) {
        putShortString(out, QByteArrayLiteral("fsStrikeOut"));
    }
    out.append(char(0));

    const QFont::StyleStrategy strategy = fFont.font.styleStrategy();
    // NoAntialias is tested first, so a strategy with both bits set is stored as non-antialiased.
    if (strategy & QFont::NoAntialias) {
        putPropertyName(out, "Font.Quality");
        putIdent(out, "fqNonAntialiased");
    } else if (strategy & QFont::PreferAntialias) {
        putPropertyName(out, "Font.Quality");
        putIdent(out, "fqAntialiased");
    }

    out.append(char(0)); // end of the property list
    out.append(char(0)); // end of the (empty) list of child objects
}

// Applies each property in stream order to a fresh TFont, which starts as the application font in
// window-text colour. fFont is replaced only when the whole property list parses. Nothing after
// the property list is read.
bool TFontWrapper::LoadFromMemStream(const QByteArray &stream)
{
    StreamReader reader(stream);
    if (reader.bytes(4) != QByteArrayLiteral("TPF0")) {
        return false;
    }
    reader.shortString(); // class name, not checked
    reader.shortString(); // object name
    TFont font;
    for (;;) {
        const QString name = reader.shortString();
        if (!reader.ok()) {
            return false;
        }
        // An empty name is the 0 byte that ends the property list.
        if (name.isEmpty()) {
            break;
        }
        const std::optional<Value> value = reader.value();
        if (!value || !applyAttribute(font, name, *value)) {
            return false;
        }
    }
    fFont = font;
    return true;
}

QString TFontWrapper::toHex() const
{
    QByteArray stream;
    SaveToMemStream(stream);
    return BytesToHex(stream);
}

bool TFontWrapper::fromHex(const QString &text)
{
    const std::optional<QByteArray> bytes = HexToBytes(text);
    return bytes && LoadFromMemStream(*bytes);
}

QString TFontWrapper::BytesToHex(const QByteArray &bytes)
{
    // Two upper-case hex digits per byte, so the text is exactly twice the stream's length.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

std::optional<QByteArray> TFontWrapper::HexToBytes(const QString &text)
{
    // Invalid characters and odd lengths are refused here because QByteArray::fromHex would
    // otherwise skip invalid characters without a word.
    if (text.isEmpty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace orvane
