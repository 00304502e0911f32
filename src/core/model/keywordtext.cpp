// The one keyword comparison of the program and its text helpers.
#include "core/model/keywordtext.h"

#include <QCollator>
#include <QLocale>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace orvane {

namespace {

// The locale keywords are compared in: the user's collation (LC_COLLATE, where it is set apart from the
// language) with its case rules.
QLocale CollationLocale()
{
    const QLocale locale = QLocale().collation();
    // Qt's collator falls back to code-point order for the C locale; the neutral root
    // collation (which English uses untailored) keeps "apple" < "Banana" < "cherry".
    if (locale.language() == QLocale::C) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale;
}

struct TCollation
{
    QLocale defaultLocale;
    QLocale locale;
    QCollator collator;
};

const TCollation &ThreadCollation()
{
    // QCollator is not safe to share between threads, so each thread keeps its own, made again
    // whenever the program's locale changes.
    thread_local std::optional<TCollation> collation;
    const QLocale current;
    if (!collation || collation->defaultLocale != current) {
        const QLocale locale = CollationLocale();
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        collator.setIgnorePunctuation(false);
        collation.emplace(TCollation{current, locale, collator});
    }
    return *collation;
}

// One spelling per keyword: composed and decomposed forms of one text are one keyword, and letter
// case counts by the collation locale's rules (in Turkish "İ" is the capital of "i", "I" of "ı").
QString CaseBlindForm(const QLocale &locale, const QString &text)
{
    return locale.toUpper(text.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}

} // namespace

int CompareKeywords(const QString &a, const QString &b)
{
    const TCollation &collation = ThreadCollation();
    const int order = collation.collator.compare(a, b);
    if (order != 0) {
        return order < 0 ? -1 : 1;
    }
    if (a == b) {
        return 0;
    }
    // The collator also treats some non-case differences as equal (ignorable control
    // characters, width variants). Only case and the form of composition may make two keywords
    // one, so break the tie on the case-blind text; this keeps one total order for sorting and equality.
    const int folded = CaseBlindForm(collation.locale, a).compare(CaseBlindForm(collation.locale, b));
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

QString LocaleUpper(const QString &text)
{
    return QLocale().toUpper(text);
}

bool TextContains(const QString &text, const QString &search)
{
    if (search.isEmpty()) {
        return false;
    }
    return LocaleUpper(text).contains(LocaleUpper(search), Qt::CaseSensitive);
}

QString RemoveWhiteSpace(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text.at(first).unicode() <= 32) {
        ++first;
    }
    while (last >= first && text.at(last).unicode() <= 32) {
        --last;
    }
    return text.mid(first, last - first + 1);
}

int TextIndexInList(const QStringList &list, const QString &text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (SameKeyword(list.at(i), text)) {
            return int(i);
        }
    }
    return -1;
}

bool TextInList(const QStringList &list, const QString &text)
{
    return TextIndexInList(list, text) >= 0;
}

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep their own
// value, as Windows itself decodes them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    QStringDecoder icu("windows-1252");
    if (icu.isValid()) {
        const QString text = icu.decode(bytes);
        if (!icu.hasError()) {
            return text;
        }
    }
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes.at(i));
        text[i] = (byte >= 0x80 && byte <= 0x9F) ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace orvane
