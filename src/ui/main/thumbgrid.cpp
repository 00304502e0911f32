// The thumbnail grid: one owner-drawn cell per shown photo, the selection rule, keys and keyword drops.
#include "ui/main/thumbgrid.h"

#include "core/model/fileset.h"
#include "core/platform/busystate.h"
#include "core/settings/settings.h"
#include "core/thumbs/rotatebitmap.h"
#include "core/thumbs/thumbsize.h"
#include "ui/widgets/textdragobject.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace orvane {

namespace {

// This is the background of the cells a keyword drop will land on.
const QColor DropTargetColor(0, 128, 0);

// How near the top or bottom edge a held drag scrolls the grid, and how fast (one row per step).
constexpr int DragScrollBand = 24;
// At 150 ms per row, a held drag scrolls about six to seven rows a second.
constexpr int DragScrollInterval = 150;

bool IsFilterCharacter(const QString &text)
{
    // Exactly one code point is required, so a letter outside the basic plane still counts, while
    // "ab" or "-" does not.
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 1) {
        return false;
    }
    return QChar::isLetter(codes.first()) || QChar::category(codes.first()) == QChar::Number_DecimalDigit;
}

} // namespace

TThumbGrid::TThumbGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Always there, so the column count never depends on whether the rows happen to overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintCells fills the exposed area first, so the viewport paints opaquely and Qt need not
    // clear it.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The vertical value is a row index, not pixels; one step is one row. The horizontal bar works
    // in pixels.
    verticalScrollBar()->setSingleStep(1);
    fDragScrollTimer = new QTimer(this);
    fDragScrollTimer->setInterval(DragScrollInterval);
    connect(fDragScrollTimer, &QTimer::timeout, this, &TThumbGrid::dragScrollStep);
}

void TThumbGrid::setFileSet(TFileSet *fileSet)
{
    // The grid goes back to one empty cell; the column count is recomputed only by UpdateGridSize.
    fFileSet = fileSet;
    resetGrid();
}

int TThumbGrid::topRow() const
{
    return verticalScrollBar()->value();
}

void TThumbGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

TFileInfo *TThumbGrid::FileInfoAtCell(int col, int row) const
{
    if (!fFileSet || col < 0 || row < 0 || col >= fColCount) {
        return nullptr;
    }
    // The index runs row by row through the filtered list, and is widened to avoid overflow. With
    // 10 photos in 4 columns, cell (1,2) is index 9, the last photo, and cell (2,2) gives nullptr.
    const qint64 index = qint64(row) * fColCount + col;
    if (index >= fFileSet->CountFiltered()) {
        return nullptr;
    }
    return fFileSet->FilesFiltered(int(index));
}

QRect TThumbGrid::cellRect(int col, int row) const
{
    const int x = col * (fColWidth + GridLineWidth) - horizontalScrollBar()->value();
    // The result is in viewport coordinates; rows above topRow get a negative y.
    const int y = (row - topRow()) * (fRowHeight + GridLineWidth);
    return QRect(x, y, fColWidth, fRowHeight);
}

QPoint TThumbGrid::cellAt(const QPoint &viewportPos) const
{
    if (viewportPos.x() < 0 || viewportPos.y() < 0) {
        return QPoint(-1, -1);
    }
    // A point on the gap after a cell belongs to that cell.
    const int col = (viewportPos.x() + horizontalScrollBar()->value()) / (fColWidth + GridLineWidth);
    const int row = topRow() + viewportPos.y() / (fRowHeight + GridLineWidth);
    // An empty cell of the last row still returns its coordinates; FileInfoAtCell then yields
    // nullptr.
    if (col >= fColCount || row >= fRowCount) {
        return QPoint(-1, -1);
    }
    return QPoint(col, row);
}

