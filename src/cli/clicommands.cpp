// The commands of orvane-cli.
#include "cli/clicommands.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordwriter.h"
#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"
#include "core/model/keywordtext.h"
#include "core/platform/datafolder.h"
#include "core/platform/prompter.h"
#include "core/session/folderload.h"
#include "core/session/keywordchange.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbcache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace orvane {

namespace {

QString JsonString(const QString &text)
{
    QString json = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            json += QStringLiteral("\\\"");
            break;
        case '\\':
            json += QStringLiteral("\\\\");
            break;
        case '\b':
            json += QStringLiteral("\\b");
            break;
        case '\f':
            json += QStringLiteral("\\f");
            break;
        case '\n':
            json += QStringLiteral("\\n");
            break;
        case '\r':
            json += QStringLiteral("\\r");
            break;
        case '\t':
            json += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20) {
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                json += c;
            }
        }
    }
    json += QLatin1Char('"');
    return json;
}

int RotationDegrees(TRotateAngle angle)
{
    switch (angle) {
    case rotAngle90:
        return 90;
    case rotAngle180:
        return 180;
    case rotAngle270:
        return 270;
    case rotNone:
        break;
    }
    return 0;
}

class UsageError
{
public:
    explicit UsageError(QString text) : message(std::move(text)) {}
    QString message;
};

// --help among a command's words.
class HelpRequest
{};

const QString kNull = QStringLiteral("--null");
const QString kOnly = QStringLiteral("--only");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kNoThumbs = QStringLiteral("--no-thumbs");

// The command's words after the folder: options with a value, collected by name, and the rest.
struct ParsedOptions
{
    QHash<QString, QStringList> values;
    QSet<QString> flags;
    QStringList positional;
};

ParsedOptions ParseOptions(const QStringList &words, const QStringList &valueOptions, const QStringList &flagOptions)
{
    ParsedOptions parsed;
    bool onlyPositional = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (onlyPositional) {
            parsed.positional.append(word);
        } else if (word == QStringLiteral("--")) {
            onlyPositional = true;
        } else if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
            throw HelpRequest();
        } else if (valueOptions.contains(word)) {
            if (i + 1 >= words.size()) {
                throw UsageError(word + QStringLiteral(" needs a value"));
            }
            parsed.values[word].append(words.at(++i));
        } else if (flagOptions.contains(word)) {
            parsed.flags.insert(word);
        } else if (word == QStringLiteral("-0") && flagOptions.contains(kNull)) {
            parsed.flags.insert(kNull);
        } else if (word.startsWith(QStringLiteral("--"))) {
            throw UsageError(QStringLiteral("Unknown option ") + word);
        } else {
            parsed.positional.append(word);
        }
    }
    return parsed;
}

void RefuseArguments(const ParsedOptions &options)
{
    if (!options.positional.isEmpty()) {
        throw UsageError(QStringLiteral("Unexpected argument ") + options.positional.first());
    }
}

// Absolute and clean, so that the photo paths printed, the cache index and the recent folders never
// depend on the working directory or on how the folder was spelled.
QString ExistingFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        throw UsageError(QStringLiteral("Not a folder: ") + folder);
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// The settings file and ExifTool of the program beside us; the thumbnail cache only for the commands
// that show or build thumbnails.
void PrepareCore(bool thumbnailCache)
{
    ChooseDataFolder();
    SetSettingsProgramName(QStringLiteral("orvane"));
    InitExifToolPath();
    if (thumbnailCache) {
        CreateCacheFolders();
    }
}

QStringList ReadPathsFromStandardInput(bool nulSeparated)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        throw UsageError(QStringLiteral("Cannot read standard input"));
    }
    const QByteArray data = in.readAll();
    QStringList paths;
    for (QByteArray path : data.split(nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && path.endsWith('\r')) {
            path.chop(1);
        }
        if (!path.isEmpty()) {
            paths.append(QFile::decodeName(path));
        }
    }
    return paths;
}

