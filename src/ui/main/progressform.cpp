// The progress window: a label for the task and a percent bar.
#include "ui/main/progressform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace orvane {

namespace {

// The designed client area, below the caption strip.
constexpr int ClientWidth = 362;
constexpr int ClientHeight = 117;

} // namespace

TProgressForm::TProgressForm(QWidget *parent)
    // Window managers are free to ignore a request for a title bar without buttons (some keep
    // minimize, maximize and close whatever the hints say), so the window draws its own caption.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setAlignment(Qt::AlignCenter);
    QFont captionFont = Caption->font();
    captionFont.setBold(true);
    Caption->setFont(captionFont);
    Caption->setAutoFillBackground(true);
    Caption->setForegroundRole(QPalette::HighlightedText);
    Caption->setBackgroundRole(QPalette::Highlight);
    const int captionHeight = Caption->fontMetrics().height() + 8;
    Caption->setGeometry(1, 1, ClientWidth - 2, captionHeight);
    connect(this, &QWidget::windowTitleChanged, Caption, &QLabel::setText);

    setFixedSize(ClientWidth, ClientHeight + captionHeight);
    TaskLabel = new QLabel(this);
    TaskLabel->setGeometry(8, captionHeight + 11, 343, 24);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(8, captionHeight + 46, 343, 19);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(ClientWidth - 8 - 90, captionHeight + 78, 90, 28);
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &TProgressForm::cancel);
    NoCancelLabel = new QLabel(QStringLiteral("This finishes on its own; it cannot be cancelled."), this);
    NoCancelLabel->setGeometry(8, captionHeight + 78, 343, 28);
    setCancel({});
}

void TProgressForm::setCancel(const std::function<void()> &cancel)
{
    fCancel = cancel;
    CancelButton->setVisible(bool(fCancel));
    CancelButton->setEnabled(true);
    CancelButton->setText(QStringLiteral("Cancel"));
    NoCancelLabel->setVisible(!fCancel);
}

void TProgressForm::cancel()
{
    if (!fCancel || !CancelButton->isEnabled()) {
        return;
    }
    // The work ends after the step in hand; the button says so until then.
    CancelButton->setEnabled(false);
    CancelButton->setText(QStringLiteral("Cancelling..."));
    fCancel();
}

void TProgressForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Without a window manager's frame the window needs its own edge.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TProgressForm::mousePressEvent(QMouseEvent *event)
{
    // The caption moves the window, as a title bar would.
    if (event->button() == Qt::LeftButton && Caption->geometry().contains(event->position().toPoint())) {
        fDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        fDragging = true;
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TProgressForm::mouseMoveEvent(QMouseEvent *event)
{
    if (fDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - fDragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TProgressForm::mouseReleaseEvent(QMouseEvent *event)
{
    fDragging = false;
    QDialog::mouseReleaseEvent(event);
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    // Only HideProgress ends it; a window manager's close request cancels what can be cancelled.
    event->ignore();
    cancel();
}

void TProgressForm::keyPressEvent(QKeyEvent *event)
{
    // Esc would reject the dialog; it cancels what can be cancelled instead.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvane
