// The "Please Wait ..." window that long operations show while the rest of the program is disabled.
#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QProgressBar;

namespace orvane {

// Fixed size, no system buttons: the user cannot close it; the operation that showed it does. The
// caption is drawn by the window itself and shows its window title.
class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QLabel *Caption;
    QLabel *TaskLabel;
    QProgressBar *ProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint fDragOffset;
    bool fDragging = false;
};

} // namespace orvane
