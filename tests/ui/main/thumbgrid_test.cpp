// The thumbnail grid: column rule, selection rule, keys, wheel, popup selection, drops and cell colours.
#include "core/model/fileset.h"
#include "core/settings/settings.h"
#include "support/testfolders.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/textdragobject.h"
#include "ui/widgets/themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace orvane {
namespace {

// Seven photos in a grid three columns wide: rows of 3, 3 and 1, the last two cells empty.
class ThumbGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Settings() is touched before the grid uses it, and TearDown pairs it with FreeSettings,
        // so each test starts from freshly made settings.
        Settings();
        // The keyword drag state is shared through KeywordDragState(), so it is cleared here and
        // again in TearDown to keep a drag from one test out of the next.
        ResetKeywordDragState();
        // Photos go into the file set before the grid is given it; setPhotoCount also asks the
        // grid to recompute its size.
        setPhotoCount(7);
        fGrid.setFileSet(&fFileSet);
        fGrid.show();
        // Three pitches plus 10 pixels fit three columns with slack, and three pitches of height
        // show three rows, so seven photos give rows of 3, 3 and 1.
        setViewportSize(3 * pitchX() + 10, 3 * pitchY());
    }

    void TearDown() override
    {
        ResetKeywordDragState();
        FreeSettings();
    }

    // A pitch is one cell step: the cell size from the settings plus one grid line; the cases
    // below derive their widths from it.
    int pitchX() const { return Settings().GridColWidth() + TThumbGrid::GridLineWidth; }
    int pitchY() const { return Settings().GridRowHeight() + TThumbGrid::GridLineWidth; }

    // Only paths are added, and no files are written. ArrangeFilter builds the filtered list that
    // CountFiltered and FilesFiltered read, and UpdateGridSize recomputes the columns and rows
    // from it.
    void setPhotoCount(int n)
    {
        fFileSet.Clear();
        for (int i = 0; i < n; ++i) {
            fFileSet.Add(fDir.path() + QStringLiteral("/photo%1.jpg").arg(i));
        }
        fFileSet.ArrangeFilter();
        fGrid.UpdateGridSize();
    }

    // Scroll bars come and go through queued calls, so the size settles over a few rounds.
    void setViewportSize(int width, int height)
    {
        for (int round = 0; round < 3; ++round) {
            // Each round adds the gap between the wanted and the actual viewport size to the
            // widget size. This makes up for room that scroll bars take or give back once the
            // queued calls run.
            fGrid.resize(fGrid.size() + (QSize(width, height) - fGrid.viewport()->size()));
            QCoreApplication::processEvents();
        }
        fGrid.UpdateGridSize();
    }

    // Cell rectangles are taken in viewport coordinates, which is where the mouse, drag and
    // context-menu events are sent.
    QPoint centreOf(int col, int row) const { return fGrid.cellRect(col, row).center(); }

    void click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(fGrid.viewport(), Qt::LeftButton, modifiers, centreOf(col, row));
    }

    // Indexes are positions in the filtered list, so a photo hidden by the filter never shows up
    // here.
    std::vector<int> selected() const
    {
        std::vector<int> result;
        for (int i = 0; i < fFileSet.CountFiltered(); ++i) {
            if (fFileSet.FilesFiltered(i)->Selected) {
                result.push_back(i);
            }
        }
        return result;
    }

    // Sets the Selected flags directly, bypassing the grid, so IndexLastSelected and
    // IndexShiftStart keep whatever values earlier clicks left.
    void select(const std::vector<int> &indexes)
    {
        fFileSet.ClearSelection();
        for (int i : indexes) {
            fFileSet.FilesFiltered(i)->Selected = true;
        }
    }

    QImage render()
    {
        QImage image(fGrid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        fGrid.paintCells(painter, image.rect());
        return image;
    }

    // A spot inside the cell but outside the thumbnail, text and label: the gap margin at its top left.
    QColor backgroundAt(const QImage &image, int col, int row)
    {
        const QRect cell = fGrid.cellRect(col, row);
        // One pixel in from the cell's top-left corner lies in the gap margin, so it shows only
        // the cell's background colour.
        return image.pixelColor(cell.left() + 1, cell.top() + 1);
    }

    test::TestFolders fDir;
    TFileSet fFileSet;
    TThumbGrid fGrid;
};

TEST_F(ThumbGridTest, ColumnsFollowTheWidthAndRowsTheShownCount)
{
    struct Case
    {
        int photos;
        int width;
        int cols;
        int rows;
    };
    const int px = pitchX();
    // Worked cases: 7 photos at 3px+10 give 3 columns and ceil(7/3)=3 rows; 6 photos at exactly
    // 3px give 3 columns and 2 rows; 3px-1 leaves room for 2 columns, so 4 rows; half a pitch
    // still gives 1 column; 0 photos still give 1 by 1; a single photo keeps 3 columns, since the
    // width and not the count decides the columns.
    const std::vector<Case> cases = {
        {7, 3 * px + 10, 3, 3}, {6, 3 * px, 3, 2}, {7, 3 * px - 1, 2, 4},
        {7, px / 2, 1, 7},      {0, 3 * px, 1, 1}, {1, 3 * px, 3, 1},
    };
    for (const Case &c : cases) {
        // The width is set before the photo count so that UpdateGridSize inside setPhotoCount sees
        // the new viewport.
        setViewportSize(c.width, 3 * pitchY());
        setPhotoCount(c.photos);
        EXPECT_EQ(fGrid.colCount(), c.cols) << c.photos << " photos, width " << c.width;
        EXPECT_EQ(fGrid.rowCount(), c.rows) << c.photos << " photos, width " << c.width;
    }
    // colWidth and rowHeight report the cell size from the settings, without the grid line that
    // pitchX and pitchY add.
    EXPECT_EQ(fGrid.colWidth(), Settings().GridColWidth());
    EXPECT_EQ(fGrid.rowHeight(), Settings().GridRowHeight());
}

TEST_F(ThumbGridTest, FileInfoAtCellMapsRowByRowAndLeavesTheTailEmpty)
{
    // Cells map row by row: index = row * 3 + col, so (2,1) is 5 and (0,2) is 6. (1,2) would be 7,
    // past the last photo. Columns outside 0..2 give null.
    EXPECT_EQ(fGrid.FileInfoAtCell(0, 0), fFileSet.FilesFiltered(0));
    EXPECT_EQ(fGrid.FileInfoAtCell(2, 1), fFileSet.FilesFiltered(5));
    EXPECT_EQ(fGrid.FileInfoAtCell(0, 2), fFileSet.FilesFiltered(6));
    EXPECT_EQ(fGrid.FileInfoAtCell(1, 2), nullptr);
    EXPECT_EQ(fGrid.FileInfoAtCell(-1, 0), nullptr);
    EXPECT_EQ(fGrid.FileInfoAtCell(3, 0), nullptr);
}

TEST_F(ThumbGridTest, PlainCtrlAndShiftClicks)
{
    // (1,0) is index 1. The Shift-click on (1,1), index 4, selects the range 1..4 and keeps 1 as
    // IndexShiftStart. The next Shift-click on (0,0) reuses that anchor and gives 0..1.
    click(1, 0);
    EXPECT_EQ(selected(), std::vector<int>({1}));
    EXPECT_EQ(fGrid.IndexLastSelected, 1);

    click(1, 1, Qt::ShiftModifier); // range from the last plain click
    EXPECT_EQ(selected(), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(fGrid.IndexShiftStart, 1);

    click(0, 0, Qt::ShiftModifier); // same anchor, other direction
    EXPECT_EQ(selected(), std::vector<int>({0, 1}));

    click(2, 1, Qt::ControlModifier); // Ctrl toggles one photo and keeps the rest
    EXPECT_EQ(selected(), std::vector<int>({0, 1, 5}));
    click(0, 0, Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<int>({1, 5}));
    EXPECT_EQ(fGrid.IndexLastSelected, 0);
    // A Ctrl-click clears the Shift anchor to -1 and records its own index as IndexLastSelected.
    // The next Shift-click on (0,2), index 6, therefore runs from 0 and selects 0..6.
    EXPECT_EQ(fGrid.IndexShiftStart, -1);

    click(0, 2, Qt::ShiftModifier); // the Ctrl-click is the new anchor
    EXPECT_EQ(selected(), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));

    click(2, 0); // a plain click selects one photo, hidden ones included
    EXPECT_EQ(selected(), std::vector<int>({2}));
}

TEST_F(ThumbGridTest, ShiftClickWithoutEarlierClickAnchorsOnItself)
{
    // With no earlier click, (1,1) is index 4 and anchors itself. The Shift-click on (0,2), index
    // 6, then selects 4..6.
    click(1, 1, Qt::ShiftModifier);
    EXPECT_EQ(selected(), std::vector<int>({4}));
    EXPECT_EQ(fGrid.IndexShiftStart, 4);
    click(0, 2, Qt::ShiftModifier);
    EXPECT_EQ(selected(), std::vector<int>({4, 5, 6}));
}

TEST_F(ThumbGridTest, EmptyCellsRefuseTheFocusExceptTheBottomRightOne)
{
    click(0, 0);
    // (1,2) would be index 7, an empty cell, so neither the selection nor the focus cell moves.
    click(1, 2); // empty, not bottom-right: nothing happens
    EXPECT_EQ(selected(), std::vector<int>({0}));
    EXPECT_EQ(fGrid.col(), 0);
    EXPECT_EQ(fGrid.row(), 0);

    // (2,2) would be index 8, the bottom-right cell. It passes the focus to the last photo, index
    // 6 at column 0 of row 2.
    click(2, 2); // bottom-right: the focus goes to the last photo
    EXPECT_EQ(selected(), std::vector<int>({6}));
    EXPECT_EQ(fGrid.col(), 0);
    EXPECT_EQ(fGrid.row(), 2);
}

TEST_F(ThumbGridTest, NavigationKeysRunTheSelectionRule)
{
    // Gives the keyboard focus to the grid before the key events are sent.
    fGrid.setFocus();
    click(0, 0);
    QTest::keyClick(&fGrid, Qt::Key_Right);
    EXPECT_EQ(selected(), std::vector<int>({1}));
    // Right moves the focus from index 0 to 1. Shift+Down goes to (1,1), index 4, and extends the
    // selection from anchor 1 to give 1..4.
    QTest::keyClick(&fGrid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), std::vector<int>({1, 2, 3, 4}));
    QTest::keyClick(&fGrid, Qt::Key_Down); // row 2 has nothing in column 1: refused
    EXPECT_EQ(fGrid.row(), 1);
    QTest::keyClick(&fGrid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<int>({6}));
    EXPECT_EQ(fGrid.row(), 2);
    QTest::keyClick(&fGrid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<int>({0}));
    QTest::keyClick(&fGrid, Qt::Key_Right, Qt::ControlModifier); // Ctrl without the mouse: plain move
    EXPECT_EQ(selected(), std::vector<int>({1}));
}

TEST_F(ThumbGridTest, DelEnterAndTypedCharactersBecomeSignals)
{
    QSignalSpy del(&fGrid, &TThumbGrid::deleteKeywordsRequested);
    QSignalSpy view(&fGrid, &TThumbGrid::viewRequested);
    QSignalSpy editor(&fGrid, &TThumbGrid::openInEditorRequested);
    QSignalSpy typed(&fGrid, &TThumbGrid::filterTextTyped);
    click(1, 1);

    // Delete, Return and Alt+Return become signals. The view and editor requests carry index 4,
    // the photo clicked at (1,1).
    QTest::keyClick(&fGrid, Qt::Key_Delete);
    EXPECT_EQ(del.count(), 1);
    QTest::keyClick(&fGrid, Qt::Key_Return);
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.at(0).at(0).toInt(), 4);
    QTest::keyClick(&fGrid, Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(editor.count(), 1);
    EXPECT_EQ(editor.at(0).at(0).value<TFileInfo *>(), fFileSet.FilesFiltered(4));

    QTest::keyClicks(&fGrid, QStringLiteral("b"));
    QTest::keyClick(&fGrid, Qt::Key_7);
    // Key code 0 with text "ä" stands for a typed letter outside Qt's key enum, and it is still
    // passed on as filter text.
    QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ä"));
    QApplication::sendEvent(&fGrid, &umlaut);
    QKeyEvent punctuation(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    QApplication::sendEvent(&fGrid, &punctuation);
    QTest::keyClick(&fGrid, Qt::Key_B, Qt::ControlModifier);
    // "b", "7" and "ä" are passed on. The minus sign and Ctrl+B are not, and none of the keys
    // changes the selection.
    ASSERT_EQ(typed.count(), 3);
    EXPECT_EQ(typed.at(0).at(0).toString(), QStringLiteral("b"));
    EXPECT_EQ(typed.at(1).at(0).toString(), QStringLiteral("7"));
    EXPECT_EQ(typed.at(2).at(0).toString(), QStringLiteral("ä"));
    EXPECT_EQ(selected(), std::vector<int>({4}));
}

TEST_F(ThumbGridTest, DoubleClickActsOnTheFocusCellNotThePointer)
{
    QSignalSpy view(&fGrid, &TThumbGrid::viewRequested);
    QSignalSpy editor(&fGrid, &TThumbGrid::openInEditorRequested);
    click(2, 0);
    // The pointer is over the empty cell (1,2), but the view request still carries index 2, the
    // focus cell from the click at (2,0).
    QTest::mouseDClick(fGrid.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1, 2)); // an empty cell
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.at(0).at(0).toInt(), 2);
    // With Alt held, the double click asks for the editor instead, and no second view request
    // follows.
    QTest::mouseDClick(fGrid.viewport(), Qt::LeftButton, Qt::AltModifier, centreOf(2, 0));
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(view.count(), 1);
}

TEST_F(ThumbGridTest, FocusPhotoSelectsAloneAndScrollsIntoView)
{
    // With 30 photos in 3 columns there are 10 rows. Photo 25 is 8 * 3 + 1, so it sits at row 8,
    // column 1. With three rows visible, the top row must land between 6 and 8.
    setPhotoCount(30); // 10 rows, 3 visible
    select({0, 1});
    fGrid.focusPhoto(25);
    EXPECT_EQ(selected(), std::vector<int>({25}));
    EXPECT_EQ(fGrid.row(), 8);
    EXPECT_EQ(fGrid.col(), 1);
    EXPECT_LE(fGrid.topRow(), 8);
    EXPECT_GT(fGrid.topRow() + 3, 8);
}

TEST_F(ThumbGridTest, WheelScrollsOneRowPerNotchAndKeepsTheSelection)
{
    setPhotoCount(30);
    click(0, 0);
    const auto wheel = [this](int delta) {
        // The angle delta carries the wheel movement and the pixel delta is left empty; 120 is one
        // notch, and a negative delta scrolls down.
        QWheelEvent event(QPointF(10, 10), fGrid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fGrid.viewport(), &event);
    };
    // One notch down gives top row 1. Two notches at once, -240, add 2 and give 3.
    wheel(-120);
    EXPECT_EQ(fGrid.topRow(), 1);
    wheel(-240);
    EXPECT_EQ(fGrid.topRow(), 3);
    wheel(60); // half a notch waits for the other half
    EXPECT_EQ(fGrid.topRow(), 3);
    // The two halves add up to +120, one notch up, so the top row goes from 3 to 2. The selection
    // and the focus row stay where they were.
    wheel(60);
    EXPECT_EQ(fGrid.topRow(), 2);
    EXPECT_EQ(selected(), std::vector<int>({0}));
    EXPECT_EQ(fGrid.row(), 0);
}

TEST_F(ThumbGridTest, PopupMenuSelectsTheClickedPhotoOnlyWithoutAMultipleSelection)
{
    QSignalSpy menu(&fGrid, &TThumbGrid::contextMenuRequested);
    const auto rightClick = [this](int col, int row) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(col, row),
                                fGrid.viewport()->mapToGlobal(centreOf(col, row)));
        QApplication::sendEvent(fGrid.viewport(), &event);
    };
    select({0});
    // With only one photo selected, a right-click on (2,1), index 5, reselects that photo alone.
    // The signal carries photo 5 and false.
    rightClick(2, 1);
    EXPECT_EQ(selected(), std::vector<int>({5}));
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<TFileInfo *>(), fFileSet.FilesFiltered(5));
    EXPECT_FALSE(menu.at(0).at(1).toBool());

    select({0, 1});
    // With two photos selected, the selection is kept. The signal still names the clicked photo,
    // now with true as its second argument.
    rightClick(2, 1);
    EXPECT_EQ(selected(), std::vector<int>({0, 1}));
    EXPECT_EQ(menu.at(1).at(0).value<TFileInfo *>(), fFileSet.FilesFiltered(5));
    EXPECT_TRUE(menu.at(1).at(1).toBool());

    rightClick(1, 2); // no photo there
    EXPECT_EQ(menu.at(2).at(0).value<TFileInfo *>(), nullptr);
}

TEST_F(ThumbGridTest, SelectAllSelectsOnlyShownPhotos)
{
    // Taking photo 6 out of the filter and rearranging leaves six shown photos. The hidden one is
    // read back through FilesAll, the full list.
    fFileSet.FilesFiltered(6)->InFilter = false;
    fFileSet.ArrangeFilter();
    fGrid.UpdateGridSize();
    fGrid.selectAllPhotos();
    EXPECT_EQ(fFileSet.SelectedCount(), 6);
    EXPECT_FALSE(fFileSet.FilesAll(6)->Selected);
}

// Sends a drag-enter/move and a drop of keywords at the centre of a cell.
class ThumbGridDropTest : public ThumbGridTest
{
protected:
    void dragTo(int col, int row)
    {
        // The payload is refilled on each drag and reused for the drop that follows.
        fPayload.setKeywords({QStringLiteral("Beach"), QStringLiteral("Sun")});
        // Marks a keyword drag as active in the shared state, then sends an enter and one move so
        // the grid records the cell under the pointer.
        KeywordDragState().KeywordDragActive = true;
        QDragEnterEvent enter(centreOf(col, row), Qt::CopyAction, &fPayload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fGrid.viewport(), &enter);
        QDragMoveEvent move(centreOf(col, row), Qt::CopyAction, &fPayload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fGrid.viewport(), &move);
    }

    void dropAt(int col, int row)
    {
        QDropEvent drop(centreOf(col, row), Qt::CopyAction, &fPayload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fGrid.viewport(), &drop);
        // Each drop ends the drag, so the shared state is cleared here, just as a real drop would
        // end it.
        ResetKeywordDragState();
    }

    TTextDragObject fPayload{nullptr};
};

TEST_F(ThumbGridDropTest, OneSelectedPhotoMovesToTheDropTarget)
{
    QSignalSpy dropped(&fGrid, &TThumbGrid::keywordsDropped);
    select({0});
    // (1,1) is index 4, and the shared state records it as the drop target by column and row.
    dragTo(1, 1);
    EXPECT_TRUE(KeywordDragState().DragOverGrid);
    EXPECT_EQ(KeywordDragState().DragOverCol, 1);
    EXPECT_EQ(KeywordDragState().DragOverRow, 1);
    dropAt(1, 1);
    // With one photo selected, the drop moves the selection to the target photo. The signal
    // carries the payload's keywords in their order.
    EXPECT_EQ(selected(), std::vector<int>({4}));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList({QStringLiteral("Beach"), QStringLiteral("Sun")}));
}

TEST_F(ThumbGridDropTest, DropOnAnEmptyCellOrWithSeveralSelectedKeepsTheSelection)
{
    select({0});
    // (1,2) holds no photo, so a drop there leaves the single selection as it was.
    dragTo(1, 2);
    dropAt(1, 2);
    EXPECT_EQ(selected(), std::vector<int>({0}));
    select({0, 2, 3});
    dragTo(1, 1);
    dropAt(1, 1);
    EXPECT_EQ(selected(), std::vector<int>({0, 2, 3}));
}

