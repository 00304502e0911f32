// The image viewer window and its modal entry point.
#include "ui/main/imageviewer.h"

#include "core/model/fileset.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/thumbs/jpegdecode.h"
#include "core/thumbs/rotatebitmap.h"
#include "core/thumbs/thumbsize.h"
#include "ui/main/windowrestore.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

// Builds the top bar with the two keyword check boxes, then the paint area and the status bar,
// stacked vertically. The paint area does no painting of its own: eventFilter catches its paint
// events and draws them through paintPicture.
TfmView::TfmView(TFileSet *fileSet, int index, QWidget *parent) : QDialog(parent), FileSet(fileSet), fIndex(index)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    PanelTop = new QWidget(this);
    PanelTop->setFixedHeight(25);
    cbShowKeywords = new QCheckBox(tr("Show Keywords"), PanelTop);
    cbTransparent = new QCheckBox(tr("Transparent Keywords"), PanelTop);
    auto *topLayout = new QHBoxLayout(PanelTop);
    topLayout->setContentsMargins(4, 0, 4, 0);
    topLayout->addWidget(cbShowKeywords);
    topLayout->addWidget(cbTransparent);
    topLayout->addStretch();

    PaintBox = new QWidget(this);
    // paintPicture always fills the whole area with the background colour first, so Qt does not
    // need to erase it beforehand.
    PaintBox->setAttribute(Qt::WA_OpaquePaintEvent);
    PaintBox->setFocusPolicy(Qt::NoFocus);
    // Sends PaintBox's events to TfmView::eventFilter, which handles the paint events and consumes
    // them.
    PaintBox->installEventFilter(this);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    fStatusPanel = new QLabel(StatusBar);
    fStatusPanel->setFixedWidth(300);
    StatusBar->addWidget(fStatusPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTop);
    // Stretch factor 1 gives the paint area all the height left over by the 25-pixel top bar and
    // the status bar.
    layout->addWidget(PaintBox, 1);
    layout->addWidget(StatusBar);

    // The viewer's keys win over the focused check box (Enter, arrows, Esc).
    cbShowKeywords->installEventFilter(this);
    cbTransparent->installEventFilter(this);

    // The boxes are set before the toggled handlers are connected, so these initial values are not
    // written back. After that, each toggle stores the setting and repaints.
    cbShowKeywords->setChecked(Settings().ShowKeywordsOnPreview());
    cbTransparent->setChecked(Settings().Transparent());
    connect(cbShowKeywords, &QCheckBox::toggled, this, [this](bool on) {
        Settings().setShowKeywordsOnPreview(on);
        PaintBox->update();
    });
    connect(cbTransparent, &QCheckBox::toggled, this, [this](bool on) {
        Settings().setTransparent(on);
        PaintBox->update();
    });
    Update();
}

void TfmView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show maximizes the window unless it is already full screen or maximized.
    if (!fIsFormFullScreen && !isMaximized()) {
        // Covers the screen's work area even where no window manager carries out the maximizing.
        if (QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
            setGeometry(screen->availableGeometry());
        }
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // Runs again so the caption, the status line and the picture match the size the window was
    // shown at.
    Update();
}

void TfmView::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Restored from maximized: most of the screen, centred, with the title bar in reach.
    if (const QScreen *screen = this->screen()) {
        // The size passed is three quarters of the work area in each dimension. For example, a
        // 1920×1040 work area gives 1440×780.
        RestoreCentredAfterMaximized(this, event, screen->availableGeometry().size() * 3 / 4);
    }
}

QString TfmView::statusText() const
{
    // fIndex counts from zero but is shown from one, so index 0 of 12 filtered photos reads "Image
    // 1 of 12".
    return tr("Image %1 of %2").arg(fIndex + 1).arg(FileSet->CountFiltered());
}

