// The commands of orvane-cli.
#include "cli/clicommands.h"
#include "cli/interruptwatch.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/exiftool/exiftoolpath.h"
#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/model/fileset.h"
#include "core/model/keywordfilter.h"
#include "core/model/keywordtext.h"
#include "core/model/visibletext.h"
#include "core/platform/datafolder.h"
#include "core/platform/prompter.h"
#include "core/session/folderload.h"
#include "core/session/keywordchange.h"
#include "core/settings/settings.h"
#include "core/thumbs/thumbcache.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unistd.h>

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

// The angle in degrees for the list output; rotNone, and any value outside the listed cases, give
// 0.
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

// What a shell reports for a command ended by Ctrl-C.
constexpr int kInterruptedStatus = 130;

// Thrown by the parsing and checking steps, even from inside a command, and caught in
// RunCliCommand, which prints the message and returns status 2 before anything was written.
class UsageError
{
public:
    explicit UsageError(QString text) : message(std::move(text)) {}
    QString message;
};

// --help among a command's words.
class HelpRequest
{};

// Option names are kept with their two dashes; ParseOptions strips them with mid(2) to name the
// parser's options, and ParsedOptions is keyed by the full names.
const QString kNull = QStringLiteral("--null");
const QString kOnly = QStringLiteral("--only");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kNoThumbs = QStringLiteral("--no-thumbs");

// The command's words after the folder: options with a value, collected by name, and the rest.
struct ParsedOptions
{
    // Keyed by the full name such as --only; each entry holds every occurrence in command-line
    // order, so repeated --only or --all options accumulate.
    QHash<QString, QStringList> values;
    // The flag names that were present; a flag given twice is held once.
    QSet<QString> flags;
    // The folder is the first entry until RunCliCommand's parse takes it out; words after "--" end
    // up here too.
    QStringList positional;
};

// The option word of the command line that the parser named unknown, as the user wrote it.
QString UnknownOptionWord(const QStringList &words, const QString &name)
{
    // Only words before "--" are scanned, since later words are arguments and cannot be the
    // unknown option.
    for (const QString &word : words) {
        if (word == QStringLiteral("--")) {
            break;
        }
        // A long option, bare or as --name=value; the part before '=' drops the value, so --sort=x
        // is named --sort.
        if (word == QStringLiteral("--") + name || word.startsWith(QStringLiteral("--") + name + QLatin1Char('='))) {
            return word.section(QLatin1Char('='), 0, 0);
        }
        // A one-letter name can come from a group of compacted short options: for -0q with q
        // unknown, the error names -q.
        if (name.size() == 1 && word.size() > 1 && word.startsWith(QLatin1Char('-'))
            && !word.startsWith(QStringLiteral("--")) && word.contains(name)) {
            return QStringLiteral("-") + name;
        }
    }
    // Not found as written: rebuilt from the name, one dash for a single letter and two otherwise.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The words after the command. Options may stand anywhere, before or after the folder, long ones
// also as --name=value; after "--" every word is an argument, so a keyword that begins with "-" is
// written only from there on, and any other word beginning with "-" must be an option of the command.
ParsedOptions ParseOptions(const QStringList &words, const QStringList &valueOptions, const QStringList &flagOptions)
{
    // Compacted short options let -0 share a word with other letters; options after positional
    // arguments are still parsed, so the folder may stand before or after them.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const QString &name : valueOptions) {
        // Each value option takes one value per occurrence; "value" is only the name the parser
        // shows for it.
        parser.addOption(QCommandLineOption(name.mid(2), QString(), QStringLiteral("value")));
    }
    for (const QString &name : flagOptions) {
        // --null alone also answers to -0, the short form the usage text documents.
        parser.addOption(name == kNull ? QCommandLineOption(QStringList{QStringLiteral("0"), name.mid(2)})
                                       : QCommandLineOption(name.mid(2)));
    }
    const qsizetype argumentsStart = words.indexOf(QStringLiteral("--"));
    const QStringList optionWords = argumentsStart < 0 ? words : words.first(argumentsStart);
    // A value option as the last word before "--", or the very last word, is refused here with its
    // own message: "add F --only -- -x" fails with "--only needs a value".
    if (!optionWords.isEmpty() && valueOptions.contains(optionWords.last())) {
        throw UsageError(optionWords.last() + QStringLiteral(" needs a value"));
    }
    // The parser expects a program name in front of the words, so one is prepended.
    if (!parser.parse(QStringList{QStringLiteral("orvane-cli")} + words)) {
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option is named as the user typed it; any other parser error keeps the
        // parser's own text.
        throw UsageError(unknown.isEmpty()
                             ? parser.errorText()
                             : QStringLiteral("Unknown option ") + UnknownOptionWord(words, unknown.first()));
    }
    // Checked only after a successful parse, so --help together with an unknown option reports the
    // unknown option with status 2.
    if (parser.isSet(help)) {
        throw HelpRequest();
    }
    ParsedOptions parsed;
    for (const QString &name : valueOptions) {
        if (parser.isSet(name.mid(2))) {
            // values() returns every occurrence, so --all a --all b keeps both.
            parsed.values.insert(name, parser.values(name.mid(2)));
        }
    }
    for (const QString &name : flagOptions) {
        if (parser.isSet(name.mid(2))) {
            parsed.flags.insert(name);
        }
    }
    // Positional arguments keep their order and include the words after "--".
    parsed.positional = parser.positionalArguments();
    return parsed;
}

