// How reading a settings file grows with its size: parsing 80,000 keys against parsing 8,000 in
// the same run. Linear reading gives a ratio near 10; a lookup per key that walks every earlier
// key gives one near 100.
#include "core/settings/inidocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

QString settingsText(int keys)
{
    QString text = QStringLiteral("[MISC]\r\n");
    for (int i = 0; i < keys; ++i) {
        text += QStringLiteral("KEY_%1=value %1\r\n").arg(i);
    }
    return text;
}

// Median milliseconds of rounds parses.
double medianParseMs(const QString &text, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        TIniDocument ini;
        QElapsedTimer timer;
        timer.start();
        ini.parse(text);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int large = 80000;
    const int small = large / 10;
    const double smallMs = medianParseMs(settingsText(small), 5);
    const double largeMs = medianParseMs(settingsText(large), 5);
    std::printf("settings parse: %d keys %.1f ms, %d keys %.1f ms, ratio %.1f (linear: about 10)\n", small, smallMs,
                large, largeMs, largeMs / std::max(smallMs, 0.001));
    return 0;
}
