// The theme registry: the named themes exist, applying one sets its palette, an unknown name
// changes nothing.
#include "ui/widgets/themes.h"

#include "support/testfolders.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/deletekeyworddialog.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace orvane {
namespace {

TEST(Themes, RegistryHoldsThePlainLookTheDefaultAndLightAndDarkThemes)
{
    // All three named themes must be registered.
    const QStringList names = ThemeNames();
    for (const char *name : {"Windows", "Iceberg Classico", "Amakrits"}) {
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    }
    // A theme counts as dark when its Window colour's lightness is under 128. At least 2 must be
    // dark and 3 light.
    int dark = 0;
    int light = 0;
    for (const QString &name : names) {
        (ThemePalette(name).color(QPalette::Window).lightness() < 128 ? dark : light)++;
    }
    EXPECT_GE(dark, 2);
    EXPECT_GE(light, 3);
}

TEST(Themes, ApplyingSetsThePaletteAndAnUnknownNameKeepsIt)
{
    ASSERT_TRUE(ApplyTheme(QStringLiteral("Amakrits")));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Amakrits"));
    // Applying a theme installs a proxy style whose base is Fusion.
    const auto *themed = qobject_cast<const QProxyStyle *>(QApplication::style());
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    const QColor window = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(window, ThemePalette(QStringLiteral("Amakrits")).color(QPalette::Window));

    // An unknown name returns false and keeps both the current name and the palette.
    EXPECT_FALSE(ApplyTheme(QStringLiteral("No Such Theme")));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Amakrits"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);

    // Lookup ignores case, and CurrentThemeName reports the registered spelling.
    ASSERT_TRUE(ApplyTheme(QStringLiteral("iceberg classico")));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Iceberg Classico"));
    EXPECT_NE(QApplication::palette().color(QPalette::Window), window);

    // "Windows" uses the style's own standard palette rather than a custom one.
    ASSERT_TRUE(ApplyTheme(QStringLiteral("Windows")));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
}

// The highest contrast any pixel of area in image has against background.
double MostContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // The result starts at 1.0, so an area entirely outside the image yields 1.0.
    double most = 1.0;
    // Clipping to the image keeps every pixelColor read in range.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), background));
        }
    }
    return most;
}

TEST(Themes, EveryThemeDrawsEditFramesTickBoxesAndTheLinkReadably)
{
    // The test folders must be valid before the main window is built.
    test::TestFolders folders;
    ASSERT_TRUE(folders.isValid());
    TfmMain window;
    QLineEdit *edit = window.keywordPanel()->edFilter;
    TfmDeleteKeyword dialog(TKwStringList(QStringList{QStringLiteral("beach"), QStringLiteral("sunset")}), 1,
                            QStringLiteral("p1.jpg"));
    QListWidget *list = dialog.CheckListBox;
    // Ticking the second entry leaves the first as the unticked box to measure.
    list->item(1)->setCheckState(Qt::Checked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    for (const QString &theme : ThemeNames()) {
        ASSERT_TRUE(ApplyTheme(theme));
        const std::string name = theme.toStdString();

        // The filter edit of the main window: its frame stands out from the field.
        const QImage editImage = edit->grab().toImage();
        const QColor field = edit->palette().color(QPalette::Base);
        const int middle = editImage.height() / 2;
        // A strip 2 px wide and 3 px tall at the left edge, at mid-height, covers the edit's
        // frame. It needs a contrast of at least 3 against the Base colour.
        EXPECT_GE(MostContrast(editImage, QRect(0, middle - 1, 2, 3), field), 3.0) << name;

        // The unticked box of the delete dialog's first entry.
        const QImage listImage = list->viewport()->grab().toImage();
        // An option mirroring item 0 lets the style report where it drew the check indicator, in
        // viewport coordinates.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.checkState = Qt::Unchecked;
        option.text = list->item(0)->text();
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        ASSERT_TRUE(box.isValid()) << name;
        EXPECT_GE(MostContrast(listImage, box, list->palette().color(QPalette::Base)), 3.0) << name;

        // The About box's link: blue, and readable on the window.
        TfmAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about)) << name;
        const QColor link = about.lbHomepage->palette().color(QPalette::WindowText);
        // The link's hue must be within 2 of 240, which is blue. Its pixels need at least 4.5
        // contrast against the window colour.
        EXPECT_NEAR(link.hsvHue(), 240, 2) << name;
        const QImage linkImage = about.lbHomepage->grab().toImage();
        EXPECT_GE(MostContrast(linkImage, linkImage.rect(), about.palette().color(QPalette::Window)), 4.5) << name;
        about.close();
    }
    // Amakrits is reapplied at the end, so later tests start from that theme.
    ASSERT_TRUE(ApplyTheme(QStringLiteral("Amakrits")));
}

} // namespace
} // namespace orvane