void TThumbGrid::UpdateGridSize()
{
    if (!fFileSet) {
        return;
    }
    TSettings &settings = Settings();
    viewport()->setFont(settings.TEXT_FONT().font);
    // This must be taken before fColCount changes. Example: focus at (1,2) in 4 columns is index
    // 9; with 5 columns it becomes (4,1).
    const int oldFocusIndex = fRow * fColCount + fCol;
    fColWidth = settings.GridColWidth();
    fRowHeight = settings.GridRowHeight();
    const int n = fFileSet->CountFiltered();
    if (n > 0) {
        fColCount = std::max(1, viewport()->width() / (fColWidth + GridLineWidth));
        // Rows round up. With 12 photos and 5 columns there are 2 full rows plus 1, so 3.
        fRowCount = n / fColCount + (n % fColCount > 0 ? 1 : 0);
    } else {
        // With no photos the grid keeps one empty cell, so the focus and the index arithmetic stay
        // valid.
        fColCount = 1;
        fRowCount = 1;
    }
    // The focus stays on the same photo when the columns change; past the end it rests on the last one.
    const int focusIndex = n > 0 ? std::clamp(oldFocusIndex, 0, n - 1) : 0;
    fCol = focusIndex % fColCount;
    fRow = focusIndex / fColCount;
    updateScrollBars();
    viewport()->update();
}

