// The "Please Wait ..." window that long operations show while the rest of the program is disabled.
#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvane {

// Fixed size, no system buttons: the operation that showed it closes it. Work that can be cancelled
// (a folder load) gets a Cancel button, which Esc and a window manager's close request press too;
// for other work (a keyword write, which finishes) the window says so. The caption is drawn by the
// window itself and shows its window title.
class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QLabel *Caption;
    QLabel *TaskLabel;
    QProgressBar *ProgressBar;
    QPushButton *CancelButton;
    // Shown for work that cannot be cancelled.
    QLabel *NoCancelLabel;

    // Empty: the work cannot be cancelled.
    void setCancel(const std::function<void()> &cancel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cancel();

    std::function<void()> fCancel;
    QPoint fDragOffset;
    bool fDragging = false;
};

} // namespace orvane