// For the commands that take nothing after the folder; the first extra word is named in the error.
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
    // A file or a missing path fails here with status 2, before any setup or loading.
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
    // Only list (unless --no-thumbs) and thumbs pass true; the keyword, filter and trash commands
    // never create the cache folders.
    if (thumbnailCache) {
        CreateCacheFolders();
    }
}

QStringList ReadPathsFromStandardInput(bool nulSeparated)
{
    QFile in;
    // Wraps the process's standard input; failing to open it is a usage error with status 2.
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        throw UsageError(QStringLiteral("Cannot read standard input"));
    }
    // All of standard input is read before any path is used, so the input must end, by end of file
    // or a closed pipe.
    const QByteArray data = in.readAll();
    QStringList paths;
    // With -0 the input is split on NUL, otherwise on line breaks, and a trailing carriage return
    // is dropped so CRLF input works; empty pieces, such as the one after a final terminator, are
    // skipped.
    for (QByteArray path : data.split(nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && path.endsWith('\r')) {
            path.chop(1);
        }
        if (!path.isEmpty()) {
            // decodeName turns the bytes into a path with the local file-name encoding.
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
    // No --only gives nullopt, which SelectPhotos takes as every photo; a given --only always
    // gives a list, possibly empty.
    if (!options.values.contains(kOnly)) {
        return std::nullopt;
    }
    QStringList paths;
    bool stdinRead = false;
    for (const QString &only : options.values.value(kOnly)) {
        // Any number of "-" values read standard input once; it is used up after the first read.
        // --only a.jpg --only - --only b.jpg gives a.jpg, the piped paths, then b.jpg.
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
    // Any earlier selection is cleared so that only the photos chosen here are written or trashed.
    fileSet.ClearSelection();
    if (!onlyPaths) {
        fileSet.SelectAll();
        return;
    }
    // Only the shown (filtered) photos can be named. Each --only path is made absolute and clean
    // before the lookup, so ./a.jpg and a.jpg find the same record.
    QHash<QString, TFileInfo *> byPath;
    for (TFileInfo *fileInfo : fileSet.FilteredList()) {
        byPath.insert(fileInfo->JpgFullName, fileInfo);
    }
    for (const QString &only : *onlyPaths) {
        TFileInfo *fileInfo = byPath.value(QDir::cleanPath(QFileInfo(only).absoluteFilePath()));
        // One unknown path aborts with status 2 before anything is changed; photos already marked
        // are never written.
        if (!fileInfo) {
            throw UsageError(QStringLiteral("Not a photo of the folder: ") + only);
        }
        // Naming a photo twice just marks it again.
        fileInfo->Selected = true;
    }
}

QString Terminator(const ParsedOptions &options)
{
    // A string of one NUL character, written after each record with -0.
    return options.flags.contains(kNull) ? QString(QChar(0)) : QStringLiteral("\n");
}

QString JsonStringList(const QStringList &strings)
{
    QStringList json;
    for (const QString &s : strings) {
        json.append(JsonString(s));
    }
    // Items joined with comma and space, as ["a", "b"]; an empty list gives [].
    return QLatin1Char('[') + json.join(QStringLiteral(", ")) + QLatin1Char(']');
}

int ListCommand(const QString &folder, const ParsedOptions &options, QTextStream &out)
{
    // With --no-thumbs nothing is built or looked up, so every thumb field comes out empty.
    const bool thumbnails = !options.flags.contains(kNoThumbs);
    PrepareCore(thumbnails);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, thumbnails);
    const QString terminator = Terminator(options);
    // Every loaded photo is printed, not only the filtered ones, in the file set's order; n is the
    // record's own Number.
    for (int i = 0; i < fileSet.CountAll(); ++i) {
        const TFileInfo *fi = fileSet.FilesAll(i);
        // A record naming a thumbnail file that does not exist prints an empty thumb rather than
        // that path.
        const QString thumb = QFileInfo::exists(fi->BmpThumbFullName) ? fi->BmpThumbFullName : QString();
        // Paths and keywords go through JsonString, so quotes or control characters in names
        // cannot break a line of output.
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
    // Records are made straight from the file list, without the folder load the other commands
    // use, since only thumbnails are needed.
    for (const QString &path : ListJpgFiles(folder)) {
        records.append(fileSet.Add(path));
    }
    // force rebuilds thumbnails already found in the cache.
    const ThumbnailBuildResult result = BuildThumbnails(records, force);
    // Seconds from the timer with two decimals: 1534 ms prints 1.53.
    out << QStringLiteral("photos: %1, made: %2, found in the cache: %3, failed: %4, seconds: %5")
               .arg(records.size())
               .arg(result.made)
               .arg(result.found)
               .arg(result.failed)
               .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2)
        << "\n";
    // A missing decoder library is reported and gives status 1 even when no photo failed.
    if (result.libraryMissing) {
        ShowMessage(QStringLiteral("TurboJPEG DLL not available"));
        return 1;
    }
    return result.failed > 0 ? 1 : 0;
}

// What the write would do, computed on copies of the records: one JSON line for each selected photo
// whose keywords would change. The real run's checks all apply: blank keywords are left out, a
// blank replacement changes nothing, keywords IPTC cannot hold refuse the whole command, and the
// photos the write would refuse (read-only, unread, ExifTool's temporary file in the way) are named
// with the reason, as the real run names them, and make the status 1.
int PreviewKeywordChange(const TFileSet &fileSet, QStringList words, TKeywordOperation ko, QTextStream &out)
{
    // For add, blank keywords are removed as the real write leaves them out; a list of only blanks
    // then changes nothing.
    if (ko == koAddAppend) {
        words.removeIf([](const QString &k) { return RemoveWhiteSpace(k).isEmpty(); });
    }
    // Replacing with a blank NEW changes nothing: status 0 and no output.
    if (ko == koReplace && RemoveWhiteSpace(words.at(1)).isEmpty()) {
        return 0;
    }
    // Only keywords that would be stored are checked: all of add's words, or replace's NEW; delete
    // and delete-all store nothing new.
    const QStringList newKeywords = ko == koAddAppend ? words
                                    : ko == koReplace ? QStringList{words.at(1)}
                                                      : QStringList();
    const QStringList tooLong = UnstorableKeywords(newKeywords);
    // One unstorable keyword refuses the whole command, before any photo is looked at.
    if (!tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return 1;
    }
    QStringList refused;
    for (const TFileInfo *fileInfo : fileSet.FilteredList()) {
        if (!fileInfo->Selected) {
            continue;
        }
        QString target;
        const QString obstacle = WriteObstacle(*fileInfo, target);
        // A non-empty obstacle means the real write would refuse this photo; it is counted and its
        // keywords are not previewed.
        if (!obstacle.isEmpty()) {
            refused.append(QStringLiteral("%1 (%2)").arg(fileInfo->JpgFullName, obstacle));
            continue;
        }
        // The change is made on a copy of the keyword list, so the records stay as loaded.
        TKwStringList changed = fileInfo->KeywordList;
        ApplyKeywordOperation(changed, words, ko);
        // A photo whose keywords come out the same prints nothing, as when deleting a keyword the
        // photo lacks.
        if (changed.Strings() != fileInfo->KeywordList.Strings()) {
            out << "{\"path\": " << JsonString(fileInfo->JpgFullName)
                << ", \"keywords\": " << JsonStringList(fileInfo->KeywordList.Strings())
                << ", \"new_keywords\": " << JsonStringList(changed.Strings()) << "}\n";
        }
    }
    // Refused photos are reported after all the JSON lines and make the status 1, even when other
    // photos would change.
    if (!refused.isEmpty()) {
        ShowMessage(QStringLiteral("These files would not be updated; they would keep their old keywords:\n")
                    + PathListText(refused));
        return 1;
    }
    return 0;
}

int KeywordCommand(const QString &command, const QString &folder, const ParsedOptions &options, QTextStream &out)
{
    // Any command that is not add, delete or delete-all is taken as replace, since RunCliCommand
    // sends only these four here.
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
    // Argument counts are checked before anything is loaded: delete-all takes none, replace
    // exactly two, add and delete one or more.
    if (ko == koDeleteAll && !words.isEmpty()) {
        throw UsageError(QStringLiteral("delete-all takes no keywords"));
    }
    if (ko == koReplace && words.size() != 2) {
        throw UsageError(QStringLiteral("replace needs OLD and NEW"));
    }
    if ((ko == koAddAppend || ko == koDeleteSome) && words.isEmpty()) {
        throw UsageError(command + QStringLiteral(" needs at least one keyword"));
    }
    // Paths from standard input for --only - are read before the folder is loaded.
    const std::optional<QStringList> only = OnlyPaths(options);
    const bool dryRun = options.flags.contains(kDryRun);
    // From here on a Ctrl-C or SIGTERM lets the photos in hand be finished and ends with an account.
    std::optional<TInterruptWatch> interrupts;
    // A dry run returns before interrupts is used, so the watch is made only on the writing path
    // that reads it below.
    if (!dryRun) {
        interrupts.emplace();
    }

    PrepareCore(false);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, false);
    SelectPhotos(fileSet, only);
    if (dryRun) {
        return PreviewKeywordChange(fileSet, words, ko, out);
    }
    // The number selected is the base of the "N written, M not" account.
    const int selected = fileSet.SelectedCount();
    // With 40 selected and 15 written this prints "interrupted: 15 written, 25 not" and returns
    // 130.
    const auto interrupted = [&](int written) {
        QTextStream(stderr) << QStringLiteral("interrupted: %1 written, %2 not").arg(written).arg(selected - written)
                            << Qt::endl;
        return kInterruptedStatus;
    };
    // An interrupt during loading ends before any write, with every selected photo counted as not
    // written.
    if (interrupts->Interrupted()) {
        return interrupted(0);
    }
    const bool allBlank =
        std::all_of(words.cbegin(), words.cend(), [](const QString &k) { return RemoveWhiteSpace(k).isEmpty(); });
    const bool nothingToDo =
        (ko == koAddAppend && allBlank) || (ko == koReplace && RemoveWhiteSpace(words.at(1)).isEmpty());
    // An empty selection, such as an empty --only - input, an add of only blank keywords, or a
    // replace with a blank NEW writes nothing and succeeds, as the dry run does.
    if (selected == 0 || nothingToDo) {
        return 0;
    }
    std::optional<TKeywordWriteReport> report;
    // The callback keeps the report it is given; when it never runs, report stays empty.
    ChangeKeywordsInSelectedFiles(fileSet, words, ko, [&report](const TKeywordWriteReport &r) { report = r; });
    // Small writes run in the background; a script must see the files written when we return.
    WaitForExifToolIdle();
    // Checked only once ExifTool is idle, so the written count covers photos that were finished.
    if (interrupts->Interrupted()) {
        return interrupted(report ? report->Written : 0);
    }
    if (!report) {
        return 1; // refused before anything was written; the message said why
    }
    QTextStream err(stderr);
    // The summary goes to standard error with the other messages; standard output carries only
    // dry-run JSON.
    err << QStringLiteral("%1: %2 photos written, %3 failed")
               .arg(command)
               .arg(report->Written)
               .arg(report->Failed.size())
        << Qt::endl;
    // Any failed photo makes the status 1.
    return report->Failed.isEmpty() ? 0 : 1;
}

// "FROM:TO" with whole numbers.
void ParseCount(const QString &text, int &from, int &to)
{
    // Exactly one colon is needed, and each part is trimmed: " 2 : 5" gives 2 and 5, while "2",
    // "2:5:7", "-1:3" or "a:3" are usage errors. FROM above TO passes this check.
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
    // ContainCascade gets the same strings as ContainAll.
    filter.ContainCascade = filter.ContainAll.Strings();
    filter.ContainSome.AddStrings(options.values.value(QStringLiteral("--some")));
    filter.ContainNone.AddStrings(options.values.value(QStringLiteral("--none")));
    filter.ContainPart.AddStrings(options.values.value(QStringLiteral("--part")));
    const QStringList counts = options.values.value(QStringLiteral("--count"));
    // --count may be repeated; only the last one is used.
    if (!counts.isEmpty()) {
        filter.UseCount = true;
        ParseCount(counts.last(), filter.CountFrom, filter.CountTo);
    }
    // Extra words after the folder are refused only after the options were read, so a bad --count
    // is reported first.
    RefuseArguments(options);

    PrepareCore(false);
    TFileSet fileSet;
    LoadJpgFilesFromFolder(fileSet, folder, false, false);
    // Only the photos that pass are printed, in the file set's order.
    fileSet.ApplyFilter(filter);
    const QString terminator = Terminator(options);
    // Read by a person on a terminal, a name cannot be allowed to send it control sequences; read
    // by a program (a pipe, or -0), the paths stay exact.
    const bool shown = !options.flags.contains(kNull) && isatty(fileno(stdout)) != 0;
    for (int i = 0; i < fileSet.CountFiltered(); ++i) {
        const QString &path = fileSet.FilesFiltered(i)->JpgFullName;
        out << (shown ? VisibleText(path) : path) << terminator;
    }
    return 0;
}

