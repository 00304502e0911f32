// The keyword drag payload, its drag image and the shared drag state.
#include "ui/widgets/textdragobject.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// One drag state for the whole process, handed out by reference through KeywordDragState.
TKeywordDragState gDragState;

// Rounds to the nearest integer, halves to even (the default floating-point rounding mode).
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// X11 and Wayland cursor themes publish their size only through the environment; 32 otherwise.
int cursorSize()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    // A zero, negative or unparsable value falls back to 32.
    return ok && size > 0 ? size : 32;
}

} // namespace

TKeywordDragState &KeywordDragState()
{
    return gDragState;
}

void ResetKeywordDragState()
{
    // Assigning a default-constructed state resets every field at once, the hovered cell included.
    gDragState = TKeywordDragState();
}

TTextDragObject::TTextDragObject(QWidget *sourceControl) : fSourceControl(sourceControl)
{}

QString TTextDragObject::HeaderFor(int selectedShownCount)
{
    if (selectedShownCount < 2) {
        return QStringLiteral(" ");
    }
    // For example, 5 gives "Drop into (5) files".
    return QStringLiteral("Drop into (%1) files").arg(selectedShownCount);
}

void TTextDragObject::setKeywords(const QStringList &keywords)
{
    // The list order of the source is kept for the payload; TKwStringList sorts, and the source
    // lists are sorted the same way, so both agree.
    KeywordList.Clear();
    KeywordList.AddStrings(keywords);
    // The same joined lines go into the custom format as UTF-8 bytes and into text/plain.
    const QString joined = KeywordList.Strings().join(QLatin1Char('\n'));
    setData(QString::fromLatin1(KeywordsMimeType), joined.toUtf8());
    setText(joined);
    // Dropping the cached image makes the next dragImage call draw it again with the new keywords.
    fDragImage = QPixmap();
}

QPixmap TTextDragObject::dragImage()
{
    if (!fDragImage.isNull()) {
        return fDragImage;
    }
    QFont font = QApplication::font();
    font.setPointSize(16);
    const QFontMetrics metrics(font);

    // Width is the widest of the header, every keyword and a five-letter minimum. It is measured
    // in the same 16-point font that draws the text.
    int width = std::max(metrics.horizontalAdvance(HeaderText), metrics.horizontalAdvance(QStringLiteral("WWWWW")));
    for (const QString &keyword : KeywordList) {
        width = std::max(width, metrics.horizontalAdvance(keyword));
    }
    const int lineHeight = metrics.boundingRect(QStringLiteral("O")).height();
    // One line per keyword plus three more line heights, covering the header line and spare room.
    // For example, 4 keywords at 20 pixels gives 140 before the 10 % enlargement.
    int height = (KeywordList.Count() + 3) * lineHeight;

    // Both sides grow by 10 %, then are capped at half the primary screen's width and three
    // quarters of its height. With no primary screen, no cap applies.
    width = roundHalfEven(width * 1.1);
    height = roundHalfEven(height * 1.1);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        width = std::min(width, roundHalfEven(screen->geometry().width() * 0.5));
        height = std::min(height, roundHalfEven(screen->geometry().height() * 0.75));
    }

    // The image is at least 1 by 1, so the pixmap is never null.
    QPixmap image(std::max(width, 1), std::max(height, 1));
    const QPalette palette = QApplication::palette();
    image.fill(palette.color(QPalette::ToolTipBase));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::ToolTipText));
    QString text = HeaderText + QLatin1Char('\n');
    for (const QString &keyword : KeywordList) {
        text += keyword + QLatin1Char('\n');
    }
    // No mnemonic handling here, so "&" is drawn as itself.
    painter.setClipRect(image.rect());
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    // A hairline frame keeps the image apart from light photos under it.
    QColor frame = palette.color(QPalette::ToolTipText);
    frame.setAlpha(90);
    painter.setPen(frame);
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.end();
    fDragImage = image;
    return fDragImage;
}

QPoint TTextDragObject::dragHotSpot() const
{
    // With the fallback size of 32 the hot spot is (-32, -32).
    const int size = cursorSize();
    return QPoint(-size, -size);
}

bool TTextDragObject::hasKeywords(const QMimeData *data)
{
    return data && data->hasFormat(QString::fromLatin1(KeywordsMimeType));
}

QStringList TTextDragObject::keywordsFrom(const QMimeData *data)
{
    // A payload made in this process is read straight from its keyword list, without parsing the
    // mime bytes.
    if (const auto *own = qobject_cast<const TTextDragObject *>(data)) {
        return own->KeywordList.Strings();
    }
    if (!hasKeywords(data)) {
        return {};
    }
    const QString joined = QString::fromUtf8(data->data(QString::fromLatin1(KeywordsMimeType)));
    // Empty lines are dropped, so a trailing newline or blank entries yield no empty keywords.
    return joined.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool ExecKeywordDrag(QWidget *sourceControl, int sourceItemCount, const QStringList &selectedKeywords,
                     int selectedShownCount)
{
    TKeywordDragState &state = KeywordDragState();
    if (state.KeywordDragActive || sourceItemCount == 0) {
        return false;
    }
    auto *payload = new TTextDragObject(sourceControl);
    payload->HeaderText = TTextDragObject::HeaderFor(selectedShownCount);
    payload->setKeywords(selectedKeywords);
    // The state is marked before exec, so anything painting during the drag already sees it as
    // active. DragOverGrid starts false for each new drag.
    state.KeywordDragActive = true;
    state.DragOverGrid = false;

    auto *drag = new QDrag(sourceControl);
    drag->setPixmap(payload->dragImage());
    drag->setHotSpot(payload->dragHotSpot());
    drag->setMimeData(payload);
    // exec returns only when the drag has ended, and the event loop keeps running meanwhile.
    // setMimeData above hands the payload to the QDrag.
    drag->exec(Qt::CopyAction);
    // The QDrag is deleted once control is back in the event loop, not inside this call.
    drag->deleteLater();

    // The reset runs however the drag ended, so the next drag is not refused as already active.
    ResetKeywordDragState();
    return true;
}

} // namespace orvane
