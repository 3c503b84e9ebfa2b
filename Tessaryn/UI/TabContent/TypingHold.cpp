#include "UI/TabContent/TypingHold.h"

#include "MarkloomViews/WaitingKeyCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Tessaryn {

TypingHold::TypingHold(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

TypingHold::~TypingHold()
{
    if (m_engaged)
        qApp->removeEventFilter(this);
}

void TypingHold::engage()
{
    if (m_engaged)
        return;
    m_engaged = true;
    qApp->installEventFilter(this);
}

void TypingHold::release()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    qApp->removeEventFilter(this);
    const std::vector<std::unique_ptr<QKeyEvent>> held = std::exchange(m_held, {});
    for (const std::unique_ptr<QKeyEvent> &key : held) {
        // Asked anew for every key: one of them may move the focus (Tab, Return in a field).
        QWidget *target = m_window ? m_window->window()->focusWidget() : nullptr;
        if (!target)
            return;
        QCoreApplication::sendEvent(target, key.get());
    }
}

bool TypingHold::isInWindow(QObject *object) const
{
    // Widgets only: what reaches a widget reaches its native window first, and the same
    // event is handed on to the widget, where it is held.
    const auto *widget = qobject_cast<const QWidget *>(object);
    return m_window && widget && widget->window() == m_window->window();
}

bool TypingHold::isTypedAt(QObject *object) const
{
    // What the user types now goes to the widget with the window's keyboard focus, or
    // to the window itself. A key sent to another of its widgets was typed before the
    // hold, where it is sent back to: a page hands the keys it did not take to its view's
    // parent, the editor's own hold hands the keys it kept to the page they were typed
    // into. Held, such a key would be pressed again in whatever takes the keyboard next.
    if (!isInWindow(object))
        return false;
    QWidget *window = m_window->window();
    QWidget *focus = window->focusWidget();
    return object == (focus ? focus : window);
}

bool TypingHold::holds(const QKeyEvent &release) const
{
    // A key pressed before the hold (the Return that opened the note) comes up as usual.
    return std::any_of(m_held.cbegin(), m_held.cend(), [&](const std::unique_ptr<QKeyEvent> &held) {
        return held->type() == QEvent::KeyPress && held->key() == release.key()
            && held->nativeScanCode() == release.nativeScanCode();
    });
}

bool TypingHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (isInWindow(watched))
            release();
        return false;
    case QEvent::ShortcutOverride: {
        if (!isTypedAt(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        constexpr Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (key->modifiers() & command) {
            // A web engine with the keyboard is not asked about a key whose press would
            // wait here; another widget is, as always, and takes the key or leaves it to
            // the window's shortcut.
            if (!Markloom::WaitingKeyCheck::isEngineInput(QApplication::focusWidget()))
                return false;
            Markloom::WaitingKeyCheck::answer(*key);
            return true;
        }
        // A plain key is typing: accepted here, it fires no shortcut and its press follows.
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isTypedAt(watched) || (event->type() == QEvent::KeyRelease && !holds(*key)))
            return false;
        m_held.push_back(std::unique_ptr<QKeyEvent>(key->clone()));
        return true;
    }
    default:
        return false;
    }
}

} // namespace Tessaryn