TEST_F(ThumbGridDropTest, ADragHeldAtAnEdgeScrollsTheGrid)
{
    // topRow() == 0 is asserted first, so any scrolling seen later comes only from the drag.
    setPhotoCount(30); // ten rows of three, three of them visible
    ASSERT_EQ(fGrid.topRow(), 0);
    dragTo(1, 1);
    const int x = centreOf(1, 1).x();
    auto holdAt = [&](int y) {
        QDragMoveEvent move(QPoint(x, y), Qt::CopyAction, &fPayload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fGrid.viewport(), &move);
    };

    // Held (no further movement) at the bottom edge: row after row comes into view, and the drop
    // target follows the pointer's cell.
    holdAt(fGrid.viewport()->height() - 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fGrid.topRow() >= 3; }, 5000));
    // The pointer stays over the last of the three visible rows, so the target row is topRow + 2.
    EXPECT_EQ(KeywordDragState().DragOverRow, fGrid.topRow() + 2);

    // In the middle it stops.
    holdAt(fGrid.viewport()->height() / 2);
    // Once the pointer is in the middle, 600 ms must pass with no further scrolling.
    const int rested = fGrid.topRow();
    QTest::qWait(600);
    EXPECT_EQ(fGrid.topRow(), rested);

    // At the top it goes back up to the first row, and stops there.
    holdAt(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fGrid.topRow() == 0; }, 5000));

    // A drop ends the scrolling even with the pointer at the edge.
    holdAt(fGrid.viewport()->height() - 3);
    dropAt(1, 1);
    // After the drop, the top row must stay put even though the last move was at the edge.
    const int dropped = fGrid.topRow();
    QTest::qWait(600);
    EXPECT_EQ(fGrid.topRow(), dropped);
}

TEST_F(ThumbGridDropTest, ForeignPayloadsAreRefused)
{
    // A plain text payload is not a keyword drag object, so the grid refuses the enter event and
    // never marks itself as the drop target.
    QMimeData text;
    text.setText(QStringLiteral("Beach"));
    QDragEnterEvent enter(centreOf(0, 0), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fGrid.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(KeywordDragState().DragOverGrid);
}

TEST_F(ThumbGridDropTest, CellColoursShowSelectionAndDropTargets)
{
    const QColor normal = ColorToQColor(Settings().COLOR());
    const QColor highlight = fGrid.palette().color(QPalette::Highlight);
    // 0,128,0 is the drop-target colour the test expects; normal is the settings' cell colour and
    // highlight the palette's.
    const QColor green(0, 128, 0);
    select({1});
    QImage image = render();
    EXPECT_EQ(backgroundAt(image, 0, 0), normal);
    EXPECT_EQ(backgroundAt(image, 1, 0), highlight);
    EXPECT_EQ(backgroundAt(image, 1, 2), fGrid.palette().color(QPalette::Base)); // empty cell

    // With one photo selected, only the pointer's cell (2,0) turns green, and the selected cell
    // (1,0) drops its highlight to the normal colour.
    dragTo(2, 0); // one selected: only the cell under the pointer is green, the selection is not shown
    image = render();
    EXPECT_EQ(backgroundAt(image, 2, 0), green);
    EXPECT_EQ(backgroundAt(image, 1, 0), normal);
    ResetKeywordDragState();

    select({1, 3});
    // With photos 1 and 3 selected, cells (1,0) and (0,1) turn green, and the pointer's cell (2,0)
    // stays normal.
    dragTo(2, 0); // several selected: all of them are green, wherever the pointer is
    image = render();
    EXPECT_EQ(backgroundAt(image, 1, 0), green);
    EXPECT_EQ(backgroundAt(image, 0, 1), green);
    EXPECT_EQ(backgroundAt(image, 2, 0), normal);
    QDragLeaveEvent leave;
    QApplication::sendEvent(fGrid.viewport(), &leave);
    // After the drag leaves, the selection is drawn in the highlight colour again.
    image = render();
    EXPECT_EQ(backgroundAt(image, 1, 0), highlight);
}

TEST_F(ThumbGridTest, ThumbnailIsCentredInItsBoxAndTurnedWhenRotationIsOn)
{
    // A 60 by 20 red bitmap, with the photo's rotation set to 90 degrees.
    QImage picture(60, 20, QImage::Format_RGB888);
    picture.fill(Qt::red);
    const QString bmp = fDir.path() + QStringLiteral("/thumb.bmp");
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    TFileInfo *photo = fFileSet.FilesFiltered(0);
    photo->BmpThumbFullName = bmp;
    photo->RotateAngle = rotAngle90;
    // InitCellData fills BmpRect for this cell's layout, and its centre is the point probed below.
    Settings().InitCellData(fGrid.cellRect(0, 0));
    const QPoint centre = Settings().BmpRect.center();

    for (const bool rotate : {false, true}) {
        Settings().setRotateImage(rotate);
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(centre), QColor(Qt::red));
        // 60 x 20 as it is, 20 x 60 when turned
        EXPECT_EQ(image.pixelColor(centre + QPoint(25, 0)) == QColor(Qt::red), !rotate) << rotate;
        EXPECT_EQ(image.pixelColor(centre + QPoint(0, 25)) == QColor(Qt::red), rotate) << rotate;
    }
}

