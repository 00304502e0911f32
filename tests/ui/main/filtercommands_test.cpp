// The filter commands on a loaded folder: filter by keyword, clear and refresh, only the selected
// photos, the filter dialog and the cascade filter opened from their buttons, and the rule that
// keeps the grid at the first selected photo.
#include "ui/main/filtercommands.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/dialogs/cascade.h"
#include "ui/dialogs/cascadefilterdialog.h"
#include "ui/dialogs/filterfilesdialog.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/keywordlistbox.h"

#include <gtest/gtest.h>

#include "support/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace orvane {
namespace {

using test::RunExifTool;
using test::WriteTestJpeg;

constexpr int PhotoCount = 60;

// Photo i (1-based) carries "Sea" when i is divisible by 3, "Sky" when by 4, and "Odd" when odd.
QStringList KeywordsOf(int i)
{
    QStringList keywords;
    if (i % 3 == 0) {
        keywords << QStringLiteral("Sea");
    }
    if (i % 4 == 0) {
        keywords << QStringLiteral("Sky");
    }
    if (i % 2 == 1) {
        keywords << QStringLiteral("Odd");
    }
    return keywords;
}

class FilterCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sPhotos = new QTemporaryDir;
        // One ExifTool run tags every photo, one -execute group per photo.
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
        for (int i = 1; i <= PhotoCount; ++i) {
            const QString path = sPhotos->filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(WriteTestJpeg(path, 32, 24));
            for (const QString &keyword : KeywordsOf(i)) {
                arguments << QStringLiteral("-IPTC:Keywords+=") + keyword;
            }
            arguments << path << QStringLiteral("-execute");
        }
        arguments.removeLast();
        RunExifTool(arguments);
    }
    static void TearDownTestSuite()
    {
        delete sPhotos;
        sPhotos = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fWindow = std::make_unique<TfmMain>();
        // Wide enough for several columns, low enough that the grid must scroll.
        fWindow->resize(1600, 500);
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
        fWindow->OpenFolder(sPhotos->path(), false);
        ASSERT_EQ(files().CountAll(), PhotoCount);
        ASSERT_EQ(fWindow->session().keywords().Strings(), (QStringList{"Odd", "Sea", "Sky"}));
    }

    void TearDown() override { fWindow.reset(); }

    TFileSet &files() { return fWindow->session().fileSet(); }
    TMainCommands &commands() { return fWindow->commands(); }
    TThumbGrid *grid() { return fWindow->grid(); }

    // Names of the shown photos' numbers in the file names, in shown order.
    QList<int> shown()
    {
        QList<int> numbers;
        for (const TFileInfo *photo : files().FilteredList()) {
            numbers << QFileInfo(photo->JpgFullName).baseName().mid(1).toInt();
        }
        return numbers;
    }

    static QList<int> photosWith(const std::function<bool(int)> &rule)
    {
        QList<int> numbers;
        for (int i = 1; i <= PhotoCount; ++i) {
            if (rule(i)) {
                numbers << i;
            }
        }
        return numbers;
    }

    TFileInfo *photo(int number)
    {
        for (int i = 0; i < files().CountAll(); ++i) {
            if (QFileInfo(files().FilesAll(i)->JpgFullName).baseName().mid(1).toInt() == number) {
                return files().FilesAll(i);
            }
        }
        return nullptr;
    }

    void selectPhotos(const QList<int> &numbers)
    {
        files().ClearSelection();
        for (int number : numbers) {
            photo(number)->Selected = true;
        }
    }

    void selectKeywords(const QStringList &keywords)
    {
        // Clicked as a user would: the first plainly, the others with Ctrl; an empty list clicks
        // nothing and clears the selection.
        TKeywordListView *list = fWindow->keywordPanel()->ListBoxKeywords;
        list->clearSelection();
        bool first = true;
        for (int row = 0; row < list->count(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (!keywords.contains(index.data().toString())) {
                continue;
            }
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualRect(index).center());
            first = false;
        }
        ASSERT_EQ(list->selectedTexts(), keywords);
    }

    // The top row the grid can show for the shown index (the scroll range may stop short of it).
    int expectedTopRow(int shownIndex)
    {
        return std::min(shownIndex / grid()->colCount(), grid()->verticalScrollBar()->maximum());
    }

    void expectNumberedInShownOrder()
    {
        for (int i = 0; i < files().CountFiltered(); ++i) {
            EXPECT_EQ(files().FilesFiltered(i)->Number, i + 1);
        }
    }

    QString filesPanel() { return fWindow->statusPanel(1)->text(); }

    static QTemporaryDir *sPhotos;
    test::TestFolders fDir;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
    std::unique_ptr<TfmMain> fWindow;
};