void TThumbGrid::resetGrid()
{
    fColCount = 1;
    fRowCount = 1;
    fCol = 0;
    fRow = 0;
    IndexShiftStart = -1;
    IndexLastSelected = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

int TThumbGrid::visibleRowCount() const
{
    // It is never below 1, so page steps and scrolling still move when the viewport is shorter
    // than a row.
    return std::max(1, viewport()->height() / (fRowHeight + GridLineWidth));
}

void TThumbGrid::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const int visible = visibleRowCount();
    // The top row may range up to rows minus visible rows. With 10 rows and 4 visible, the range
    // is 0 to 6.
    v->setRange(0, std::max(0, fRowCount - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    const int totalWidth = fColCount * (fColWidth + GridLineWidth);
    h->setRange(0, std::max(0, totalWidth - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(20);
}

void TThumbGrid::scrollToFocus()
{
    const int visible = visibleRowCount();
    // The view scrolls just enough to bring the focus cell on screen: to the top when it lies
    // above, to the bottom when below.
    if (fRow < topRow()) {
        setTopRow(fRow);
    } else if (fRow >= topRow() + visible) {
        setTopRow(fRow - visible + 1);
    }
    QScrollBar *h = horizontalScrollBar();
    const int left = fCol * (fColWidth + GridLineWidth);
    if (left < h->value()) {
        h->setValue(left);
    } else if (left + fColWidth > h->value() + viewport()->width()) {
        h->setValue(left + fColWidth - viewport()->width());
    }
}

bool TThumbGrid::moveFocusTo(int col, int row, Qt::KeyboardModifiers modifiers, bool leftButtonDown)
{
    TFileInfo *photo = FileInfoAtCell(col, row);
    if (!photo) {
        // A jump to the bottom-right cell, such as Ctrl+End with a short last row, falls back to
        // the last photo. Other empty cells refuse the move.
        if (fFileSet && col == fColCount - 1 && row == fRowCount - 1 && fFileSet->CountFiltered() > 0) {
            const int last = fFileSet->CountFiltered() - 1;
            return moveFocusTo(last % fColCount, last / fColCount, modifiers, leftButtonDown);
        }
        return false;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (!shift) {
        // Without Shift the range anchor is dropped, so the next Shift range starts from the last
        // plain or Ctrl selection.
        IndexShiftStart = -1;
    }
    const int k = row * fColCount + col;
    fCol = col;
    fRow = row;
    // Ctrl toggles only on a mouse press. From the keyboard Ctrl is ignored, and an arrow key
    // selects the single photo.
    if (ctrl && leftButtonDown) {
        fFileSet->SetSelected(photo, !photo->Selected);
        IndexLastSelected = k;
    } else if (shift) {
        // The anchor is the kept Shift start, else the last selected photo, else this cell.
        // Example: click photo 3, Shift+click 7 selects 3 to 7, and a further Shift+click on 1
        // selects 1 to 3.
        int anchor = k;
        if (IndexShiftStart >= 0) {
            anchor = IndexShiftStart;
        } else if (IndexLastSelected >= 0) {
            anchor = IndexLastSelected;
            IndexShiftStart = anchor;
        } else {
            IndexShiftStart = k;
        }
        fFileSet->SelectRange(std::min(anchor, k), std::max(anchor, k));
    } else {
        fFileSet->SelectSingle(photo);
        IndexLastSelected = k;
    }
    // The repaint follows the photo set's selection news; the focus cell itself is not drawn.
    scrollToFocus();
    return true;
}

void TThumbGrid::focusPhoto(int index)
{
    // The index is into the filtered list; an index out of range is ignored.
    if (!fFileSet || index < 0 || index >= fFileSet->CountFiltered()) {
        return;
    }
    fFileSet->SelectSingle(fFileSet->FilesFiltered(index));
    moveFocusTo(index % fColCount, index / fColCount, Qt::NoModifier, false);
}

void TThumbGrid::scrollToPhoto(int index)
{
    if (fFileSet && index >= 0 && index < fFileSet->CountFiltered()) {
        // An invalid index or a missing set returns the view to the top.
        setTopRow(index / fColCount);
    } else {
        setTopRow(0);
    }
}

void TThumbGrid::selectAllPhotos()
{
    if (!fFileSet) {
        return;
    }
    fFileSet->SelectAll();
}

void TThumbGrid::refresh()
{
    viewport()->update();
}

// ---- drawing

void TThumbGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The message is shown only when one has been set and no photo is shown; otherwise the empty
    // grid paints as plain background.
    if (!fEmptyText.isEmpty() && (!fFileSet || fFileSet->CountFiltered() == 0)) {
        // Nothing to show: say why instead of leaving a blank area.
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, fEmptyText);
        return;
    }
    paintCells(painter, event->rect());
}

void TThumbGrid::setEmptyText(const QString &text)
{
    if (text != fEmptyText) {
        fEmptyText = text;
        viewport()->update();
    }
}

void TThumbGrid::paintCells(QPainter &painter, const QRect &exposed)
{
    painter.fillRect(exposed, palette().color(QPalette::Base));
    if (!fFileSet) {
        return;
    }
    painter.setFont(Settings().TEXT_FONT().font);
    const int selectedCount = fFileSet->SelectedCount();
    const int pitchX = fColWidth + GridLineWidth;
    const int pitchY = fRowHeight + GridLineWidth;
    const int hOffset = horizontalScrollBar()->value();
    // Only cells meeting the exposed area are drawn. With a pitch of 200, exposed x from 150 to
    // 450 draws columns 0 to 2.
    const int firstCol = std::max(0, (exposed.left() + hOffset) / pitchX);
    const int lastCol = std::min(fColCount - 1, (exposed.right() + hOffset) / pitchX);
    // The area to the right of the last column and below the last row keeps the Base fill from
    // above.
    const int firstRow = topRow() + std::max(0, exposed.top()) / pitchY;
    const int lastRow = std::min(fRowCount - 1, topRow() + exposed.bottom() / pitchY);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            drawCell(painter, col, row, cellRect(col, row), selectedCount);
        }
    }
}

void TThumbGrid::drawCell(QPainter &painter, int col, int row, const QRect &rect, int selectedCount)
{
    const TFileInfo *photo = FileInfoAtCell(col, row);
    if (!photo) {
        return; // the background is already there
    }
    TSettings &settings = Settings();
    const TKeywordDragState &drag = KeywordDragState();
    const QColor normal = ColorToQColor(settings.COLOR());
    const QColor highlight = palette().color(QPalette::Highlight);
    QColor background;
    // During a keyword drag with at most one photo selected, only the cell under the pointer shows
    // as the target. With several selected, every selected cell turns green while the pointer is
    // over the grid, since the drop applies to the whole selection.
    if (!drag.KeywordDragActive) {
        background = photo->Selected ? highlight : normal;
    } else if (selectedCount <= 1) {
        const bool underPointer = drag.DragOverGrid && col == drag.DragOverCol && row == drag.DragOverRow;
        background = underPointer ? DropTargetColor : normal;
    } else if (photo->Selected) {
        background = drag.DragOverGrid ? DropTargetColor : highlight;
    } else {
        background = normal;
    }

    painter.fillRect(rect, background);
    // This is called with this cell's rectangle before BmpRect, TextRect and LabelRect are read
    // below.
    settings.InitCellData(rect);
    const QRect bmpRect = settings.BmpRect;
    const QImage thumbnail = thumbnailFor(*photo);
    if (!thumbnail.isNull()) {
        // At its logical size; on a screen of the ratio it was made for, each of its pixels lands on
        // one device pixel. Smoothly when it must be scaled after all (a screen of a lower ratio
        // than the highest).
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(CentredPicturePosition(bmpRect, thumbnail.size(), thumbnail.devicePixelRatio()), thumbnail);
    }

    painter.setPen(settings.TEXT_FONT().cellTextColor());
    const int lineHeight = settings.TEXT_HEIGHT();
    const int rowCount = settings.RowCount;
    const int textColCount = settings.TEXT_COL_COUNT();
    const QStringList &keywords = photo->KeywordList.Strings();
    int next = 0;
    // Text columns are numbered from 1. Keywords fill each column top to bottom and then move to
    // the next: with 2 columns of 3 lines, 7 keywords fill both columns and the seventh is not
    // drawn.
    for (int i = 1; i <= textColCount; ++i) {
        const QRect textRect = settings.TextRect[i];
        for (int line = 0; line < rowCount; ++line) {
            QString text;
            if (keywords.isEmpty()) {
                // With no keywords, only the first line of the first column is used, for the
                // placeholder.
                if (i != 1 || line != 0) {
                    break;
                }
                // A photo ExifTool did not report is not a photo without keywords.
                text =
                    photo->KeywordsRead ? QStringLiteral("< No Keywords >") : QStringLiteral("< Keywords not read >");
            } else if (next < keywords.size()) {
                text = keywords.at(next++);
            } else {
                break;
            }
            const QRect lineRect(textRect.left(), textRect.top() + line * lineHeight, textRect.width(), lineHeight);
            painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }

    const QRect labelRect = settings.LabelRect;
    const QString fileName = QFileInfo(photo->JpgFullName).fileName();
    if (settings.ShowThumbnailNumber()) {
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fileName);
        // This shows as "3/120": the photo's Number against the count of shown photos.
        const QString number = QStringLiteral("%1/%2").arg(photo->Number).arg(fFileSet->CountFiltered());
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, number);
    } else {
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, fileName);
    }
}

// Read from the cache folder on every paint: a screenful of bitmap files reads well within a frame,
// and a rebuilt thumbnail shows at once.
QImage TThumbGrid::thumbnailFor(const TFileInfo &photo)
{
    if (photo.BmpThumbFullName.isEmpty()) {
        return QImage();
    }
    QImage image(photo.BmpThumbFullName, "BMP");
    if (image.isNull()) {
        return image;
    }
    // Thumbnails are made in device pixels (ThumbPixelBox) and fill their box on one side, which
    // tells the ratio they were made for, whatever the screens are now.
    const TSettings &settings = Settings();
    // Example: a box of 160 wide with a stored image 320 wide gives ratio 2; an image no bigger
    // than the box gives 1. The ratio comes from the image as stored, before any rotation.
    const qreal ratio = std::max({qreal(1), qreal(image.width()) / std::max(1, settings.BMP_WIDTH()),
                                  qreal(image.height()) / std::max(1, settings.BMP_HEIGHT())});
    if (settings.RotateImage() && photo.RotateAngle != rotNone) {
        RotateBitmap(image, photo.RotateAngle);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// ---- input

void TThumbGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateGridSize();
    // UpdateGridSize returns early when there is no photo set, so the scroll bars are fitted to
    // the new size here either way.
    updateScrollBars();
}

void TThumbGrid::scrollContentsBy(int, int)
{
    // The pixel deltas are not used. Cells are placed from the scroll values, so the whole
    // viewport is repainted.
    viewport()->update();
}

void TThumbGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    int col = fCol;
    int row = fRow;
    switch (event->key()) {
    case Qt::Key_Delete:
        Q_EMIT deleteKeywordsRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateFocusCell(modifiers);
        return;
    case Qt::Key_Left:
        col = std::max(0, col - 1);
        break;
    case Qt::Key_Right:
        col = std::min(fColCount - 1, col + 1);
        break;
    case Qt::Key_Up:
        row = std::max(0, row - 1);
        break;
    case Qt::Key_Down:
        row = std::min(fRowCount - 1, row + 1);
        break;
    case Qt::Key_PageUp:
        row = std::max(0, row - visibleRowCount());
        break;
    case Qt::Key_PageDown:
        row = std::min(fRowCount - 1, row + visibleRowCount());
        break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl) {
            row = 0;
        }
        break;
    case Qt::Key_End:
        // End without Ctrl on a short last row targets the bottom-right cell, which moveFocusTo
        // turns into the last photo.
        col = fColCount - 1;
        if (ctrl) {
            row = fRowCount - 1;
        }
        break;
    default:
        // Shift is allowed so capitals count. Ctrl, Alt and Meta combinations fall through to the
        // base handler.
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && IsFilterCharacter(event->text())) {
            Q_EMIT filterTextTyped(event->text());
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (col != fCol || row != fRow) {
        // A refused move (an empty cell of the last row) leaves focus and selection alone.
        moveFocusTo(col, row, modifiers, false);
    }
}