// The photos named with --only, "-" standing for the paths on standard input; nothing when --only
// was not given. A given --only that names no photo stays an empty list: it must never widen to the
// whole folder.
std::optional<QStringList> OnlyPaths(const ParsedOptions &options)
{
    if (!options.values.contains(kOnly)) {
        return std::nullopt;
    }
    QStringList paths;
    bool stdinRead = false;
    for (const QString &only : options.values.value(kOnly)) {
        if (only != QStringLiteral("-")) {
            paths.append(only);
        } else if (!stdinRead) {
            paths.append(ReadPathsFromStandardInput(options.flags.contains(kNull)));
            stdinRead = true;
        }
    }
    return paths;
}

// Selects every shown photo, or only the named ones; a named photo that is not in the folder is an error.
void SelectPhotos(TFileSet &fileSet, const std::optional<QStringList> &onlyPaths)
{
    fileSet.ClearSelection();
    if (!onlyPaths) {
        fileSet.SelectAll();
        return;
    }
    QHash<QString, TFileInfo *> byPath;
    for (TFileInfo *fileInfo : fileSet.FilteredList()) {
        byPath.insert(fileInfo->JpgFullName, fileInfo);
    }
    for (const QString &only : *onlyPaths) {
        TFileInfo *fileInfo = byPath.value(QDir::cleanPath(QFileInfo(only).absoluteFilePath()));
        if (!fileInfo) {
            throw UsageError(QStringLiteral("Not a photo of the folder: ") + only);
        }
        fileInfo->Selected = true;
    }
}

QString Terminator(const ParsedOptions &options)
{
    return options.flags.contains(kNull) ? QString(QChar(0)) : QStringLiteral("\n");
}

QString JsonStringList(const QStringList &strings)
{
    QStringList json;
    for (const QString &s : strings) {
        json.append(JsonString(s));
    }
    return QLatin1Char('[') + json.join(QStringLiteral(", ")) + QLatin1Char(']');
}

int ListCommand(const QString &folder, const ParsedOptions &options, QTextStream &out)
{
    const bool thumbnails = !options.flags.contains(kNoThumbs);
    PrepareCore(thumbnails);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, thumbnails);
    const QString terminator = Terminator(options);
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        const TFileInfo *fi = fileSet.FilesAll(i);
        const QString thumb = QFileInfo::exists(fi->BmpThumbFullName) ? fi->BmpThumbFullName : QString();
        out << "{\"n\": " << fi->Number << ", \"path\": " << JsonString(fi->JpgFullName)
            << ", \"keywords\": " << JsonStringList(fi->KeywordList.Strings())
            << ", \"rotate\": " << RotationDegrees(fi->RotateAngle)
            << ", \"charset_missing\": " << (fi->IsEncodeFlagMissing ? "true" : "false")
            << ", \"thumb\": " << JsonString(thumb) << "}" << terminator;
    }
    return 0;
}

int ThumbsCommand(const QString &folder, bool force, QTextStream &out)
{
    PrepareCore(true);
    QElapsedTimer timer;
    timer.start();
    TFileSet fileSet;
    QList<TFileInfo *> records;
    for (const QString &path : ListJpgFiles(folder)) {
        records.append(fileSet.Add(path));
    }
    const ThumbnailBuildResult result = BuildThumbnails(records, force);
    out << QStringLiteral("photos: %1, made: %2, found in the cache: %3, failed: %4, seconds: %5")
               .arg(records.size())
               .arg(result.made)
               .arg(result.found)
               .arg(result.failed)
               .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2)
        << "\n";
    if (result.libraryMissing) {
        ShowMessage(QStringLiteral("TurboJPEG DLL not available"));
        return 1;
    }
    return result.failed > 0 ? 1 : 0;
}

