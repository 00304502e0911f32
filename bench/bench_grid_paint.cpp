// How long one full paint of a 1600 x 1000 thumbnail grid (200 x 200 thumbnails) takes offscreen,
// every bitmap file read again as the grid does, against the bare cost of reading the visible bitmap
// files as a reference measured in the same run.
#include "core/model/fileset.h"
#include "core/platform/datafolder.h"
#include "core/settings/settings.h"
#include "ui/main/thumbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvane;

namespace {

// A photo-like picture: a sky-to-ground gradient with some blobs, landscape or portrait.
QImage MakeThumbnailPicture(int index)
{
    // Every fourth index (3, 7, 11, …) gives a 150 x 200 portrait and the rest a 200 x 150
    // landscape, so both fit a 200 x 200 thumbnail and both orientations are drawn.
    const bool portrait = index % 4 == 3;
    QImage image(portrait ? 150 : 200, portrait ? 200 : 150, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    // The top hue moves 37 degrees per index, modulo 360, and the bottom hue is 120 degrees
    // further on; index 2 runs from hue 74 to hue 194. This keeps the 60 files visibly different.
    sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 37 + 120) % 360, 180, 90));
    painter.fillRect(image.rect(), sky);
    // The generator is seeded from the index, so each file gets the same blobs on every run.
    QRandomGenerator random(quint32(index + 1));
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(image.width()), random.bounded(image.height())), 12, 9);
    }
    return image;
}

// Works on a copy, so the caller's order is kept. With an even count it takes the upper of the two
// middle values; with 200 runs that is the 101st smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The before step runs outside the timer, so moving the scroll position is not part of the
// measured time.
double MedianMs(int runs, const std::function<void()> &before, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the grid be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The data folder points into the temporary directory, which QTemporaryDir removes when it
    // goes out of scope.
    SetDataFolder(dir.path() + QLatin1Char('/'));

    // 10,000 photos sharing 60 thumbnail files, most with a handful of keywords.
    constexpr int fileCount = 60;
    QStringList bmpFiles;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = dir.path() + QStringLiteral("/thumb%1.bmp").arg(i);
        // Only 60 files are written. Photo i uses file i % 60, so each file serves about 167 of
        // the 10,000 photos.
        MakeThumbnailPicture(i).save(path, "BMP");
        bmpFiles << path;
    }
    const QStringList words = {QStringLiteral("Beach"),   QStringLiteral("Family"), QStringLiteral("Holiday 2023"),
                               QStringLiteral("Sunset"),  QStringLiteral("Anna"),   QStringLiteral("Mountains & lakes"),
                               QStringLiteral("Dog"),     QStringLiteral("Garden"), QStringLiteral("Birthday"),
                               QStringLiteral("Grandma"), QStringLiteral("Snow"),   QStringLiteral("City walk")};
    TFileSet fileSet;
    for (int i = 0; i < 10000; ++i) {
        TFileInfo *photo = fileSet.Add(QStringLiteral("/photos/2023/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        photo->BmpThumbFullName = bmpFiles.at(i % fileCount);
        // Every seventh photo (0, 7, 14, …) is turned 90 degrees, so rotated drawing is part of
        // the paint.
        photo->RotateAngle = i % 7 == 0 ? rotAngle90 : rotNone;
        // Photos get from 0 to 8 keywords, stepping 5 through the 12 words. For example, photo 10
        // gets words[10] ("Snow"), and photo 11 gets words[11] and then words[(11 + 5) % 12] =
        // words[4].
        for (int k = 0; k < i % 9; ++k) {
            photo->KeywordList.Add(words.at((i + k * 5) % words.size()));
        }
        // Every eleventh photo is selected, so selected cells are drawn too.
        photo->Selected = i % 11 == 0;
    }
    fileSet.ArrangeFilter();

    TThumbGrid grid;
    grid.setFileSet(&fileSet);
    grid.show();
    // Make the drawing surface itself 1600 x 1000, whatever the frame and scroll bars take.
    for (int round = 0; round < 3; ++round) {
        // Each round grows the widget by the gap between the wanted 1600 x 1000 and the current
        // viewport. Three rounds allow for scroll bars appearing or vanishing after a resize and
        // changing the viewport again. For example, a 1580 x 980 viewport grows the widget by 20 x
        // 20.
        grid.resize(grid.size() + (QSize(1600, 1000) - grid.viewport()->size()));
        QCoreApplication::processEvents();
    }
    // Called once the size is final, so the column and row counts match the 1600 x 1000 viewport.
    grid.UpdateGridSize();
    const QRect area = grid.viewport()->rect();
    // Painting goes into an offscreen image the size of the viewport. Premultiplied ARGB32 is the
    // format QPainter draws into fastest.
    QImage target(area.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&]() {
        QPainter painter(&target);
        grid.paintCells(painter, area);
    };
    // Whole rows on screen, rounded up, times the columns. With a row height of 200 and a height
    // of 1000, (1000 + 203) / 204 gives 5 rows.
    const int visibleCells = grid.colCount() * ((area.height() + grid.rowHeight() + 3) / (grid.rowHeight() + 4));

    // Each run paints another part of the folder, as scrolling does.
    QRandomGenerator random(7);
    // The top row is drawn from 0 up to, but not including, rowCount.
    const auto scroll = [&]() { grid.setTopRow(random.bounded(grid.rowCount())); };
    // One untimed paint first, so one-off costs of the first paint do not enter either median.
    paint();
    constexpr int runs = 200;
    const double scrolled = MedianMs(runs, scroll, paint);
    const double repainted = MedianMs(
        runs, []() {}, paint);
    const double reading = MedianMs(
        runs, []() {},
        [&]() {
            for (int i = 0; i < visibleCells; ++i) {
                // File i % 60 is read, following the same reuse pattern as the grid. Q_ASSERT
                // checks the load only in debug builds.
                const QImage image(bmpFiles.at(i % fileCount), "BMP");
                Q_ASSERT(!image.isNull());
            }
        });

    std::printf("grid %dx%d, cells %dx%d px, %d columns, about %d cells visible\n", area.width(), area.height(),
                grid.colWidth(), grid.rowHeight(), grid.colCount(), visibleCells);
    std::printf("full paint at a random scroll position: %.2f ms median\n", scrolled);
    std::printf("full repaint at the same position:      %.2f ms median\n", repainted);
    std::printf("reference, reading %d bitmap files only: %.2f ms median\n", visibleCells, reading);
    std::printf("ratios to the reference: scrolled %.2f, repainted %.2f\n", scrolled / reading, repainted / reading);
    const double worst = std::max(scrolled, repainted);
    std::printf("goal: a full repaint of 10,000 photos under 16 ms median: %.2f ms (%.2f of the goal) - %s\n", worst,
                worst / 16.0, worst < 16.0 ? "met" : "not met");
    return 0;
}