int TrashCommand(const QString &folder, const ParsedOptions &options)
{
    // trash takes no keywords, so any word after the folder is refused.
    RefuseArguments(options);
    const std::optional<QStringList> only = OnlyPaths(options);
    // Unlike the keyword commands, trash never falls back to the whole folder: --only is required,
    // though --only - with an empty input selects nothing.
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
    // failedPath holds a path only when a deletion failed; that one path is reported and the
    // status is 1.
    if (!failedPath.isEmpty()) {
        ShowMessage(QStringLiteral("Can't delete file: ") + failedPath);
        return 1;
    }
    return 0;
}

int UsageFailure(const QString &message)
{
    // The message may carry a user's word or path, so VisibleText shows its control characters as
    // escapes; status 2 marks a usage error.
    std::fprintf(stderr, "orvane-cli: %s\nTry orvane-cli --help\n", VisibleText(message).toLocal8Bit().constData());
    return 2;
}

} // namespace

// The version is fixed when the program is built, through ORVANE_VERSION.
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
        "Options may stand anywhere after COMMAND, before or after FOLDER, and a long option may take\n"
        "its value as --option=VALUE. Every other word that begins with - must be an option of the\n"
        "command; after -- every word is an argument, so a keyword beginning with - goes there:\n"
        "  orvane-cli add ~/Pictures -- -draft\n"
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
        "                      and makes every check of the real run: photos it would refuse\n"
        "                      (read-only, unread, ExifTool's temporary file in the way) are named\n"
        "                      on standard error, with the status 1\n"
        "      Exit status: 0 done; 1 some photos could not be written (each is named on standard\n"
        "      error) or a keyword was refused, for example one too long for IPTC; 130 interrupted.\n"
        "      Ctrl-C or SIGTERM during the write lets ExifTool finish the photos in hand and leave\n"
        "      the others as they were, then prints \"interrupted: N written, M not\" and exits 130.\n"
        "\n"
        "  filter FOLDER [--all K]... [--some K]... [--none K]... [--part TEXT]... [--count FROM:TO] [-0]\n"
        "      Prints the paths of the photos that pass, one a line: all of --all, at least one of\n"
        "      --some, none of --none, a keyword containing one --part, a keyword count in FROM..TO.\n"
        "      -0, --null      ends each path with a NUL character instead of a line break\n"
        "      On a terminal, control characters of the names are shown as escapes (\\n, \\x1b).\n"
        "      Exit status: 0 done, also when no photo passes; 1 a problem was reported.\n"
        "\n"
        "  trash FOLDER --only PATH... [-0]\n"
        "      Moves those photos to the trash, as \"Delete File\" does; --only - as above.\n"
        "      Exit status: 0 moved; 1 a photo could not be moved (it is named on standard error).\n"
        "\n"
        "Every command exits with 2, before it changes anything, on a usage error: an unknown\n"
        "command or option (of that command), a missing or extra argument, a FOLDER that is not a\n"
        "folder, or an --only PATH that is not a photo of the folder. Any command exits with 1 when it\n"
        "had to report a problem, such as a missing ExifTool. Keywords are compared without regard to\n"
        "letter case. Messages go to standard error, control characters of names and keywords shown as\n"
        "escapes; on a terminal, long work shows a progress bar there.\n");
}