void TThumbGrid::mousePressEvent(QMouseEvent *event)
{
    // The grid takes focus on any button, but only the left button selects. A click outside every
    // cell changes nothing.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() < 0) {
        return;
    }
    moveFocusTo(cell.x(), cell.y(), event->modifiers(), true);
}

void TThumbGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept(); // the press did all the work
}

void TThumbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The press before the double click has already moved the focus to the clicked cell, so the
    // activation acts on that photo.
    activateFocusCell(event->modifiers());
}

void TThumbGrid::activateFocusCell(Qt::KeyboardModifiers modifiers)
{
    TFileInfo *photo = FileInfoAtCell(fCol, fRow);
    if (!photo) {
        return;
    }
    if (modifiers & Qt::AltModifier) {
        Q_EMIT openInEditorRequested(photo);
    } else {
        // Alt opens the photo in the editor; otherwise the view is asked for the photo's index in
        // the filtered list.
        Q_EMIT viewRequested(fRow * fColCount + fCol);
    }
}

void TThumbGrid::wheelEvent(QWheelEvent *event)
{
    // One row per notch; smooth-scrolling devices add up their fractions of a notch.
    fWheelRemainder += event->angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign. Three touchpad deltas of 40
    // make one notch, and -120 moves the top row down one.
    const int notches = fWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    fWheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) {
        setTopRow(topRow() - notches);
    }
    event->accept();
}

void TThumbGrid::contextMenuEvent(QContextMenuEvent *event)
{
    TFileInfo *photo = nullptr;
    QPoint globalPos = event->globalPos();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        // Mouse requests arrive through the viewport, in its coordinates.
        const QPoint cell = cellAt(event->pos());
        photo = FileInfoAtCell(cell.x(), cell.y());
    } else {
        // The menu key acts on the focused photo, and the menu opens over its cell.
        photo = FileInfoAtCell(fCol, fRow);
        if (photo) {
            scrollToFocus();
            globalPos = viewport()->mapToGlobal(cellRect(fCol, fRow).center());
        }
    }
    // With several photos selected the selection stands; otherwise the clicked photo becomes the
    // only one. photo is null on an empty area, and the menu is still requested.
    const bool many = fFileSet && fFileSet->SelectedCount() > 1;
    if (photo && !many) {
        fFileSet->SelectSingle(photo);
    }
    Q_EMIT contextMenuRequested(photo, many, globalPos);
}