// What the write would do, computed on copies of the records: one JSON line for each selected photo
// whose keywords would change. The writer's own refusals apply: blank keywords are left out, a blank
// replacement changes nothing, and keywords IPTC cannot hold refuse the whole command.
int PreviewKeywordChange(const TFileSet &fileSet, QStringList words, TKeywordOperation ko, QTextStream &out)
{
    if (ko == koAddAppend) {
        words.removeIf([](const QString &k) { return RemoveWhiteSpace(k).isEmpty(); });
    }
    if (ko == koReplace && RemoveWhiteSpace(words.at(1)).isEmpty()) {
        return 0;
    }
    const QStringList newKeywords = ko == koAddAppend ? words
                                    : ko == koReplace ? QStringList{words.at(1)}
                                                      : QStringList();
    const QStringList tooLong = UnstorableKeywords(newKeywords);
    if (!tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return 1;
    }
    for (const TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (!fileInfo->Selected) {
            continue;
        }
        TKwStringList changed = fileInfo->KeywordList;
        ApplyKeywordOperation(changed, words, ko);
        if (changed.Strings() != fileInfo->KeywordList.Strings()) {
            out << "{\"path\": " << JsonString(fileInfo->JpgFullName)
                << ", \"keywords\": " << JsonStringList(fileInfo->KeywordList.Strings())
                << ", \"new_keywords\": " << JsonStringList(changed.Strings()) << "}\n";
        }
    }
    return 0;
}

int KeywordCommand(const QString &command, const QString &folder, const ParsedOptions &options, QTextStream &out)
{
    TKeywordOperation ko = koAddAppend;
    const QStringList &words = options.positional;
    if (command == QStringLiteral("add")) {
        ko = koAddAppend;
    } else if (command == QStringLiteral("delete")) {
        ko = koDeleteSome;
    } else if (command == QStringLiteral("delete-all")) {
        ko = koDeleteAll;
    } else {
        ko = koReplace;
    }
    if (ko == koDeleteAll && !words.isEmpty()) {
        throw UsageError(QStringLiteral("delete-all takes no keywords"));
    }
    if (ko == koReplace && words.size() != 2) {
        throw UsageError(QStringLiteral("replace needs OLD and NEW"));
    }
    if ((ko == koAddAppend || ko == koDeleteSome) && words.isEmpty()) {
        throw UsageError(command + QStringLiteral(" needs at least one keyword"));
    }
    const std::optional<QStringList> only = OnlyPaths(options);

    PrepareCore(false);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, false);
    SelectPhotos(fileSet, only);
    if (options.flags.contains(kDryRun)) {
        return PreviewKeywordChange(fileSet, words, ko, out);
    }
    const bool allBlank =
        std::all_of(words.cbegin(), words.cend(), [](const QString &k) { return RemoveWhiteSpace(k).isEmpty(); });
    const bool nothingToDo =
        (ko == koAddAppend && allBlank) || (ko == koReplace && RemoveWhiteSpace(words.at(1)).isEmpty());
    if (fileSet.SelectedCount() == 0 || nothingToDo) {
        return 0;
    }
    std::optional<TKeywordWriteReport> report;
    ChangeKeywordsInSelectedFiles(fileSet, words, ko, [&report](const TKeywordWriteReport &r) { report = r; });
    // Small writes run in the background; a script must see the files written when we return.
    WaitForExifToolIdle();
    if (!report) {
        return 1; // refused before anything was written; the message said why
    }
    QTextStream err(stderr);
    err << QStringLiteral("%1: %2 photos written, %3 failed")
               .arg(command)
               .arg(report->Written)
               .arg(report->Failed.size())
        << Qt::endl;
    return report->Failed.isEmpty() ? 0 : 1;
}

// "FROM:TO" with whole numbers.
void ParseCount(const QString &text, int &from, int &to)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool okFrom = false;
    bool okTo = false;
    if (parts.size() == 2) {
        from = parts.at(0).trimmed().toInt(&okFrom);
        to = parts.at(1).trimmed().toInt(&okTo);
    }
    if (!okFrom || !okTo || from < 0 || to < 0) {
        throw UsageError(QStringLiteral("--count needs FROM:TO with whole numbers, not ") + text);
    }
}