// The first word chooses the command. Help and version are answered outside the try, and every
// UsageError or HelpRequest thrown by parsing or by a command is turned into a status here.
int RunCliCommand(const QStringList &arguments, QTextStream &out)
{
    // No arguments is a usage error: the text goes to standard error with status 2, unlike --help,
    // which prints to out with 0.
    if (arguments.isEmpty()) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    const QString command = arguments.first();
    // "help" works as a command word; --help among a command's later words is reached through
    // HelpRequest instead.
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        out << CliUsage();
        return 0;
    }
    if (command == QStringLiteral("--version") || command == QStringLiteral("-V")) {
        out << CliVersion();
        return 0;
    }
    try {
        // Options only come after the command, so any other dashed first word is unknown.
        if (command.startsWith(QLatin1Char('-'))) {
            throw UsageError(QStringLiteral("Unknown option ") + command);
        }
        const QStringList knownCommands{
            QStringLiteral("list"),       QStringLiteral("thumbs"),  QStringLiteral("add"),    QStringLiteral("delete"),
            QStringLiteral("delete-all"), QStringLiteral("replace"), QStringLiteral("filter"), QStringLiteral("trash")};
        if (!knownCommands.contains(command)) {
            throw UsageError(QStringLiteral("Unknown command ") + command);
        }
        const QStringList rest = arguments.mid(1);
        // Parses with the command's own option names, then takes the first positional word as the
        // folder, which must be an existing directory; the remaining words stay positional for the
        // command.
        const auto parse = [&](const QStringList &valueOptions, const QStringList &flagOptions, QString *folder) {
            ParsedOptions options = ParseOptions(rest, valueOptions, flagOptions);
            if (options.positional.isEmpty()) {
                throw UsageError(command + QStringLiteral(" needs a FOLDER"));
            }
            *folder = ExistingFolder(options.positional.takeFirst());
            return options;
        };
        QString folder;
        if (command == QStringLiteral("list")) {
            // list and thumbs accept no words after the folder.
            const ParsedOptions options = parse({}, {kNoThumbs, kNull}, &folder);
            RefuseArguments(options);
            return ListCommand(folder, options, out);
        }
        if (command == QStringLiteral("thumbs")) {
            const ParsedOptions options = parse({}, {QStringLiteral("--force")}, &folder);
            RefuseArguments(options);
            return ThumbsCommand(folder, options.flags.contains(QStringLiteral("--force")), out);
        }
        if (command == QStringLiteral("filter")) {
            const ParsedOptions options =
                parse({QStringLiteral("--all"), QStringLiteral("--some"), QStringLiteral("--none"),
                       QStringLiteral("--part"), QStringLiteral("--count")},
                      {kNull}, &folder);
            // filter and trash refuse extra words themselves, after their own option checks.
            return FilterCommand(folder, options, out);
        }
        if (command == QStringLiteral("trash")) {
            const ParsedOptions options = parse({kOnly}, {kNull}, &folder);
            return TrashCommand(folder, options);
        }
        // The four keyword commands share --only, -0 and --dry-run; their keywords stay
        // positional.
        const ParsedOptions options = parse({kOnly}, {kNull, kDryRun}, &folder);
        return KeywordCommand(command, folder, options, out);
    } catch (const HelpRequest &) {
        // --help or -h anywhere before "--" prints the full usage with status 0.
        out << CliUsage();
        return 0;
    } catch (const UsageError &error) {
        return UsageFailure(error.message);
    }
}

} // namespace orvane
