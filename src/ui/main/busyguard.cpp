// Refusing commands and input while long work runs.
#include "ui/main/busyguard.h"

#include "core/platform/busystate.h"
#include "ui/main/progressform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvane {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

TBusyGuard::TBusyGuard(const QList<QAction *> &commands, const QList<QWidget *> &widgets, QObject *parent)
    : QObject(parent), fCommands(new QActionGroup(this))
{
    // A disabled group keeps its actions disabled whatever they are told, and gives each back the
    // state it was last given once the group is enabled again.
    fCommands->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction *action : commands) {
        fCommands->addAction(action);
    }
    for (QWidget *widget : widgets) {
        fWidgets.append(widget);
    }
    TBusyState &state = BusyState();
    connect(&state, &TBusyState::busyChanged, this, &TBusyGuard::followBusy);
    connect(&state, &TBusyState::waitingChanged, this, &TBusyGuard::followWaiting);
    followBusy(state.Busy());
    followWaiting(state.Waiting());
}

TBusyGuard::~TBusyGuard()
{
    followWaiting(false);
}

void TBusyGuard::followBusy(bool busy)
{
    fCommands->setEnabled(!busy);
    for (const QPointer<QWidget> &widget : std::as_const(fWidgets)) {
        if (widget) {
            widget->setEnabled(!busy);
        }
    }
}

void TBusyGuard::followWaiting(bool waiting)
{
    if (waiting == fFiltering) {
        return;
    }
    fFiltering = waiting;
    if (waiting) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool TBusyGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!IsUserInput(event->type())) {
        return false;
    }
    // Shortcuts go to the actions, not to a window.
    if (event->type() == QEvent::Shortcut) {
        return true;
    }
    // Window-system objects pass the event on to their widgets, which are judged here in turn.
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget) {
        return false;
    }
    // The progress window stays movable by its caption.
    return !qobject_cast<const TProgressForm *>(widget->window());
}

} // namespace orvane