int FilterCommand(const QString &folder, const ParsedOptions &options, QTextStream &out)
{
    TKeywordFilter filter;
    filter.ContainAll.AddStrings(options.values.value(QStringLiteral("--all")));
    filter.ContainCascade = filter.ContainAll.Strings();
    filter.ContainSome.AddStrings(options.values.value(QStringLiteral("--some")));
    filter.ContainNone.AddStrings(options.values.value(QStringLiteral("--none")));
    filter.ContainPart.AddStrings(options.values.value(QStringLiteral("--part")));
    const QStringList counts = options.values.value(QStringLiteral("--count"));
    if (!counts.isEmpty()) {
        filter.UseCount = true;
        ParseCount(counts.last(), filter.CountFrom, filter.CountTo);
    }
    RefuseArguments(options);

    PrepareCore(false);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, false);
    fileSet.ApplyFilter(filter);
    const QString terminator = Terminator(options);
    for (int i = 0; i < fileSet.CountFiltered(); ++i) {
        out << fileSet.FilesFiltered(i)->JpgFullName << terminator;
    }
    return 0;
}

int TrashCommand(const QString &folder, const ParsedOptions &options)
{
    RefuseArguments(options);
    const std::optional<QStringList> only = OnlyPaths(options);
    if (!only) {
        throw UsageError(QStringLiteral("trash needs --only PATH"));
    }
    PrepareCore(false);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, false);
    SelectPhotos(fileSet, only);
    // Nothing was decoded, so the records do not know their thumbnails: look up the cached ones,
    // so that a trashed photo leaves no bitmap behind.
    const TThumbCache cache(Settings().FolderThumbs());
    for (TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (fileInfo->Selected) {
            fileInfo->BmpThumbFullName = cache.FindCachedThumb(fileInfo->JpgFullName, false);
        }
    }
    QString failedPath;
    DeleteSelectedFiles(fileSet, failedPath);
    if (!failedPath.isEmpty()) {
        ShowMessage(QStringLiteral("Can't delete file: ") + failedPath);
        return 1;
    }
    return 0;
}

