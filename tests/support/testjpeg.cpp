// Real JPEG fixtures for tests.
#include "support/testjpeg.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <vector>

namespace orvane::test {

bool WriteTestJpeg(const QString &path, int width, int height, QColor color, int quality, bool progressive)
{
    // Rows are packed RGB with no padding, width*3 bytes each. The buffer size is multiplied in
    // size_t, not in int.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // t runs from 0 in the first column to 1 in the last, so each channel goes from its
            // value to 255 minus it: red 200 gives 200 at x=0 and 55 at x=width-1. A
            // one-pixel-wide image has t=0 and is one solid colour.
            const double t = width > 1 ? double(x) / (width - 1) : 0.0;
            unsigned char *p = &pixels[(std::size_t(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(color.red() * (1 - t) + (255 - color.red()) * t);
            p[1] = static_cast<unsigned char>(color.green() * (1 - t) + (255 - color.green()) * t);
            p[2] = static_cast<unsigned char>(color.blue() * (1 - t) + (255 - color.blue()) * t);
        }
    }
    tjhandle handle = tjInitCompress();
    if (!handle) {
        return false;
    }
    unsigned char *jpeg = nullptr;
    unsigned long jpegSize = 0;
    // Pitch 0 tells TurboJPEG that the rows are width*3 bytes apart. jpeg starts null so the
    // library allocates the output buffer, which tjFree releases whether or not the write
    // succeeded.
    const int rc = tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420, quality,
                               TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0));
    bool ok = rc == 0;
    if (ok) {
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly)
             && file.write(reinterpret_cast<const char *>(jpeg), qint64(jpegSize)) == qint64(jpegSize);
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return ok;
}

QString RunExifTool(const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("exiftool"), arguments);
    // On a start or finish timeout the result is empty and *exitCode is left unchanged. Closing
    // stdin first means a tool that reads input sees end of file instead of blocking.
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "exiftool could not be started";
        return {};
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "exiftool did not finish";
        process.kill();
        return {};
    }
    if (exitCode) {
        *exitCode = process.exitCode();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList ReadKeywordsWithExifTool(const QString &path)
{
    // JSON keeps every keyword whole, whatever characters it holds.
    const QString out = RunExifTool({QStringLiteral("-j"), QStringLiteral("-charset"), QStringLiteral("iptc=UTF8"),
                                     QStringLiteral("-IPTC:Keywords"), path});
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    if (rows.isEmpty()) {
        ADD_FAILURE() << "exiftool gave no JSON for " << path.toStdString();
        return {};
    }
    // With -j exiftool prints one object per file. A single keyword comes as a plain value rather
    // than an array, which is why both shapes are read.
    const QJsonValue value = rows.first().toObject().value(QStringLiteral("Keywords"));
    QStringList keywords;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            keywords.append(item.toVariant().toString());
        }
    } else if (!value.isUndefined() && !value.isNull()) {
        keywords.append(value.toVariant().toString());
    }
    return keywords;
}

QStringList Exiv2Values(const QString &photo, const QString &option, const QString &key)
{
    QProcess process;
    process.start(QStringLiteral("exiv2"), {option, photo});
    // There is no waitForStarted here, so an exiv2 that cannot be started also ends at this
    // failure, because waitForFinished returns false for a process that never ran.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "exiv2 did not run";
        return {};
    }
    // A line matches when it starts with the key, then has a type word, a count and two spaces;
    // the rest is captured. For example, "Iptc.Application2.Keywords String 3  Sky" yields "Sky".
    // The key is escaped so its dots match only dots.
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(key)
                                  + QStringLiteral("\\s+\\S+\\s+\\d+  (.*)$"));
    QStringList values;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch()) {
            values.append(match.captured(1));
        }
    }
    return values;
}

} // namespace orvane::test