QTemporaryDir *FilterCommandsTest::sPhotos = nullptr;

TEST_F(FilterCommandsTest, CommandsAreEnabled)
{
    for (QAction *action :
         {commands().aFilterFiles, commands().aCascadeFilter, commands().aRefreshFilter, commands().aClearFilter,
          commands().aFilterBySelected, commands().aFilterBySelectedKeywords}) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_EQ(commands().aFilterBySelectedKeywords->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(FilterCommandsTest, FilterByKeywordReplacesTheFilterAndClearAndRefreshToggleIt)
{
    fWindow->session().filter().ContainNone.Add(QStringLiteral("Odd"));
    selectKeywords({"Sea", "Sky"});
    commands().aFilterBySelectedKeywords->trigger();
    const QList<int> seaOrSky = photosWith([](int i) { return i % 3 == 0 || i % 4 == 0; });
    EXPECT_EQ(shown(), seaOrSky);
    EXPECT_EQ(fWindow->session().filter().ContainSome.Strings(), (QStringList{"Sea", "Sky"}));
    EXPECT_TRUE(fWindow->session().filter().ContainNone.IsEmpty());
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: %1").arg(seaOrSky.size()));
    expectNumberedInShownOrder();

    // "Clear Filter" shows every photo but keeps the criteria; "Refresh Filter" applies them again.
    commands().aClearFilter->trigger();
    EXPECT_EQ(files().CountFiltered(), PhotoCount);
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: %1").arg(PhotoCount));
    EXPECT_EQ(fWindow->session().filter().ContainSome.Count(), 2);
    expectNumberedInShownOrder();
    commands().aRefreshFilter->trigger();
    EXPECT_EQ(shown(), seaOrSky);

    // Nothing selected in the keyword list: the shown photos stay.
    selectKeywords({});
    commands().aFilterBySelectedKeywords->trigger();
    EXPECT_EQ(shown(), seaOrSky);
    EXPECT_EQ(fWindow->session().filter().ContainSome.Count(), 2);
}

TEST_F(FilterCommandsTest, RefreshShowsPhotosWhoseKeywordsChangedAnew)
{
    selectKeywords({"Sky"});
    commands().aFilterBySelectedKeywords->trigger();
    EXPECT_EQ(files().CountFiltered(), PhotoCount / 4);
    photo(1)->KeywordList.Add(QStringLiteral("sky"));
    photo(4)->KeywordList.DeleteString(QStringLiteral("Sky"));
    EXPECT_EQ(files().CountFiltered(), PhotoCount / 4); // nothing moves until the refresh
    commands().aRefreshFilter->trigger();
    EXPECT_EQ(shown().first(), 1);
    EXPECT_FALSE(shown().contains(4));
    EXPECT_TRUE(grid()->hasFocus() || !fWindow->isActiveWindow());
}

TEST_F(FilterCommandsTest, FilterOnlySelectedThenRefreshReturnsToTheFilter)
{
    selectPhotos({});
    commands().aFilterBySelected->trigger();
    EXPECT_EQ(files().CountFiltered(), PhotoCount); // nothing selected: nothing changes

    selectPhotos({5, 17, 42});
    commands().aFilterBySelected->trigger();
    EXPECT_EQ(shown(), (QList<int>{5, 17, 42}));
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: 3"));
    expectNumberedInShownOrder();

    // A selected photo that is hidden does not count: only selected and shown ones do.
    selectKeywords({"Sea"});
    commands().aFilterBySelectedKeywords->trigger();
    selectPhotos({5});
    commands().aFilterBySelected->trigger();
    EXPECT_EQ(files().CountFiltered(), PhotoCount / 3);
    commands().aRefreshFilter->trigger();
    EXPECT_EQ(shown(), photosWith([](int i) { return i % 3 == 0; }));
}

TEST_F(FilterCommandsTest, TheGridScrollsToTheFirstSelectedPhotoOrToTheTop)
{
    ASSERT_GT(grid()->colCount(), 1) << "cell width " << grid()->colWidth() << ", grid width " << grid()->width();
    ASSERT_GT(grid()->verticalScrollBar()->maximum(), 0) << "the window must show only part of the photos";
    // Photo 48 carries Sea and Sky; photo 57 only Sea. Both selected: the first shown one counts.
    selectPhotos({57, 48});
    selectKeywords({"Sky"});
    commands().aFilterBySelectedKeywords->trigger();
    int index = int(files().FilteredList().indexOf(photo(48)));
    EXPECT_EQ(grid()->topRow(), expectedTopRow(index));

    commands().aClearFilter->trigger();
    index = int(files().FilteredList().indexOf(photo(48)));
    EXPECT_EQ(index, 47);
    EXPECT_EQ(grid()->topRow(), expectedTopRow(index));
    EXPECT_GT(grid()->topRow(), 0);

    // A filter that hides the first selected photo scrolls to the top.
    selectPhotos({57});
    grid()->setTopRow(3);
    selectKeywords({"Sky"});
    commands().aFilterBySelectedKeywords->trigger();
    EXPECT_EQ(grid()->topRow(), 0);

    // No photo selected: the focus cell's photo is remembered.
    commands().aClearFilter->trigger();
    files().ClearSelection();
    grid()->setTopRow(0);
    EXPECT_TRUE(grid()->FileInfoAtCell(grid()->col(), grid()->row()) != nullptr);
    fWindow->filterCommands().RememberFirstSelected();
    EXPECT_EQ(fWindow->filterCommands().firstSelected(), grid()->FileInfoAtCell(grid()->col(), grid()->row()));
}

TEST_F(FilterCommandsTest, FilterFilesButtonOpensTheDialogAndAppliesItOnOk)
{
    const test::ModalScript<TfmFilterFiles> script([](TfmFilterFiles &dialog) {
        dialog.ListBoxContainAll->addItem(QStringLiteral("Sea"));
        dialog.ListBoxContainNone->addItem(QStringLiteral("Odd"));
        dialog.accept();
    });
    QList<QPushButton *> buttons = fWindow->findChildren<QPushButton *>();
    QPushButton *filter = nullptr;
    for (QPushButton *b : buttons) {
        if (b->text() == QStringLiteral("Filter")) {
            filter = b;
        }
    }
    ASSERT_NE(filter, nullptr);
    filter->click();
    EXPECT_EQ(shown(), photosWith([](int i) { return i % 3 == 0 && i % 2 == 0; }));
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: %1").arg(PhotoCount / 6));

    // Cancelled: nothing changes.
    const test::ModalScript<TfmFilterFiles> cancelling([](TfmFilterFiles &dialog) {
        dialog.ClearFilters();
        dialog.reject();
    });
    commands().aFilterFiles->trigger();
    EXPECT_EQ(files().CountFiltered(), PhotoCount / 6);
    EXPECT_EQ(fWindow->session().filter().ContainAll.Strings(), (QStringList{"Sea"}));
}

TEST_F(FilterCommandsTest, CascadeFilterAppliesThePickedChain)
{
    const test::ModalScript<TfmCascadeFilter> script([](TfmCascadeFilter &dialog) {
        dialog.pick(0, 1); // Sea
        QListWidget *next = dialog.cascade(1).LB;
        for (int i = 0; i < next->count(); ++i) {
            if (next->item(i)->text() == QStringLiteral("Sky")) {
                dialog.pick(1, i);
            }
        }
        dialog.accept();
    });
    commands().aCascadeFilter->trigger();
    EXPECT_EQ(fWindow->session().filter().ContainCascade, (QStringList{"Sea", "Sky"}));
    EXPECT_EQ(shown(), photosWith([](int i) { return i % 12 == 0; }));
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: 5"));

    // The statistics window's way in: a replaced filter applied and shown.
    fWindow->session().filter().ClearFilter();
    fWindow->session().filter().ContainAll.Add(QStringLiteral("Odd"));
    fWindow->session().applyFilter();
    EXPECT_EQ(files().CountFiltered(), PhotoCount / 2);
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: 30"));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// Opens the Filter menu with its mnemonic and runs the command by arrow keys and Enter.
void RunFromFilterMenu(TfmMain &window, QAction *command)
{
    // A closed dialog leaves the activation to the window system; without one, ask for it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    ASSERT_EQ(menu->objectName(), QStringLiteral("MenuFilter"));
    ASSERT_TRUE(menu->actions().contains(command));
    for (int i = 0; i < 10 && menu->activeAction() != command; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_EQ(menu->activeAction(), command);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
}

TEST_F(FilterCommandsTest, EveryFilterCommandIsReachableFromTheKeyboard)
{
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    grid()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->hasFocus(); }));

    selectPhotos({3, 6});
    RunFromFilterMenu(*fWindow, commands().aFilterBySelected);
    EXPECT_EQ(shown(), (QList<int>{3, 6}));

    RunFromFilterMenu(*fWindow, commands().aClearFilter);
    EXPECT_EQ(files().CountFiltered(), PhotoCount);

    fWindow->session().filter().ContainAll.Add(QStringLiteral("Sky"));
    RunFromFilterMenu(*fWindow, commands().aRefreshFilter);
    EXPECT_EQ(shown(), photosWith([](int i) { return i % 4 == 0; }));

    {
        const test::ModalScript<TfmFilterFiles> filterDialog([](TfmFilterFiles &dialog) { dialog.reject(); });
        RunFromFilterMenu(*fWindow, commands().aFilterFiles);
    }
    {
        const test::ModalScript<TfmCascadeFilter> cascadeDialog([](TfmCascadeFilter &dialog) { dialog.reject(); });
        RunFromFilterMenu(*fWindow, commands().aCascadeFilter);
    }
    // Every menu title has a mnemonic.
    for (QAction *menu : fWindow->menuBar()->actions()) {
        EXPECT_TRUE(menu->text().contains(QLatin1Char('&'))) << menu->text().toStdString();
    }
}

TEST_F(FilterCommandsTest, TheMenuKeyOpensThePopupOverTheFocusedPhoto)
{
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    grid()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->hasFocus(); }));
    QTest::keyClick(grid(), Qt::Key_Right);
    ASSERT_EQ(grid()->col(), 1);
    TFileInfo *focused = grid()->FileInfoAtCell(grid()->col(), grid()->row());
    ASSERT_NE(focused, nullptr);
    const QPoint cellCentre = grid()->viewport()->mapToGlobal(grid()->cellRect(grid()->col(), grid()->row()).center());

    const test::ModalScript<QMenu> popup([&](QMenu &menu) {
        // At the cell's centre, moved left only as far as the screen's edge asks.
        EXPECT_EQ(menu.y(), cellCentre.y());
        const int screenRight = menu.screen()->geometry().right() + 1;
        EXPECT_EQ(menu.x(), std::min(cellCentre.x(), screenRight - menu.width()));
        EXPECT_TRUE(commands().aOpenInDefaultJPGEditor->isEnabled());
        EXPECT_TRUE(commands().aShowFileInFolder->isEnabled());
        EXPECT_TRUE(commands().aDeleteKeyWord->isEnabled());
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    // The menu key: the key event, then the context menu request a window system makes of it
    // (the test platform has no keyboard of its own to do that).
    QTest::keyClick(grid(), Qt::Key_Menu);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, grid()->rect().center(),
                              grid()->mapToGlobal(grid()->rect().center()));
    QApplication::sendEvent(grid(), &request);
    ASSERT_TRUE(popup.ran());
    EXPECT_EQ(files().SelectedCount(), 1);
    EXPECT_TRUE(focused->Selected);
}