int UsageFailure(const QString &message)
{
    std::fprintf(stderr, "orvane-cli: %s\nTry orvane-cli --help\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

QString CliVersion()
{
    return QStringLiteral("orvane-cli " ORVANE_VERSION "\n");
}

QString CliUsage()
{
    return QStringLiteral(
        "Usage: orvane-cli COMMAND FOLDER [OPTIONS] [ARGUMENTS]\n"
        "       orvane-cli --help | --version\n"
        "\n"
        "The command-line companion of Orvane. It opens folders exactly as the program does, with the\n"
        "same settings file and thumbnail cache, and reads and writes keywords through ExifTool.\n"
        "FOLDER may be relative; paths are printed, and the folder is used, in its absolute form.\n"
        "Options may stand anywhere after FOLDER; after -- every word is an argument.\n"
        "\n"
        "Commands:\n"
        "  list FOLDER [--no-thumbs] [-0]\n"
        "      One JSON object per photo and line, in the program's order:\n"
        "        {\"n\": 1, \"path\": \"...\", \"keywords\": [\"...\"], \"rotate\": 0|90|180|270,\n"
        "         \"charset_missing\": true|false, \"thumb\": \"...\"}\n"
        "      Missing thumbnails are built first; thumb is empty when there is none.\n"
        "      --no-thumbs     neither builds nor looks up thumbnails (thumb is always empty)\n"
        "      -0, --null      ends each object with a NUL character instead of a line break\n"
        "      Exit status: 0 listed; 1 a problem was reported.\n"
        "\n"
        "  thumbs FOLDER [--force]\n"
        "      Builds missing thumbnails (--force rebuilds them all, like \"Refresh thumbs\") and\n"
        "      prints photos, made, found in the cache, failed and seconds on one line.\n"
        "      Exit status: 0 every photo has its thumbnail; 1 some photos could not be decoded.\n"
        "\n"
        "  add FOLDER [--only PATH]... [-0] [--dry-run] KEYWORD...\n"
        "  delete FOLDER [--only PATH]... [-0] [--dry-run] KEYWORD...\n"
        "  delete-all FOLDER [--only PATH]... [-0] [--dry-run]\n"
        "  replace FOLDER [--only PATH]... [-0] [--dry-run] OLD NEW\n"
        "      Change the keywords of every photo of the folder, or only of the photos named with\n"
        "      --only; return when ExifTool has finished. No confirmation is asked.\n"
        "      --only -        reads the paths from standard input, one a line, or separated by NUL\n"
        "                      characters with -0 (as find -print0 writes them); an empty input\n"
        "                      changes nothing\n"
        "      --dry-run       writes nothing; prints one JSON object a line for each photo whose\n"
        "                      keywords would change:\n"
        "                        {\"path\": \"...\", \"keywords\": [...], \"new_keywords\": [...]}\n"
        "      Exit status: 0 done; 1 some photos could not be written (each is named on standard\n"
        "      error) or a keyword was refused, for example one too long for IPTC.\n"
        "\n"
        "  filter FOLDER [--all K]... [--some K]... [--none K]... [--part TEXT]... [--count FROM:TO] [-0]\n"
        "      Prints the paths of the photos that pass, one a line: all of --all, at least one of\n"
        "      --some, none of --none, a keyword containing one --part, a keyword count in FROM..TO.\n"
        "      -0, --null      ends each path with a NUL character instead of a line break\n"
        "      Exit status: 0 done, also when no photo passes; 1 a problem was reported.\n"
        "\n"
        "  trash FOLDER --only PATH... [-0]\n"
        "      Moves those photos to the trash, as \"Delete File\" does; --only - as above.\n"
        "      Exit status: 0 moved; 1 a photo could not be moved (it is named on standard error).\n"
        "\n"
        "Every command exits with 2, before it changes anything, on a usage error: an unknown\n"
        "command or option, a missing or extra argument, a FOLDER that is not a folder, or an\n"
        "--only PATH that is not a photo of the folder. Any command exits with 1 when it had to\n"
        "report a problem, such as a missing ExifTool. Keywords are compared without regard to letter\n"
        "case. Messages go to standard error; on a terminal, long work shows a progress bar there.\n");
}

int RunCliCommand(const QStringList &arguments, QTextStream &out)
{
    if (arguments.isEmpty()) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    const QString command = arguments.first();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        out << CliUsage();
        return 0;
    }
    if (command == QStringLiteral("--version") || command == QStringLiteral("-V")) {
        out << CliVersion();
        return 0;
    }
    try {
        if (command.startsWith(QLatin1Char('-'))) {
            throw UsageError(QStringLiteral("Unknown option ") + command);
        }
        const QStringList knownCommands{
            QStringLiteral("list"),       QStringLiteral("thumbs"),  QStringLiteral("add"),    QStringLiteral("delete"),
            QStringLiteral("delete-all"), QStringLiteral("replace"), QStringLiteral("filter"), QStringLiteral("trash")};
        if (!knownCommands.contains(command)) {
            throw UsageError(QStringLiteral("Unknown command ") + command);
        }
        if (arguments.size() >= 2
            && (arguments.at(1) == QStringLiteral("--help") || arguments.at(1) == QStringLiteral("-h"))) {
            throw HelpRequest();
        }
        if (arguments.size() < 2) {
            throw UsageError(command + QStringLiteral(" needs a FOLDER"));
        }
        const QString folder = ExistingFolder(arguments.at(1));
        const QStringList rest = arguments.mid(2);
        if (command == QStringLiteral("list")) {
            const ParsedOptions options = ParseOptions(rest, {}, {kNoThumbs, kNull});
            RefuseArguments(options);
            return ListCommand(folder, options, out);
        }
        if (command == QStringLiteral("thumbs")) {
            const ParsedOptions options = ParseOptions(rest, {}, {QStringLiteral("--force")});
            RefuseArguments(options);
            return ThumbsCommand(folder, options.flags.contains(QStringLiteral("--force")), out);
        }
        if (command == QStringLiteral("filter")) {
            return FilterCommand(
                folder,
                ParseOptions(rest,
                             {QStringLiteral("--all"), QStringLiteral("--some"), QStringLiteral("--none"),
                              QStringLiteral("--part"), QStringLiteral("--count")},
                             {kNull}),
                out);
        }
        if (command == QStringLiteral("trash")) {
            return TrashCommand(folder, ParseOptions(rest, {kOnly}, {kNull}));
        }
        return KeywordCommand(command, folder, ParseOptions(rest, {kOnly}, {kNull, kDryRun}), out);
    } catch (const HelpRequest &) {
        out << CliUsage();
        return 0;
    } catch (const UsageError &error) {
        return UsageFailure(error.message);
    }
}

} // namespace orvane