void TfmView::Update()
{
    // Only the caption depends on a valid index. The status line and the repaint still happen, and
    // paintPicture then draws just the background.
    if (fIndex >= 0 && fIndex < FileSet->CountFiltered()) {
        setWindowTitle(FileSet->FilesFiltered(fIndex)->JpgFullName);
    }
    fStatusPanel->setText(statusText());
    PaintBox->update();
}

void TfmView::step(int newIndex)
{
    // Rejects the current index and anything outside the filtered range. So Left on the first
    // photo, Right on the last, or End on an empty set (index -1) changes nothing and does not
    // repaint.
    if (newIndex == fIndex || newIndex < 0 || newIndex >= FileSet->CountFiltered()) {
        return;
    }
    fIndex = newIndex;
    Update();
}

void TfmView::setFormFullScreen(bool on)
{
    if (on == fIsFormFullScreen) {
        return;
    }
    fIsFormFullScreen = on;
    // Full screen hides both bars so the picture gets the whole screen. Leaving full screen goes
    // back to maximized, not to any earlier normal size.
    PanelTop->setVisible(!on);
    StatusBar->setVisible(!on);
    if (on) {
        showFullScreen();
    } else {
        showMaximized();
    }
    Update();
}

bool TfmView::handleKey(int key)
{
    // Returns false for any key not listed, so callers can pass it on.
    switch (key) {
    case Qt::Key_Right:
        step(fIndex + 1);
        return true;
    case Qt::Key_Left:
        step(fIndex - 1);
        return true;
    case Qt::Key_Home:
        step(0);
        return true;
    case Qt::Key_End:
        step(FileSet->CountFiltered() - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        setFormFullScreen(!fIsFormFullScreen);
        return true;
    case Qt::Key_Escape:
        // Esc leaves full screen first. Only from the windowed state does it close the viewer,
        // which ends exec in ShowImageViewer.
        if (fIsFormFullScreen) {
            setFormFullScreen(false);
        } else {
            close();
        }
        return true;
    default:
        return false;
    }
}

void TfmView::keyPressEvent(QKeyEvent *event)
{
    // Keys the viewer does not use still reach QDialog's own handling.
    if (!handleKey(event->key())) {
        QDialog::keyPressEvent(event);
    }
}

bool TfmView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the widget's own paint handling after paintPicture has drawn.
    if (watched == PaintBox && event->type() == QEvent::Paint) {
        paintPicture();
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == cbShowKeywords || watched == cbTransparent)) {
        // The viewer's keys are consumed here. Any other key returns false and reaches the check
        // box as usual.
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

// The key combines the path, the target size, the rotation, the file's modification time and its
// size. Any change to these, including an edit on disk or a new size, decodes again. The result
// also stays in fPicture, which paintPicture reads directly.
QImage TfmView::pictureFor(int width, int height)
{
    const TFileInfo *photo = FileSet->FilesFiltered(fIndex);
    // With the setting off the angle is rotNone. That also changes the key, so toggling the
    // setting decodes afresh.
    const TRotateAngle angle = Settings().RotateImage() ? photo->RotateAngle : rotNone;
    const QFileInfo file(photo->JpgFullName);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(photo->JpgFullName)
                            .arg(width)
                            .arg(height)
                            .arg(int(angle))
                            .arg(file.lastModified().toMSecsSinceEpoch())
                            .arg(file.size());
    if (key == fPictureKey) {
        return fPicture;
    }
    // The key is stored before decoding, so a failed decode is cached too. Repaints return the
    // null picture without retrying until the key changes.
    fPictureKey = key;
    fPicture = QImage();
    try {
        // Only quarter turns change the picture's shape; a half-turned photo is fitted to the area
        // as it is.
        const bool quarterTurn = angle == rotAngle90 || angle == rotAngle270;
        fPicture = LoadScaledBitmap(photo->JpgFullName, width, height, quarterTurn);
        // No rotation is attempted on a null result.
        if (!fPicture.isNull() && angle != rotNone) {
            RotateBitmap(fPicture, angle);
        }
    } catch (const std::exception &error) {
        // Painting is no place for a modal box; tell the user once the paint is over, once per photo.
        const QString message = QString::fromStdString(error.what());
        // Remembers the last photo reported, so repeated paints of one failing photo queue a
        // single message. If another photo fails in between, the first one is reported again.
        if (fReportedFailure != photo->JpgFullName) {
            fReportedFailure = photo->JpgFullName;
            // The zero-delay timer runs the message box after the paint event has returned. The
            // text is captured by value.
            QTimer::singleShot(0, this, [message]() { ShowMessage(message); });
        }
    }
    return fPicture;
}

void TfmView::paintPicture()
{
    QPainter painter(PaintBox);
    const int w = PaintBox->width();
    const int h = PaintBox->height();
    TSettings &settings = Settings();
    const QColor background = ColorToQColor(settings.COLOR());
    // Fills before any check, so an empty set or an invalid index still leaves a clean background.
    painter.fillRect(PaintBox->rect(), background);
    if (fIndex < 0 || fIndex >= FileSet->CountFiltered() || w <= 0 || h <= 0) {
        return;
    }
    // Decoded for the device pixels of the area, placed by its logical size.
    const qreal ratio = PaintBox->devicePixelRatioF();
    // The decode size depends on the device pixel ratio. Moving to a screen with another ratio
    // therefore changes the cache key and decodes again.
    const QSize pixels = ThumbPixelBox(w, h, ratio);
    // The return value is not used; fPicture already holds the same image.
    pictureFor(pixels.width(), pixels.height());
    if (!fPicture.isNull()) {
        // With the ratio set, drawImage places the image by its logical size. For example, at
        // ratio 2 a picture 1600 pixels wide covers 800 logical pixels.
        if (fPicture.devicePixelRatio() != ratio) {
            fPicture.setDevicePixelRatio(ratio); // once per picture, not a copy per paint
        }
        painter.drawImage(CentredPicturePosition(QRect(0, 0, w, h), fPicture.size(), ratio), fPicture);
    }
    if (!cbShowKeywords->isChecked()) {
        return;
    }
    const TFont &font = settings.TEXT_FONT();
    painter.setFont(font.font);
    painter.setPen(font.cellTextColor());
    const int lineHeight = settings.TEXT_HEIGHT();
    const TFileInfo *photo = FileSet->FilesFiltered(fIndex);
    QStringList lines = photo->KeywordList.Strings();
    if (lines.isEmpty()) {
        // An empty list still shows one line, which tells a photo with no keywords apart from one
        // whose keywords were never read.
        lines << (photo->KeywordsRead ? QStringLiteral("< No Keywords >") : QStringLiteral("< Keywords not read >"));
    }
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are indented one line height from the left, and line i starts at y = (i + 1) ×
        // lineHeight. With a line height of 16, the third line starts at y 48. The loop stops at
        // the first line whose top reaches the bottom of the area.
        const QRect lineRect(lineHeight, lineHeight + i * lineHeight, w, lineHeight);
        if (lineRect.top() >= h) {
            break;
        }
        if (!cbTransparent->isChecked()) {
            // In opaque mode only the text's bounding box, clipped to its line, is filled, not the
            // full width of the line.
            painter.fillRect(painter.boundingRect(lineRect, flags, lines.at(i)).intersected(lineRect), background);
        }
        painter.drawText(lineRect, flags, lines.at(i));
    }
}

int ShowImageViewer(QWidget *parent, TFileSet *fileSet, int startIndex)
{
    // A null set or a start index outside the filtered range opens nothing and returns startIndex
    // unchanged.
    if (!fileSet || startIndex < 0 || startIndex >= fileSet->CountFiltered()) {
        return startIndex;
    }
    // The viewer lives on the stack and exec blocks until it closes. The index returned is the one
    // showing at that point.
    TfmView view(fileSet, startIndex, parent);
    view.exec();
    return view.Index();
}

} // namespace orvane
