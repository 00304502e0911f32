// An in-memory INI document that keeps sections and keys in the order they were first written
// and saves as UTF-8 with byte-order mark and CR LF line ends.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

class TIniDocument
{
public:
    // NotUtf8: the bytes are not UTF-8 (they may be text in another encoding). NotSettings: the
    // text cannot be a settings file (control characters such as NUL, or lines but no section);
    // writing such a document back would destroy whatever the file was. ReadError also covers a
    // path that is no regular file.
    enum class LoadResult { Loaded, Missing, NotUtf8, NotSettings, ReadError };

    // Settings files are small; anything larger is not one.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // Replaces the contents with those of the file. A missing file gives an empty document;
    // anything but Loaded leaves it empty.
    LoadResult loadFromFile(const QString &fileName);
    // Reading rules: lines end at CR LF, LF or a lone CR and are trimmed; empty and ';' lines
    // ignored; "[name]" starts a section; "key = value" split at the first '='; lines before the
    // first section ignored. Linear in the size of the text.
    void parse(const QString &text);
    // False for text that no settings file holds: control characters other than tab and line
    // breaks, or content lines without any section line.
    static bool isSettingsText(const QString &text);
    // True for a value that writeString stores: no line break or other control character (a tab
    // is allowed), so that no value can start a line or section of its own.
    static bool isStorableValue(const QString &value);
    // Byte-order mark, then each section, its keys, and an empty line; CR LF line ends.
    QByteArray toBytes() const;
    // Writes beside the file and renames over it, so a failure leaves the old file whole. The file
    // is the user's alone (0600). errorText, when given, receives why a save failed.
    bool saveToFile(const QString &fileName, QString *errorText = nullptr);

    bool modified() const { return fModified; }
    void clear();

    // Section and key names match without regard to case.
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Text that is not a valid decimal integer gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Exactly "1" is true, anything else false; an absent key gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // A value that isStorableValue refuses is not written (false); the old value stays.
    bool writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void eraseSection(const QString &section);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
        // Case-folded key -> position in entries.
        QHash<QString, qsizetype> index;
    };
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &addSection(const QString &name);
    static const Entry *findEntry(const Section &section, const QString &key);
    void rebuildSectionIndex();

    QList<Section> fSections;
    // Case-folded section name -> position in fSections.
    QHash<QString, qsizetype> fSectionIndex;
    bool fModified = false;
};

} // namespace orvane