// Pixels of the grid's viewport, as drawn on screen.
int TextPixels(TThumbGrid *grid)
{
    const QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = grid->palette().color(QPalette::Base);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += QColor(image.pixel(x, y)) != base ? 1 : 0;
        }
    }
    return count;
}

TEST_F(FilterCommandsTest, AHidingFilterShowsInTheStatusBarAndAnEmptyResultInTheGrid)
{
    QLabel *filtered = fWindow->statusPanel(2);
    EXPECT_FALSE(filtered->isVisible());
    fWindow->session().filter().ContainAll.Add(QStringLiteral("Sky"));
    RunFromFilterMenu(*fWindow, commands().aRefreshFilter);
    EXPECT_TRUE(filtered->isVisible());
    EXPECT_EQ(filtered->text(), QStringLiteral("Filtered: 15 of 60"));
    // The designed panels stay as they are.
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: 15"));
    EXPECT_TRUE(grid()->emptyText().isEmpty() || files().CountFiltered() > 0);

    fWindow->session().filter().ContainNone.Add(QStringLiteral("Sky"));
    RunFromFilterMenu(*fWindow, commands().aRefreshFilter);
    ASSERT_EQ(files().CountFiltered(), 0);
    EXPECT_EQ(filtered->text(), QStringLiteral("Filtered: 0 of 60"));
    EXPECT_EQ(grid()->emptyText(), QStringLiteral("No photo matches the filter."));
    EXPECT_GT(TextPixels(grid()), 50);

    RunFromFilterMenu(*fWindow, commands().aClearFilter);
    EXPECT_FALSE(filtered->isVisible());
    EXPECT_EQ(filesPanel(), QStringLiteral("Files: 60"));
}

} // namespace
} // namespace orvane
