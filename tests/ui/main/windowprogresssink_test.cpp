// The progress window: its caption, its updates, and the windows it disables while it shows.
#include "ui/main/windowprogresssink.h"

#include "ui/main/progressform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace orvane {
namespace {

// An empty caption falls back to the "Please Wait ..." title with the bar at 0 and no task text. A
// second showProgress while the window is up only retitles it. After hideProgress, window() is
// null again.
TEST(ProgressWindow, EmptyCaptionShowsPleaseWait)
{
    WindowProgressSink sink;
    sink.showProgress(QString());
    ASSERT_NE(sink.window(), nullptr);
    EXPECT_EQ(sink.window()->windowTitle(), QStringLiteral("Please Wait ..."));
    EXPECT_EQ(sink.window()->ProgressBar->value(), 0);
    EXPECT_TRUE(sink.window()->TaskLabel->text().isEmpty());
    sink.showProgress(QStringLiteral("Creating thumbs..."));
    EXPECT_EQ(sink.window()->windowTitle(), QStringLiteral("Creating thumbs..."));
    sink.hideProgress();
    EXPECT_EQ(sink.window(), nullptr);
}

// Work that can be cancelled gets a Cancel button, which a click, Esc or the close box press, once;
// other work (a keyword write) says that it finishes on its own, and Esc or the close box change nothing.
TEST(ProgressWindow, CancelWhereTheWorkCanBeCancelledAndSaysSoWhereNot)
{
    // No cancel callback has been set yet, so the window hides the Cancel button and shows the
    // label saying the work finishes on its own.
    WindowProgressSink sink;
    sink.showProgress(QStringLiteral("Paste keywords..."));
    ASSERT_NE(sink.window(), nullptr);
    EXPECT_FALSE(sink.window()->CancelButton->isVisible());
    EXPECT_TRUE(sink.window()->NoCancelLabel->isVisible());
    // Esc and a close request are both ignored here: the window must still be visible after them.
    QTest::keyClick(sink.window(), Qt::Key_Escape);
    sink.window()->close();
    EXPECT_TRUE(sink.window()->isVisible());
    sink.hideProgress();

    // The callback captures the counter by reference, so the loop can reset it and read it for
    // each way.
    int cancels = 0;
    sink.setCancel([&cancels] { ++cancels; });
    // Each of the three ways a user can ask to cancel is tried on a freshly shown window.
    enum Way { Click, Esc, CloseBox };
    for (const Way way : {Click, Esc, CloseBox}) {
        cancels = 0;
        // Expecting exactly one call for every way shows that hideProgress followed by
        // showProgress clears the asked-once state left by the previous way.
        sink.showProgress(QStringLiteral("Creating thumbs..."));
        TProgressForm *form = sink.window();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->CancelButton->isVisible());
        EXPECT_FALSE(form->NoCancelLabel->isVisible());
        switch (way) {
        case Click:
            QTest::mouseClick(form->CancelButton, Qt::LeftButton);
            break;
        case Esc:
            QTest::keyClick(form, Qt::Key_Escape);
            break;
        case CloseBox:
            form->close();
            break;
        }
        // Streaming way prints its enum number, so a failure names which way broke.
        EXPECT_EQ(cancels, 1) << way;
        // Asked once; the window stays until the work has stopped and hides it.
        QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_EQ(cancels, 1) << way;
        EXPECT_TRUE(form->isVisible());
        // After the first request the button reads "Cancelling...", telling the user the request
        // is pending.
        EXPECT_EQ(form->CancelButton->text(), QStringLiteral("Cancelling..."));
        sink.hideProgress();
    }
    // An empty function replaces the lambda, so the sink no longer refers to the local counter
    // once the test ends.
    sink.setCancel({});
}

// With nothing shown, both calls must be no-ops, and neither may create a window.
TEST(ProgressWindow, UpdateAndHideWithoutAWindowDoNothing)
{
    WindowProgressSink sink;
    sink.updateProgress(QStringLiteral("File 1 of 2"), 50);
    sink.hideProgress();
    EXPECT_EQ(sink.window(), nullptr);
}

TEST(ProgressWindow, NegativePositionChangesOnlyTheText)
{
    WindowProgressSink sink;
    sink.showProgress(QString());
    sink.updateProgress(QStringLiteral("File 1 of 4"), 25);
    // A position of -1 replaces the label text but keeps the bar at its previous value, 25.
    sink.updateProgress(QStringLiteral("File 2 of 4"), -1);
    EXPECT_EQ(sink.window()->TaskLabel->text(), QStringLiteral("File 2 of 4"));
    EXPECT_EQ(sink.window()->ProgressBar->value(), 25);
    sink.hideProgress();
}

// While it shows, the sink disables the other top-level windows. On hide it re-enables only those
// it disabled itself, so a window that was already disabled stays disabled.
TEST(ProgressWindow, DisablesTheOtherWindowsAndReenablesExactlyThose)
{
    QWidget main;
    QWidget alreadyDisabled;
    main.show();
    alreadyDisabled.show();
    alreadyDisabled.setEnabled(false);

    WindowProgressSink sink;
    sink.showProgress(QString());
    EXPECT_FALSE(main.isEnabled());
    // The progress window itself stays enabled, so its Cancel stays usable.
    EXPECT_TRUE(sink.window()->isEnabled());
    sink.hideProgress();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(alreadyDisabled.isEnabled());
}

TEST(ProgressWindow, HasNoSystemButtonsAndDrawsItsOwnMovableCaption)
{
    WindowProgressSink sink;
    sink.showProgress(QStringLiteral("Creating thumbs..."));
    TProgressForm *form = sink.window();
    ASSERT_NE(form, nullptr);
    // Waiting for the window to be exposed ensures that grab() and pos() reflect a real on-screen
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // No frame from the window manager, so none of its buttons either.
    const Qt::WindowFlags flags = form->windowFlags();
    // The frameless hint is set, and none of the minimize, maximize, close or system-menu hints
    // are.
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                    | Qt::WindowSystemMenuHint));
    EXPECT_EQ(form->Caption->text(), QStringLiteral("Creating thumbs..."));

    // The caption is drawn: text on the caption colour.
    const QImage image = form->grab().toImage();
    const QRect strip = form->Caption->geometry();
    const QColor fill = form->Caption->palette().color(QPalette::Highlight);
    int ink = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            ink += image.pixelColor(x, y) != fill ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 30);

    // Dragged by its caption like a title bar.
    const QPoint before = form->pos();
    const QPoint grip = strip.center();
    // Press at the caption centre, send a raw move 40,25 further on with the left button held,
    // then release. The form must shift by exactly that offset.
    QTest::mousePress(form, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(form->mapToGlobal(grip + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &move);
    QTest::mouseRelease(form, Qt::LeftButton, {}, grip + QPoint(40, 25));
    EXPECT_EQ(form->pos(), before + QPoint(40, 25));
    sink.hideProgress();
}

} // namespace
} // namespace orvane
