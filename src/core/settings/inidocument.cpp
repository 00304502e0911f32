// In-memory INI document.
#include "core/settings/inidocument.h"

#include "core/model/textlines.h"
#include "core/platform/fileutils.h"
#include "core/platform/privatefolder.h"

#include <QStringDecoder>

namespace orvane {

namespace {

// Every section and key lookup goes through this folding, so names that differ only in case share
// one index slot, while the stored name keeps the spelling it was first written with.
QString foldedName(const QString &name)
{
    return name.toCaseFolded();
}

// Tab, CR and LF pass here because a file's lines and tabs are legitimate; isStorableValue rejects
// CR and LF on its own. Only code points below 0x20 are tested.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n';
}

// Drops every code unit at or below 32, spaces and control characters alike, from both ends. For
// example "\t key \r" becomes "key"; blanks above 32 stay.
QStringView trimmed(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32) {
        ++from;
    }
    while (to > from && text.at(to - 1).unicode() <= 32) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

TIniDocument::LoadResult TIniDocument::loadFromFile(const QString &fileName)
{
    // Cleared first, so every early return below leaves an empty document. The modified flag is
    // reset only on success, so a failed load after earlier contents leaves it set.
    clear();
    QByteArray bytes;
    switch (ReadRegularFile(fileName, kMaxFileSize, bytes)) {
    case TReadFileResult::Read:
        break;
    case TReadFileResult::Missing:
        return LoadResult::Missing;
    case TReadFileResult::TooLarge:
        // An oversized file is reported as not settings rather than as a read error.
        return LoadResult::NotSettings;
    case TReadFileResult::NotRegular:
    case TReadFileResult::Failed:
        return LoadResult::ReadError;
    }
    // A leading byte-order mark is skipped by the decoder.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Stateless decoding takes the whole buffer in one call; any invalid sequence sets hasError.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return LoadResult::NotUtf8;
    }
    // A file of zeros is what a crash mid-write leaves; random bytes are no settings either.
    if (!isSettingsText(text)) {
        return LoadResult::NotSettings;
    }
    parse(text);
    fModified = false;
    return LoadResult::Loaded;
}

bool TIniDocument::isSettingsText(const QString &text)
{
    bool content = false;
    bool section = false;
    // The control scan covers the whole text before any line is looked at, so a single NUL rejects
    // a file even when all its lines are well formed.
    for (const QChar c : text) {
        if (isControl(c)) {
            return false;
        }
    }
    ForEachLine(text, [&](QStringView raw) {
        const QStringView line = trimmed(raw);
        if (line.isEmpty() || line.startsWith(u';')) {
            return;
        }
        content = true;
        section = section || (line.startsWith(u'[') && line.endsWith(u']'));
    });
    // For example, "a=1" alone gives content without section, so false. Empty text or only
    // comments gives true and loads as an empty document. A section line anywhere, even after key
    // lines, makes the file acceptable.
    return section || !content;
}

bool TIniDocument::isStorableValue(const QString &value)
{
    for (const QChar c : value) {
        if (isControl(c) || c == u'\r' || c == u'\n') {
            return false;
        }
    }
    return true;
}

void TIniDocument::parse(const QString &text)
{
    clear();
    Section *current = nullptr;
    ForEachLine(text, [&](QStringView raw) {
        const QStringView line = trimmed(raw);
        if (line.isEmpty() || line.startsWith(u';')) {
            return;
        }
        // "[ Main ]" yields "Main", and "[]" an empty name. A repeated header reuses the first
        // section of that name, so its later keys are appended there.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = trimmed(line.mid(1, line.size() - 2)).toString();
            current = findSection(name);
            if (current == nullptr) {
                current = &addSection(name);
            }
            return;
        }
        // Key lines before the first section have nowhere to go and are dropped.
        if (current == nullptr) {
            return;
        }
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". "=x" gives an empty
        // key and is skipped below.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            return;
        }
        const QString key = trimmed(line.left(equals)).toString();
        const QString folded = foldedName(key);
        if (key.isEmpty() || current->index.contains(folded)) {
            // The first of duplicate keys wins, as a reader of the file would see it.
            return;
        }
        // The position is taken before the append, so it equals the new entry's index in entries.
        current->index.insert(folded, current->entries.size());
        current->entries.append(Entry{key, trimmed(line.mid(equals + 1)).toString()});
    });
    // Marked modified even for empty text, since clear() discarded the old contents; loadFromFile
    // resets the flag after a successful parse.
    fModified = true;
}

