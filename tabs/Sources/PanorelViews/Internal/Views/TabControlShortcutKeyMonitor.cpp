/*
 * Decides when shortcut hints appear: a qualifying modifier must stay held for a set delay while
 * the host window is active. Key events from an application-wide filter, activation of the host
 * window, start() and a change of host all lead to update(), which either arms a single-shot timer
 * or withdraws the hint. When the timer fires, the keyboard and active window are checked afresh
 * before the hint shows. start() and setHostWindow() may be called in either order.
 */
#include "PanorelViews/Internal/Views/TabControlShortcutKeyMonitor.h"

#include "Panorel/Internal/Views/TabShortcutHints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace Panorel {

namespace {

// Lock keys are not listed, so pressing Caps Lock counts as an ordinary key and cancels the hint.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Gives null for receivers that are not widgets; isCurrentWindow() then goes by the active window
// instead.
QWidget *windowOf(QObject *receiver)
{
    return receiver && receiver->isWidgetType() ? static_cast<QWidget *>(receiver)->window() : nullptr;
}

} // namespace

TabControlShortcutKeyMonitor::TabControlShortcutKeyMonitor(QObject *parent, int delayMs,
                                                           std::function<Qt::KeyboardModifiers()> currentModifiers)
    : QObject(parent),
      m_shortcutModifierSymbol(TabShortcutHintRules::modifierSymbol()),
      m_currentModifiers(std::move(currentModifiers))
{
    m_pendingShow = new QTimer(this);
    m_pendingShow->setSingleShot(true);
    m_pendingShow->setInterval(delayMs);
    connect(m_pendingShow, &QTimer::timeout, this, &TabControlShortcutKeyMonitor::showIfStillHeld);
}

TabControlShortcutKeyMonitor::~TabControlShortcutKeyMonitor()
{
    if (m_started)
        qApp->removeEventFilter(this);
    removeHostWindowObservers();
}

Qt::KeyboardModifiers TabControlShortcutKeyMonitor::currentModifiers() const
{
    // The fallback asks for the keyboard's state at this moment, not the state as of the last
    // delivered event.
    return m_currentModifiers ? m_currentModifiers() : QGuiApplication::queryKeyboardModifiers();
}

bool TabControlShortcutKeyMonitor::isHintPending() const
{
    return m_pendingShow->isActive();
}

void TabControlShortcutKeyMonitor::start()
{
    if (!m_started) {
        m_started = true;
        qApp->installEventFilter(this);
        m_applicationStateConnection =
            connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                // Once another application is active, the release of the modifier may never arrive
                // here, and the hint would stay up.
                if (state != Qt::ApplicationActive)
                    cancelPendingHintShow(true);
            });
        // stop() detaches from the host window but remembers it, so a restart has to attach again.
        if (m_hostWindow && !m_observesHostWindow)
            installHostWindowObservers();
    }
    update(currentModifiers(), nullptr, false);
}

void TabControlShortcutKeyMonitor::stop()
{
    if (m_started) {
        m_started = false;
        qApp->removeEventFilter(this);
        disconnect(m_applicationStateConnection);
    }
    removeHostWindowObservers();
    cancelPendingHintShow(true);
}

void TabControlShortcutKeyMonitor::setHostWindow(QWidget *window)
{
    if (m_hostWindow) {
        if (!window) {
            removeHostWindowObservers();
            m_hostWindow = nullptr;
            cancelPendingHintShow(true);
            return;
        }
        if (window == m_hostWindow)
            return;
    } else if (!window) {
        return;
    }
    // Must come before m_hostWindow changes, since the old window's filter is removed through that
    // member.
    removeHostWindowObservers();
    m_hostWindow = window;
    installHostWindowObservers();
    update(currentModifiers(), nullptr, false);
}

void TabControlShortcutKeyMonitor::installHostWindowObservers()
{
    if (!m_hostWindow)
        return;
    m_hostWindow->installEventFilter(this);
    m_observesHostWindow = true;
}

void TabControlShortcutKeyMonitor::removeHostWindowObservers()
{
    if (m_hostWindow && m_observesHostWindow)
        m_hostWindow->removeEventFilter(this);
    m_observesHostWindow = false;
}

bool TabControlShortcutKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // While started, events sent to the host window itself pass through both filters. The repeat
    // is harmless: update() leaves a running timer alone, and cancelling twice changes nothing.
    if (m_observesHostWindow && watched == m_hostWindow) {
        if (event->type() == QEvent::WindowActivate)
            update(currentModifiers(), nullptr, false);
        else if (event->type() == QEvent::WindowDeactivate)
            cancelPendingHintShow(true);
    }
    if (!m_started || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QWidget *eventWindow = windowOf(watched);
    if (isModifierKey(key->key())) {
        const bool pressed = event->type() == QEvent::KeyPress;
        // The event's own flags may not yet reflect the modifier being pressed or released, so the
        // resulting state is worked out from flags, key and direction.
        update(TabShortcutHintRules::modifiersAfterKey(key->modifiers(), key->key(), pressed), eventWindow,
               eventWindow != nullptr);
    } else if (event->type() == QEvent::KeyPress && isCurrentWindow(eventWindow, eventWindow != nullptr)) {
        // With Ctrl held and C pressed before the delay ends, the timer stops and no hint flashes
        // up. Ctrl still being down does not rearm it; that takes another call to update().
        cancelPendingHintShow(true); // the key still reaches its widget
    }
    return false;
}

bool TabControlShortcutKeyMonitor::isCurrentWindow(QWidget *eventWindow, bool hasEventWindow) const
{
    if (!m_hostWindow || !m_hostWindow->isActiveWindow())
        return false;
    // A key sent to another window does not count, even while the host is active.
    return hasEventWindow ? eventWindow == m_hostWindow : QApplication::activeWindow() == m_hostWindow;
}

void TabControlShortcutKeyMonitor::update(Qt::KeyboardModifiers modifiers, QWidget *eventWindow, bool hasEventWindow)
{
    if (TabShortcutHintRules::qualifies(m_visibility, modifiers, isCurrentWindow(eventWindow, hasEventWindow), true)) {
        if (m_isShortcutHintVisible)
            m_shortcutModifierSymbol = TabShortcutHintRules::modifierSymbol();
        else
            queueHintShow();
        return;
    }
    cancelPendingHintShow(true);
}

void TabControlShortcutKeyMonitor::queueHintShow()
{
    // A showing already pending for the same modifier keeps its time.
    if (!m_pendingShow->isActive())
        m_pendingShow->start();
}

void TabControlShortcutKeyMonitor::showIfStillHeld()
{
    // The modifier may have been released, or the window changed, during the delay.
    const Qt::KeyboardModifiers held = currentModifiers();
    if (!TabShortcutHintRules::qualifies(m_visibility, held, isCurrentWindow(nullptr, false), true))
        return;
    if (!TabShortcutHintRules::isHintModifier(currentModifiers()) || m_visibility == TabShortcutHintVisibility::Hidden)
        return;
    m_shortcutModifierSymbol = TabShortcutHintRules::modifierSymbol();
    setShortcutHintVisible(true);
}

void TabControlShortcutKeyMonitor::cancelPendingHintShow(bool resetVisible)
{
    m_pendingShow->stop();
    if (resetVisible)
        setShortcutHintVisible(false);
}

void TabControlShortcutKeyMonitor::setShortcutHintVisible(bool visible)
{
    if (visible == m_isShortcutHintVisible)
        return;
    // Set before the signal, so that listeners reading the flag see the new value.
    m_isShortcutHintVisible = visible;
    Q_EMIT isShortcutHintVisibleChanged();
}

} // namespace Panorel
