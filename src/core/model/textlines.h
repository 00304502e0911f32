// Text split into lines the way every text this program reads is split: its own index and
// settings files, keyword files, the clipboard and ExifTool's output.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvane {

// Calls line(view) for each line of text. CR LF, LF or a lone CR ends a line; a line end at the
// very end adds no empty line.
template <typename Line>
void ForEachLine(QStringView text, Line line)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        line(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < size) {
        line(text.mid(start));
    }
}

// The lines of text, as ForEachLine finds them.
inline QStringList SplitLines(QStringView text)
{
    QStringList lines;
    ForEachLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

} // namespace orvane
