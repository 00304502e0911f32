// ExifTool argument files.
#include "core/exiftool/argumentfile.h"

#include "core/platform/fileutils.h"
#include "core/settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

namespace orvane {

namespace {

bool NeedsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F;
}

// Tag assignments lose the blanks around "=" and one blank after it on a plain line.
bool IsAssignmentWithBlankAtEquals(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-'))) {
        return false;
    }
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return false;
    }
    const bool blankAfter = equals + 1 < argument.size() && argument.at(equals + 1).isSpace();
    const bool blankBefore = equals > 0 && argument.at(equals - 1).isSpace();
    return blankAfter || blankBefore;
}

} // namespace

QString ArgumentFileFolder()
{
    const QString folder = Settings().FolderThumbsRoot();
    static QSet<QString> swept;
    if (!swept.contains(folder)) {
        swept.insert(folder);
        RemoveStaleArgumentFiles(folder);
    }
    return folder;
}

void RemoveStaleArgumentFiles(const QString &folder)
{
    // ExifTool reads its argument file as it starts, so one older than this belongs to no live run,
    // whichever of the user's processes made it. The same goes for the links a write hands photos
    // to ExifTool by, which lead to descriptors of the process that made them.
    constexpr qint64 kStaleSeconds = 10 * 60;
    static const QRegularExpression name(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.(txt|jpg)$"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        struct stat st = {};
        // Argument files are plain files, photo links links; the link's own time, not its target's.
        if (match.hasMatch() && entry.isSymLink() == (match.captured(1) == QLatin1String("jpg"))
            && ::lstat(QFile::encodeName(entry.filePath()).constData(), &st) == 0
            && now - qint64(st.st_mtim.tv_sec) > kStaleSeconds) {
            QFile::remove(entry.filePath());
        }
    }
}

QString NewArgumentFileName(const QString &folder)
{
    return QStringLiteral("%1%2.txt").arg(IncludeTrailingDelimiter(folder), NewGuidString());
}

std::optional<QString> ArgumentFileLine(const QString &argument)
{
    if (argument.isEmpty()) {
        return QString();
    }
    bool escape =
        argument.startsWith(QLatin1Char('#')) || argument.at(0).isSpace() || IsAssignmentWithBlankAtEquals(argument);
    for (const QChar c : argument) {
        escape = escape || NeedsEscape(c);
    }
    if (!escape) {
        return argument;
    }
    QString line = QStringLiteral("#[CSTR]");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'$':
        case u'@':
            return std::nullopt;
        case u'\\':
            line += QStringLiteral("\\\\");
            break;
        case u'"':
            line += QStringLiteral("\\\"");
            break;
        case u'\n':
            line += QStringLiteral("\\n");
            break;
        case u'\r':
            line += QStringLiteral("\\r");
            break;
        case u'\t':
            line += QStringLiteral("\\t");
            break;
        case u'\a':
            line += QStringLiteral("\\a");
            break;
        case u'\b':
            line += QStringLiteral("\\b");
            break;
        case u'\f':
            line += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() == 0) {
                return std::nullopt; // no C escape reaches ExifTool for it
            }
            // Other control characters end no line, so they stand as they are.
            line += c;
        }
    }
    return line;
}

bool WriteArgumentFile(const QString &fileName, const QStringList &arguments, QString *errorText)
{
    const auto fail = [&fileName, errorText](const QString &why) {
        if (errorText) {
            *errorText = QStringLiteral("its argument file could not be written in %1 (%2)")
                             .arg(QFileInfo(fileName).absolutePath(), why);
        }
        return false;
    };
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &argument : arguments) {
        const std::optional<QString> line = ArgumentFileLine(argument);
        if (!line) {
            return fail(QStringLiteral("an argument cannot be written as a line"));
        }
        bytes.append(line->toUtf8());
        bytes.append("\r\n");
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    // NewOnly fails on any existing name, a dangling link included, so nothing planted is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return fail(file.errorString());
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString why = file.errorString();
    file.close();
    if (!written || file.error() != QFile::NoError) {
        QFile::remove(fileName);
        return fail(why);
    }
    return true;
}

void SplitArgumentGroups(const QStringList &arguments, QStringList &fileArguments, QStringList &commandLineTail)
{
    fileArguments.clear();
    commandLineTail.clear();
    QStringList group;
    bool fits = true;
    const auto flush = [&] {
        (fits ? fileArguments : commandLineTail).append(group);
        group.clear();
        fits = true;
    };
    for (const QString &argument : arguments) {
        group.append(argument);
        fits = fits && ArgumentFileLine(argument).has_value();
        if (argument == QLatin1String("-execute")) {
            flush();
        }
    }
    if (!group.isEmpty()) {
        flush();
    }
}

} // namespace orvane
