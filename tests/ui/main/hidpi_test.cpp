// Drawing on a screen of device pixel ratio 2: thumbnails and the viewer's picture are made in
// device pixels and land on the screen pixel for pixel, while the layout stays in logical pixels.
#include "core/model/fileset.h"
#include "core/session/folderload.h"
#include "core/settings/settings.h"
#include "core/thumbs/jpegdecode.h"
#include "core/thumbs/thumbcache.h"
#include "core/thumbs/thumbsize.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/dialogs/thumbnailoptionsdialog.h"
#include "ui/main/imageviewer.h"
#include "ui/main/thumbgrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace orvane {
namespace {

// Set before the application is made, so that this whole program sees a 2x screen.
const bool kScaledScreen = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// True when the shot holds exactly the picture's pixels with its top left at devicePoint.
::testing::AssertionResult ShowsPixelForPixel(const QImage &shot, const QImage &picture, QPoint devicePoint)
{
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    const QImage got = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QPoint at = devicePoint + QPoint(x, y);
            if (!got.rect().contains(at) || got.pixel(at) != expected.pixel(x, y)) {
                return ::testing::AssertionFailure() << "picture pixel " << x << "," << y << " differs on screen";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture with detail down to single pixels, which any resampling on the way to the screen blurs.
bool WriteDetailedJpeg(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = ((x / 3 + y / 5) % 2) ? 230 : 20;
            image.setPixel(x, y, qRgb(v, (x * 255) / width, (y * 255) / height));
        }
    }
    return image.save(path, "JPG", 95);
}

class HiDpiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kScaledScreen);
        ASSERT_TRUE(fDir.isValid());
        Settings().setShowKeywordsOnPreview(false);
        fFolder = fDir.filePath(QStringLiteral("photos"));
        QDir().mkpath(fFolder);
        fJpeg = fFolder + QStringLiteral("/detail.jpg");
        ASSERT_TRUE(WriteDetailedJpeg(fJpeg, 1600, 1200));
    }

    void TearDown() override { FreeSettings(); }

    test::TestFolders fDir;
    QString fFolder;
    QString fJpeg;
};

TEST_F(HiDpiTest, GridThumbnailsAreMadeAtTwiceTheBoxAndDrawnPixelForPixel)
{
    ASSERT_EQ(ThumbPixelRatio(), 2.0);
    TFileSet set;
    LoadJpgFilesFromFolder(set, fFolder, false);
    ASSERT_EQ(set.CountAll(), 1);
    const QString thumbPath = set.FilesAll(0)->BmpThumbFullName;
    // A 200 x 200 box in logical pixels is a 400 x 400 one in device pixels, with its own folder.
    EXPECT_TRUE(thumbPath.startsWith(ThumbSizeFolder(Settings().FolderThumbsRoot(), 400, 400)))
        << thumbPath.toStdString();
    const QImage thumbnail(thumbPath, "BMP");
    ASSERT_EQ(thumbnail.size(), QSize(400, 300));

    TThumbGrid grid;
    grid.setFileSet(&set);
    grid.resize(900, 700);
    grid.show();
    grid.UpdateGridSize();
    QCoreApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);

    // The layout is logical: the cell and its box are as on a 1x screen.
    Settings().InitCellData(grid.cellRect(0, 0));
    const QRect box = Settings().BmpRect;
    EXPECT_EQ(box.width(), Settings().BMP_WIDTH());
    const QPoint logicalTopLeft(box.left() + (box.width() - 200) / 2, box.top() + (box.height() - 150) / 2);
    EXPECT_TRUE(ShowsPixelForPixel(shot, thumbnail, logicalTopLeft * 2));
}

TEST_F(HiDpiTest, ViewerDecodesForTheDevicePixelsOfItsArea)
{
    TFileSet set;
    set.Add(fJpeg);
    set.ArrangeFilter();
    TfmView view(&set, 0);
    view.show();
    view.resize(800, 600);
    QCoreApplication::processEvents();
    QWidget *area = nullptr;
    for (QWidget *child : view.findChildren<QWidget *>()) {
        if (!area || child->width() * child->height() > area->width() * area->height()) {
            area = child;
        }
    }
    ASSERT_NE(area, nullptr);
    const QImage shot = area->grab().toImage();
    const QImage picture = LoadScaledBitmap(fJpeg, area->width() * 2, area->height() * 2, false);
    ASSERT_FALSE(picture.isNull());
    // Centred in device pixels, whether or not its size is even.
    const QPoint deviceTopLeft((area->width() * 2 - picture.width()) / 2, (area->height() * 2 - picture.height()) / 2);
    // The middle of the picture, where nothing else is drawn.
    const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
    EXPECT_TRUE(ShowsPixelForPixel(shot, picture.copy(middle), deviceTopLeft + middle.topLeft()));
}

TEST_F(HiDpiTest, OptionsPreviewShowsTheSampleAtTwiceTheBox)
{
    TfmThumbnailOptions dialog;
    dialog.setSampleFile(fJpeg);
    dialog.show();
    dialog.RefreshPreview();
    const QImage sample = dialog.SampleThumbnail();
    ASSERT_EQ(sample.size(), QSize(400, 300));
    EXPECT_EQ(sample.deviceIndependentSize().toSize(), QSize(200, 150));

    const QImage shot = dialog.DrawGrid->grab().toImage();
    Settings().InitCellData(QRect(0, 0, Settings().GridColWidth(), Settings().GridRowHeight()));
    const QRect box = Settings().BmpRect;
    const QPoint logicalTopLeft(box.left() + (box.width() - 200) / 2, box.top() + (box.height() - 150) / 2);
    EXPECT_TRUE(ShowsPixelForPixel(shot, sample, logicalTopLeft * 2));
}

} // namespace
} // namespace orvane
