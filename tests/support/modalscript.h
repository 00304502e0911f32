// Drives the next modal dialog (or popup menu, for T a QMenu) a command opens, with a watchdog on both ends: a dialog
// that never appears fails the test at the latest when the script goes out of scope, and a dialog the steps leave open
// is rejected after a few seconds with a failure, so neither case hangs the test binary until CTest's limit.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace orvane::test {

template <typename T = QDialog>
class ModalScript
{
public:
    explicit ModalScript(std::function<void(T &)> steps, int timeoutMs = 5000) : fState(std::make_shared<State>())
    {
        fState->steps = std::move(steps);
        fState->deadline = QDeadlineTimer(timeoutMs);
        fState->timeoutMs = timeoutMs;
        // Polled rather than posted once: the dialog may be built and shown only after some event processing.
        fState->poll.setInterval(10);
        std::weak_ptr<State> weak = fState;
        QObject::connect(&fState->poll, &QTimer::timeout, [weak] {
            if (auto state = weak.lock()) {
                Poll(*state);
            }
        });
        fState->poll.start();
    }

    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    ~ModalScript()
    {
        fState->poll.stop();
        if (!fState->ran) {
            ADD_FAILURE() << "the expected window never appeared";
        }
    }

    bool ran() const { return fState->ran; }

private:
    struct State
    {
        std::function<void(T &)> steps;
        QDeadlineTimer deadline;
        int timeoutMs = 0;
        QTimer poll;
        bool ran = false;
    };

    static void Poll(State &state)
    {
        QWidget *modal = nullptr;
        if constexpr (std::is_base_of_v<QMenu, T>) {
            modal = QApplication::activePopupWidget();
        } else {
            modal = QApplication::activeModalWidget();
        }
        if (auto *window = qobject_cast<T *>(modal)) {
            state.poll.stop();
            state.ran = true;
            QPointer<QWidget> guarded(window);
            QTimer::singleShot(state.timeoutMs, window, [guarded] {
                if (guarded && guarded->isVisible()) {
                    ADD_FAILURE() << "the window was left open";
                    Close(guarded);
                }
            });
            state.steps(*window);
            return;
        }
        if (state.deadline.hasExpired()) {
            state.poll.stop();
            ADD_FAILURE() << "the expected window did not appear in time";
            // Some other modal window (say a message box) would keep the command waiting for ever.
            if (modal) {
                Close(modal);
            }
        }
    }

    static void Close(QWidget *window)
    {
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }

    std::shared_ptr<State> fState;
};

} // namespace orvane::test