TEST_F(ThumbGridTest, ARebuiltThumbnailIsReadAgain)
{
    const QString bmp = fDir.path() + QStringLiteral("/thumb.bmp");
    QImage picture(200, 150, QImage::Format_RGB888);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    fFileSet.FilesFiltered(0)->BmpThumbFullName = bmp;
    Settings().InitCellData(fGrid.cellRect(0, 0));
    const QPoint centre = Settings().BmpRect.center();
    // The first render reads the red bitmap, so the second render must notice the file has
    // changed.
    EXPECT_EQ(render().pixelColor(centre), QColor(Qt::red));

    picture = QImage(200, 160, QImage::Format_RGB888); // another size, so the change shows even within a second
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    EXPECT_EQ(render().pixelColor(centre), QColor(Qt::blue));
    ASSERT_TRUE(QFile::remove(bmp));
    // Once the bitmap is gone, the thumbnail box shows the cell's background colour.
    EXPECT_EQ(render().pixelColor(centre), ColorToQColor(Settings().COLOR()));
}

// The program's start: the designed font set before the settings are first read.
class ThumbGridDesignFontTest : public ThumbGridTest
{
protected:
    void SetUp() override
    {
        // The application font is saved so that TearDown can restore it for the tests that follow.
        fFontBefore = QApplication::font();
        ApplyDesignFont();
        // Any settings left over are freed, so the base SetUp reads them afresh under the design
        // font, as the program does when it starts.
        FreeSettings();
        ThumbGridTest::SetUp();
    }

    void TearDown() override
    {
        ThumbGridTest::TearDown();
        QApplication::setFont(fFontBefore);
    }

    QFont fFontBefore;
};

TEST_F(ThumbGridDesignFontTest, NoKeywordsIsShownWholeInTheDefaultLayout)
{
    TFileInfo *photo = fFileSet.FilesFiltered(0);
    // KeywordsRead with no keywords makes the cell draw its no-keywords line in the second text
    // rectangle.
    photo->KeywordsRead = true;
    Settings().InitCellData(fGrid.cellRect(0, 0));
    const QRect text = Settings().TextRect[1];
    const QColor background = ColorToQColor(Settings().COLOR());
    const QImage image = render();
    // The line's ink: inside the text column, and not cut at its right edge.
    int left = image.width();
    int right = -1;
    // Scans rows one text height tall, from the text column's left edge to the cell's right edge.
    // Every pixel that differs from the background counts as ink.
    for (int y = text.top(); y < text.top() + Settings().TEXT_HEIGHT(); ++y) {
        for (int x = text.left(); x <= fGrid.cellRect(0, 0).right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0) << "nothing drawn";
    // The ink must end at least two pixels inside the text column, so the line shows whole and is
    // not clipped at the column's right edge.
    EXPECT_LT(right, text.right() - 1) << "text column " << text.left() << ".." << text.right();
    EXPECT_GE(left, text.left());
}

} // namespace
} // namespace orvane
