// Clipboard text and keyword list files.
#include "core/session/keywordfile.h"

#include "core/model/keywordtext.h"
#include "core/model/textlines.h"
#include "core/platform/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace orvane {

namespace {

// The UTF-8 byte-order mark. KeywordFileBytes writes it first and DecodeKeywordFileBytes strips
// it, so these three bytes never become part of the first keyword.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// Text files carry tabs, line and page breaks and the old end-of-file mark; any other C0 control
// character (NUL above all) means binary data.
bool IsTextCharacter(char32_t c)
{
    return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x1A;
}

// True only when the text is well-formed UTF-16 and every UTF-16 unit passes IsTextCharacter.
// Surrogate pairs pass the loop because each unit is at or above 0x20. An empty text passes.
bool IsPlainText(const QString &text)
{
    // A lone surrogate cannot become UTF-8 again and would be garbled on the way to a photo.
    if (!text.isValidUtf16()) {
        return false;
    }
    for (const QChar c : text) {
        if (!IsTextCharacter(c.unicode())) {
            return false;
        }
    }
    return true;
}

// The stateless decoder takes the whole array as one chunk, so an incomplete sequence at the end
// counts as an error instead of waiting for more input. text still receives whatever was decoded,
// so callers must clear it when false comes back.
bool DecodeStrict(QStringConverter::Encoding encoding, const QByteArray &bytes, QString &text)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString NativePath(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

QString KeywordListText(const TKwStringList &keywords)
{
    return keywords.Text();
}

TKwStringList ParseKeywordText(const QString &text)
{
    TKwStringList keywords;
    ForEachLine(text, [&keywords](QStringView line) { keywords.Add(line.toString()); });
    return keywords;
}

QByteArray KeywordFileBytes(const TKwStringList &keywords)
{
    // Example: the keywords "a" and "b" give the bytes EF BB BF 61 0D 0A 62 0D 0A.
    return kUtf8Mark + KeywordListText(keywords).toUtf8();
}

bool DecodeKeywordFileBytes(const QByteArray &bytes, QString &text)
{
    bool decoded = false;
    // The marks are checked before the NUL test because UTF-16 text holds NUL bytes in every ASCII
    // character. Without this order, marked UTF-16 files would be refused as binary.
    if (bytes.startsWith(kUtf8Mark)) {
        decoded = DecodeStrict(QStringConverter::Utf8, bytes.mid(3), text);
    } else if (bytes.startsWith("\xFF\xFE")) {
        decoded = DecodeStrict(QStringConverter::Utf16LE, bytes.mid(2), text);
    } else if (bytes.startsWith("\xFE\xFF")) {
        decoded = DecodeStrict(QStringConverter::Utf16BE, bytes.mid(2), text);
    } else if (bytes.contains('\0')) {
        decoded = false;
    } else {
        decoded = DecodeStrict(QStringConverter::Utf8, bytes, text);
        if (!decoded) {
            // The Windows-1252 result is always accepted here. IsPlainText below is what still
            // refuses leftover control characters.
            text = DecodeWindows1252(bytes);
            decoded = true;
        }
    }
    // The text is cleared so that a failed decode never hands back partial text or replacement
    // characters.
    if (!decoded || !IsPlainText(text)) {
        text.clear();
        return false;
    }
    return true;
}

bool SaveKeywordFile(const QString &fileName, const TKwStringList &keywords, QString &errorMessage)
{
    QSaveFile file(fileName);
    const QByteArray bytes = KeywordFileBytes(keywords);
    // The explicit flush reports a full disk: commit alone would put the short file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit()) {
        return true;
    }
    errorMessage =
        QStringLiteral("Cannot save the keyword list to \"%1\".\n%2").arg(NativePath(fileName), file.errorString());
    return false;
}

bool LoadKeywordFile(const QString &fileName, TKwStringList &keywords, QString &errorMessage)
{
    QByteArray bytes;
    QString reason;
    switch (ReadRegularFile(fileName, kMaxKeywordFileSize, bytes, &reason)) {
    case TReadFileResult::Read:
        break;
    case TReadFileResult::TooLarge:
        errorMessage = QStringLiteral("\"%1\" is too large for a keyword list; keyword lists are at most %2 MB.")
                           .arg(NativePath(fileName))
                           .arg(kMaxKeywordFileSize / (1024 * 1024));
        return false;
    case TReadFileResult::NotRegular:
        // A pipe or device would block the program or never end.
        errorMessage =
            QStringLiteral("\"%1\" is not a keyword list: it is not a regular file.").arg(NativePath(fileName));
        return false;
    case TReadFileResult::Missing:
    case TReadFileResult::Failed:
        errorMessage = QStringLiteral("Cannot open \"%1\".\n%2").arg(NativePath(fileName), reason);
        return false;
    }
    QString text;
    if (!DecodeKeywordFileBytes(bytes, text)) {
        errorMessage =
            QStringLiteral("\"%1\" is not a keyword list: it does not hold plain text.").arg(NativePath(fileName));
        return false;
    }
    // keywords is assigned only here, after reading and decoding have both succeeded, which is
    // what leaves it untouched on every failure.
    keywords = ParseKeywordText(text);
    return true;
}

} // namespace orvane
