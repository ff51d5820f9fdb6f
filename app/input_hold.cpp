#include "app/input_hold.h"

#include "skin/skinned_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace orvane {
namespace {

// A copy of a mouse, wheel or key event, or null for any other event.
std::unique_ptr<QEvent> copyOfInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        return std::make_unique<QMouseEvent>(
            mouse->type(), mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
            mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<const QWheelEvent *>(event);
        return std::make_unique<QWheelEvent>(
            wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
            wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
            wheel->source(), wheel->pointingDevice());
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        return std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(),
                                           key->nativeScanCode(), key->nativeVirtualKey(),
                                           key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                                           key->count(), key->device());
    }
    default:
        return nullptr;
    }
}

bool isKey(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

} // namespace

InputHold::InputHold(SkinnedWindow &window) : m_window(&window) {}

InputHold::~InputHold()
{
    watch(false);
}

InputHold::Holding::Holding(InputHold &hold) : m_hold(hold)
{
    ++hold.m_holding;
    hold.watch(true);
}

InputHold::Holding::~Holding()
{
    if (--m_hold.m_holding == 0)
        m_hold.scheduleHandOver();
}

// Queued, so it runs in whichever event loop comes next; one event at a time,
// since the one handed over may end that loop (the key that closes a box) or
// start a wait of its own.
void InputHold::scheduleHandOver()
{
    if (m_held.empty()) {
        watch(m_holding > 0);
        return;
    }
    if (std::exchange(m_handOverQueued, true))
        return;
    QMetaObject::invokeMethod(this, &InputHold::handOverNext, Qt::QueuedConnection);
}

void InputHold::handOverNext()
{
    m_handOverQueued = false;
    if (m_holding > 0 || m_held.empty())
        return; // the wait that runs this loop hands it over when it ends
    QWindow *target = m_held.front().first;
    // Keys go where the keyboard goes: to a modal box that opened meanwhile,
    // once it has the focus. The pointer's input stays aimed at the window,
    // which such a box blocks.
    if (isKey(*m_held.front().second)) {
        if (QWindow *modal = QGuiApplication::modalWindow()) {
            if (modal != QGuiApplication::focusWindow()) {
                waitForFocus(modal);
                return;
            }
            target = modal;
        }
    }
    const std::unique_ptr<QEvent> event = std::move(m_held.front().second);
    m_held.pop_front();
    // A window closed during the wait takes nothing more.
    if (target && target->isVisible()) {
        m_handingOver = event.get();
        QCoreApplication::sendEvent(target, event.get());
        m_handingOver = nullptr;
    }
    scheduleHandOver();
}

// Until the box has the focus, or is gone without having had it.
void InputHold::waitForFocus(QWindow *modal)
{
    if (m_waitingForFocus)
        return;
    m_waitingForFocus = true;
    const auto resume = [this] {
        if (std::exchange(m_waitingForFocus, false))
            scheduleHandOver();
    };
    connect(qApp, &QGuiApplication::focusWindowChanged, this, resume, Qt::SingleShotConnection);
    connect(modal, &QWindow::visibleChanged, this, resume, Qt::SingleShotConnection);
}

void InputHold::watch(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || watched != m_window->windowHandle() || event == m_handingOver)
        return false;
    // The frame's buttons stay live; mouse moves over them too, for their hover.
    if (event->isPointerEvent()) {
        const auto *pointer = static_cast<const QSinglePointEvent *>(event);
        if (m_window->isFrameControlAt(pointer->position().toPoint()))
            return false;
    }
    std::unique_ptr<QEvent> copy = copyOfInput(event);
    if (!copy)
        return false;
    m_held.emplace_back(static_cast<QWindow *>(watched), std::move(copy));
    return true;
}

} // namespace orvane
