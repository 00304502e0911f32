// Building the folder's keyword list (the union of all photos' keywords, as the keyword panel shows
// it) for 2,500, 5,000 and 10,000 photos with 5 to 15 of 5,000 keywords each, against adding the
// keywords photo by photo into one sorted list, measured side by side in the same run.
#include "core/model/fileset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvane;

namespace {

// Word-like keywords of two to four syllables, a few in other letter case or with accents, so the
// collation does real work.
QStringList Vocabulary(int size)
{
    // The 26 syllables include "mé" and "zä", so some keywords have accented letters.
    const QStringList syllables{"an", "be", "ca", "do", "el", "fa", "gi", "ho", "ir", "ju", "ka", "lo", "mé",
                                "no", "or", "pa", "qu", "ri", "so", "tu", "ul", "vi", "wa", "xe", "yo", "zä"};
    QRandomGenerator random(42);
    QStringList words;
    QSet<QString> seen;
    while (words.size() < size) {
        QString word;
        // bounded(3) yields 0 to 2, so each word has two to four syllables.
        const int parts = 2 + random.bounded(3);
        for (int i = 0; i < parts; ++i) {
            word += syllables.at(random.bounded(syllables.size()));
        }
        word[0] = word[0].toUpper();
        // About one word in ten gets a number from 0 to 2029 appended.
        if (random.bounded(10) == 0) {
            word += QStringLiteral(" ") + QString::number(random.bounded(2030));
        }
        // Duplicates are judged ignoring case, so "Anbe" and "ANBE" count once. The list ends with
        // size words that differ even without case.
        if (!seen.contains(word.toLower())) {
            seen.insert(word.toLower());
            words.append(word);
        }
    }
    return words;
}

void Fill(TFileSet &set, int photos, const QStringList &vocabulary)
{
    // The seed is fixed and every call starts afresh. The first 2,500 photos of the 5,000 and
    // 10,000 sets therefore match the 2,500 set.
    QRandomGenerator random(7);
    for (int i = 0; i < photos; ++i) {
        TFileInfo *photo = set.Add(QStringLiteral("/photos/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        // bounded(11) yields 0 to 10, giving 5 to 15 keywords per photo. The same keyword can be
        // drawn twice for one photo.
        const int count = 5 + random.bounded(11);
        QStringList keywords;
        for (int k = 0; k < count; ++k) {
            // Skewed: a few keywords on many photos, most on few, every one used somewhere.
            const int pick = random.bounded(3) == 0 ? random.bounded(vocabulary.size())
                                                    : random.bounded(1 + random.bounded(vocabulary.size()));
            QString word = vocabulary.at(pick);
            if (random.bounded(50) == 0) {
                // About one keyword in 50 is upper-cased, giving a second spelling of a vocabulary
                // word.
                word = word.toUpper(); // another spelling of the same keyword
            }
            keywords.append(word);
        }
        photo->KeywordList.AddStrings(keywords);
    }
}

// The work returns the list size. Zero or less ends the program, so an empty list cannot pass as a
// fast one. With 11 runs the median is the 6th smallest time.
double MedianMs(int runs, const std::function<int()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int count = work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (count <= 0) {
            std::fprintf(stderr, "empty keyword list\n");
            std::exit(1);
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList vocabulary = Vocabulary(5000);
    const int sizes[] = {2500, 5000, 10000};
    constexpr int runs = 11;
    std::printf("keyword list of all photos, 5 to 15 of %lld keywords each (median of %d runs, ms)\n",
                qlonglong(vocabulary.size()), runs);
    std::printf("%8s %10s %12s %18s %10s\n", "photos", "keywords", "ours", "photo by photo", "ratio");
    double firstPerPhoto = 0;
    double ours10000 = 0;
    double lastPerPhoto = 0;
    for (int photos : sizes) {
        TFileSet set;
        Fill(set, photos, vocabulary);
        // Built once, untimed, as the list the photo-by-photo result must equal.
        const TKwStringList built = set.GetKeywordsList(ksAll);
        const int keywords = built.Count();
        const double ours = MedianMs(runs, [&]() { return set.GetKeywordsList(ksAll).Count(); });
        const double oneByOne = MedianMs(runs, [&]() {
            TKwStringList list;
            for (int i = 0; i < set.CountAll(); ++i) {
                for (const QString &keyword : set.FilesAll(i)->KeywordList) {
                    list.Add(keyword);
                }
            }
            // The comparison runs inside the timed work, so its cost is part of the photo-by-photo
            // figure.
            if (list.Strings() != built.Strings()) {
                std::fprintf(stderr, "the two lists differ: %d against %d keywords\n", list.Count(), keywords);
                std::exit(1);
            }
            return list.Count();
        });
        std::printf("%8d %10d %12.2f %18.2f %9.1fx\n", photos, keywords, ours, oneByOne, oneByOne / ours);
        const double perPhoto = ours / photos;
        // Only the first size, 2,500, sets this, because it starts at 0.
        if (firstPerPhoto == 0) {
            firstPerPhoto = perPhoto;
        }
        lastPerPhoto = perPhoto;
        // The last pass of the loop is the 10,000-photo set, so this ends holding its time.
        ours10000 = ours;
    }
    // For example, 5 ms for 2,500 photos (0.002 ms each) and 24 ms for 10,000 (0.0024 ms each)
    // give 1.2, which meets the 1.3 limit.
    const double growth = lastPerPhoto / firstPerPhoto;
    std::printf("goal: 10,000 photos under 50 ms: %.2f ms (%.2f of the goal) - %s\n", ours10000, ours10000 / 50.0,
                ours10000 < 50.0 ? "met" : "not met");
    std::printf("goal: linear, cost per photo at 10,000 vs 2,500 at most 1.3: %.2fx - %s\n", growth,
                growth <= 1.3 ? "met" : "not met");
    return 0;
}