QByteArray TIniDocument::toBytes() const
{
    QString text;
    for (const Section &section : fSections) {
        text += QLatin1Char('[') + section.name + QLatin1String("]\r\n");
        for (const Entry &entry : section.entries) {
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1String("\r\n");
        }
        text += QLatin1String("\r\n");
    }
    // An empty document still yields the three byte-order-mark bytes. A section without keys still
    // writes its header and a blank line.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool TIniDocument::saveToFile(const QString &fileName, QString *errorText)
{
    // A file of the user's alone (the settings hold the recent folders), written beside and renamed
    // over, and only once every byte is known to be written: a full disk must never leave a short
    // or empty settings file behind.
    if (!WritePrivateFileSynced(fileName, toBytes(), errorText)) {
        return false;
    }
    // Cleared only after a successful write; a failed save keeps the document marked modified.
    fModified = false;
    return true;
}

void TIniDocument::clear()
{
    // Clearing an already empty, unmodified document leaves the flag false.
    fModified = fModified || !fSections.isEmpty();
    fSections.clear();
    fSectionIndex.clear();
}

const TIniDocument::Section *TIniDocument::findSection(const QString &name) const
{
    const auto found = fSectionIndex.constFind(foldedName(name));
    // The pointer refers into fSections and is valid only until the next addSection or
    // eraseSection.
    return found == fSectionIndex.constEnd() ? nullptr : &fSections.at(found.value());
}

TIniDocument::Section *TIniDocument::findSection(const QString &name)
{
    const auto found = fSectionIndex.constFind(foldedName(name));
    return found == fSectionIndex.constEnd() ? nullptr : &fSections[found.value()];
}

TIniDocument::Section &TIniDocument::addSection(const QString &name)
{
    // The index entry is inserted before the append, so it holds the new section's position. A
    // name already present would overwrite its slot, which is why both callers look it up first.
    fSectionIndex.insert(foldedName(name), fSections.size());
    fSections.append(Section{name, {}, {}});
    return fSections.last();
}

void TIniDocument::rebuildSectionIndex()
{
    // After removeAt, every later section shifts down by one, so the index is rebuilt whole; this
    // is linear in the number of sections.
    fSectionIndex.clear();
    for (qsizetype i = 0; i < fSections.size(); ++i) {
        fSectionIndex.insert(foldedName(fSections.at(i).name), i);
    }
}

const TIniDocument::Entry *TIniDocument::findEntry(const Section &section, const QString &key)
{
    const auto found = section.index.constFind(foldedName(key));
    return found == section.index.constEnd() ? nullptr : &section.entries.at(found.value());
}

bool TIniDocument::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniDocument::valueExists(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found != nullptr && findEntry(*found, key) != nullptr;
}

QString TIniDocument::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Entry *entry = found != nullptr ? findEntry(*found, key) : nullptr;
    return entry != nullptr ? entry->value : defaultValue;
}

int TIniDocument::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and gives the default.
    // Out-of-range text such as "3000000000" fails the same way.
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniDocument::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Checked first because an absent key and an empty value both read back as an empty string; a
    // present "true" gives false.
    if (!valueExists(section, key)) {
        return defaultValue;
    }
    return readString(section, key, QString()) == QLatin1String("1");
}

bool TIniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // Refused before the section lookup, so a refused value creates no section either.
    if (!isStorableValue(value)) {
        return false;
    }
    Section *found = findSection(section);
    if (found == nullptr) {
        found = &addSection(section);
    }
    const QString folded = foldedName(key);
    const auto existing = found->index.constFind(folded);
    if (existing != found->index.constEnd()) {
        Entry &entry = found->entries[existing.value()];
        // Rewriting the same value leaves the modified flag untouched. A key given in different
        // case keeps its original spelling.
        if (entry.value != value) {
            entry.value = value;
            fModified = true;
        }
        return true;
    }
    found->index.insert(folded, found->entries.size());
    found->entries.append(Entry{key, value});
    fModified = true;
    return true;
}

void TIniDocument::writeInteger(const QString &section, const QString &key, int value)
{
    // The result of writeString is ignored; decimal text and "0"/"1" always pass isStorableValue.
    writeString(section, key, QString::number(value));
}

void TIniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::eraseSection(const QString &section)
{
    // The match ignores case; an unknown section is a no-op and leaves the flag alone.
    const auto found = fSectionIndex.constFind(foldedName(section));
    if (found != fSectionIndex.constEnd()) {
        fSections.removeAt(found.value());
        rebuildSectionIndex();
        fModified = true;
    }
}

QStringList TIniDocument::sections() const
{
    QStringList names;
    // Names come back in the order their sections were first added.
    for (const Section &section : fSections) {
        names.append(section.name);
    }
    return names;
}

QStringList TIniDocument::keys(const QString &section) const
{
    QStringList names;
    // An unknown section gives an empty list; keys come back in insertion order.
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries) {
            names.append(entry.key);
        }
    }
    return names;
}

} // namespace orvane