// ---- keyword drops

void TThumbGrid::updateDragCell(const QPoint &pos)
{
    const QPoint cell = cellAt(pos);
    TKeywordDragState &drag = KeywordDragState();
    // Outside every cell this stores -1,-1, so no cell matches the pointer.
    drag.DragOverCol = cell.x();
    drag.DragOverRow = cell.y();
}

void TThumbGrid::updateDragScroll(const QPoint &pos)
{
    // The band is a fixed size, but never more than a quarter of a short viewport, so a drop
    // target between the bands remains.
    const int band = std::min(DragScrollBand, viewport()->height() / 4);
    int direction = 0;
    if (pos.y() < band) {
        direction = -1;
    } else if (pos.y() >= viewport()->height() - band) {
        direction = 1;
    }
    fDragScrollPos = pos;
    fDragScrollDirection = direction;
    if (direction == 0) {
        fDragScrollTimer->stop();
    } else if (!fDragScrollTimer->isActive()) {
        fDragScrollTimer->start();
    }
}

void TThumbGrid::stopDragScroll()
{
    fDragScrollDirection = 0;
    fDragScrollTimer->stop();
}

void TThumbGrid::dragScrollStep()
{
    const int before = topRow();
    setTopRow(before + fDragScrollDirection);
    // setTopRow is clamped by the scroll bar's range, so no change means the end was reached and
    // the timer stops.
    if (topRow() == before) {
        stopDragScroll();
        return;
    }
    // The cell under the resting pointer changed with the scroll.
    updateDragCell(fDragScrollPos);
    viewport()->update();
}

bool TThumbGrid::acceptsKeywordDrop(const QMimeData *data)
{
    // A drop writes keywords; none is taken while another write, a load or a thumbnail build runs.
    return TTextDragObject::hasKeywords(data) && !BusyState().Busy();
}

void TThumbGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsKeywordDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // DragOverGrid is what makes drawCell colour the drop targets.
    KeywordDragState().DragOverGrid = true;
    updateDragCell(event->position().toPoint());
    viewport()->update();
}

void TThumbGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsKeywordDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    updateDragCell(event->position().toPoint());
    updateDragScroll(event->position().toPoint());
    viewport()->update();
}

void TThumbGrid::dragLeaveEvent(QDragLeaveEvent *)
{
    stopDragScroll();
    TKeywordDragState &drag = KeywordDragState();
    drag.DragOverGrid = false;
    // Clearing the cell to -1,-1 stops any cell from being drawn as the target.
    drag.DragOverCol = -1;
    drag.DragOverRow = -1;
    viewport()->update();
}

void TThumbGrid::dropEvent(QDropEvent *event)
{
    if (!acceptsKeywordDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    stopDragScroll();
    event->acceptProposedAction();
    const QStringList keywords = TTextDragObject::keywordsFrom(event->mimeData());
    const QPoint cell = cellAt(event->position().toPoint());
    // With at most one photo selected, the photo under the pointer becomes the selection before
    // the keywords are handed on. A drop on an empty cell leaves the selection as it was, and with
    // several selected the selection stands.
    if (fFileSet && fFileSet->SelectedCount() <= 1) {
        if (TFileInfo *photo = FileInfoAtCell(cell.x(), cell.y())) {
            fFileSet->SelectSingle(photo);
        }
    }
    Q_EMIT keywordsDropped(keywords);
    viewport()->update();
    setFocus(Qt::OtherFocusReason);
}

} // namespace orvane
