// Sorted, case-insensitive keyword list.
#include "core/model/kwstringlist.h"

#include "core/model/keywordtext.h"

#include <QSet>

#include <algorithm>

namespace orvane {

bool TKwStringList::Find(const QString &keyword, int &index) const
{
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareKeywords(fItems.at(middle), keyword);
        if (order < 0) {
            low = middle + 1;
        } else if (order > 0) {
            high = middle - 1;
        } else {
            index = middle;
            return true;
        }
    }
    index = low;
    return false;
}

int TKwStringList::Add(const QString &keyword)
{
    int index = 0;
    if (!Find(keyword, index)) {
        fItems.insert(index, keyword);
    }
    return index;
}

void TKwStringList::AddStrings(const QStringList &strings)
{
    // A few strings go in one by one. Many at once are sorted among themselves and merged in:
    // inserting each into the middle of a long list moves the list each time, and the many equal
    // strings of a folder's keywords cost one cheap hash look-up instead of a binary search each.
    constexpr qsizetype kOneByOne = 32;
    if (strings.size() <= kOneByOne) {
        for (const QString &s : strings) {
            Add(s);
        }
        return;
    }
    QStringList fresh;
    QSet<QString> seen;
    seen.reserve(strings.size());
    for (const QString &s : strings) {
        if (!seen.contains(s)) {
            seen.insert(s);
            fresh.append(s);
        }
    }
    const auto less = [](const QString &a, const QString &b) { return CompareKeywords(a, b) < 0; };
    // Stable: of strings that compare equal, the one given first leads and is the one kept.
    std::stable_sort(fresh.begin(), fresh.end(), less);
    QStringList merged;
    merged.reserve(fItems.size() + fresh.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < fItems.size() || j < fresh.size()) {
        if (j == fresh.size()) {
            merged.append(fItems.at(i++));
            continue;
        }
        const int order = i < fItems.size() ? CompareKeywords(fItems.at(i), fresh.at(j)) : 1;
        if (order <= 0) {
            // An existing entry keeps its spelling against every equal newcomer.
            if (order == 0) {
                ++j;
            }
            merged.append(fItems.at(i++));
            continue;
        }
        if (merged.isEmpty() || CompareKeywords(merged.constLast(), fresh.at(j)) != 0) {
            merged.append(fresh.at(j));
        }
        ++j;
    }
    fItems = std::move(merged);
}

void TKwStringList::AddStrings(const TKwStringList &other)
{
    AddStrings(other.fItems);
}

int TKwStringList::IndexOf(const QString &keyword) const
{
    int index = 0;
    return Find(keyword, index) ? index : -1;
}

QString TKwStringList::Text() const
{
    QString text;
    for (const QString &s : fItems) {
        text += s;
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool TKwStringList::ContainsStrings(const QStringList &strings) const
{
    if (strings.isEmpty()) {
        return false;
    }
    for (const QString &s : strings) {
        if (!ContainsString(s)) {
            return false;
        }
    }
    return true;
}

void TKwStringList::DeleteString(const QString &keyword)
{
    const int index = IndexOf(keyword);
    if (index >= 0) {
        Delete(index);
    }
}

void TKwStringList::DeleteStrings(const QStringList &strings)
{
    for (const QString &s : strings) {
        DeleteString(s);
    }
}

int TKwStringList::MatchingStrings(const QStringList &strings) const
{
    int count = 0;
    for (const QString &s : strings) {
        if (ContainsString(s)) {
            ++count;
        }
    }
    return count;
}

} // namespace orvane
