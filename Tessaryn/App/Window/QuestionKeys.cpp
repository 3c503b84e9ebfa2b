#include "App/Window/QuestionKeys.h"

#include "Platform/KeyClock.h"
#include "Platform/ModifierKeys.h"
#include "Platform/WindowSystemKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tessaryn {

namespace {

bool pressesAButton(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool movesBetweenButtons(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down;
}

} // namespace

QuestionKeys::Verdict QuestionKeys::verdict(const Press &press, const At &at, const Moment &moment)
{
    // What was typed before the dialog showed was for the text.
    if (!moment.shownAt || press.time < *moment.shownAt)
        return Verdict::keptForTheWindow;
    const bool answers = pressesAButton(press.key) || movesBetweenButtons(press.key);
    const bool seen = press.time >= *moment.shownAt + moment.interval;
    if (at.focusTakesText) {
        // A field takes what is typed into it and a key held down there; its Return only
        // once the dialog has been on the screen for the interval, never held: the name
        // typed into it ends with Return, a Return typed on as it came does not accept the
        // name it proposes.
        if (answers && press.repeat)
            return Verdict::keptForTheWindow;
        const bool accepts = press.key == Qt::Key_Return || press.key == Qt::Key_Enter;
        return !accepts || seen ? Verdict::reachesTheDialog : Verdict::keptForTheWindow;
    }
    if (press.repeat)
        return Verdict::keptForTheWindow;
    // Space presses the focused button only where the user went among the buttons: typed at
    // a question that came up by itself, whatever the pause before it, it is for the text.
    if (press.key == Qt::Key_Space && at.onAButton)
        return at.amongItsButtons ? Verdict::reachesTheDialog : Verdict::keptForTheWindow;
    if (!answers)
        return Verdict::keptForTheWindow;
    // Pressed on purpose: once the dialog has been on the screen for the interval, and not
    // within the interval of the key before it (the user still typing on).
    const bool onPurpose = seen && press.time >= moment.previousPress + moment.interval;
    return onPurpose ? Verdict::reachesTheDialog : Verdict::keptForTheWindow;
}

QuestionKeys::QuestionKeys(QWidget *dialog, std::function<void(Platform::KeyboardOwner::Keys)> keptGoOn)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_keptGoOn(std::move(keptGoOn))
    , m_previousPress(Platform::KeyClock::instance().lastPress().value_or(0))
{
    dialog->installEventFilter(this);
    if (dialog->isVisible())
        shown();
}

void QuestionKeys::keep(Platform::KeyboardOwner::Keys keys)
{
    m_kept.insert(m_kept.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
}

void QuestionKeys::shown()
{
    QWindow *window = m_dialog ? m_dialog->windowHandle() : nullptr;
    if (!window || window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);
    if (window->isExposed() && !m_exposedAt)
        m_exposedAt = Platform::KeyClock::instance().now();
    // Typed before the dialog has the keyboard, a key reaches the window it was typed at,
    // or nothing when that window waits for the dialog: it is kept for the dialog, which
    // judges it as any other.
    Platform::WindowSystemKeys::instance().handTo(window);
}

void QuestionKeys::closed()
{
    if (!m_keptGoOn)
        return;
    // What is typed at the gone dialog waits for the window it was asked over, behind what
    // was kept.
    Platform::WindowSystemKeys::instance().hold();
    std::exchange(m_keptGoOn, {})(std::exchange(m_kept, {}));
}

bool QuestionKeys::judge(QKeyEvent &key)
{
    if (key.type() == QEvent::KeyRelease) {
        m_lastRelease = {key.key(), key.timestamp()};
        if (!m_keptDown.contains(key.key()))
            return false;
        // Between two repeats the key is still held.
        if (!key.isAutoRepeat())
            m_keptDown.removeOne(key.key());
        m_kept.push_back(std::unique_ptr<QEvent>(key.clone()));
        return true;
    }
    // The window system repeats a key held down as a release and a press of the same
    // moment, which Qt marks as repeated when it reads both together.
    const bool repeat = key.isAutoRepeat() || (key.timestamp() != 0 && m_lastRelease == std::pair(key.key(), key.timestamp()));
    const qint64 pressedAt = Platform::KeyClock::instance().pressedAt(key.timestamp());
    const Moment moment{m_exposedAt, m_previousPress, QGuiApplication::styleHints()->mouseDoubleClickInterval()};
    // A key held down is pressed on and on: the next key is on purpose only after a pause.
    m_previousPress = std::max(m_previousPress, pressedAt);
    // A key that went down before it, or was kept, stays kept while it is held.
    if (repeat && m_keptDown.contains(key.key())) {
        m_kept.push_back(std::unique_ptr<QEvent>(key.clone()));
        return true;
    }
    QWidget *focus = m_dialog->focusWidget();
    const At at{focus && focus->testAttribute(Qt::WA_InputMethodEnabled), qobject_cast<QAbstractButton *>(focus) != nullptr,
                m_amongItsButtons};
    const Verdict verdict = QuestionKeys::verdict({key.key(), key.modifiers(), pressedAt, repeat}, at, moment);
    if (verdict == Verdict::reachesTheDialog) {
        if (movesBetweenButtons(key.key()))
            m_amongItsButtons = true;
        return false;
    }
    // Typed on at it: the next Space is for the text too, until the user goes among its buttons again.
    if (!Platform::isModifierKey(key.key()))
        m_amongItsButtons = false;
    m_kept.push_back(std::unique_ptr<QEvent>(key.clone()));
    if (!m_keptDown.contains(key.key()))
        m_keptDown << key.key();
    return true;
}

bool QuestionKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog) {
        if (event->type() == QEvent::Show)
            shown();
        else if (event->type() == QEvent::Hide)
            closed();
        return false;
    }
    if (watched != m_window || !m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        // The moment it came on the screen, as Qt tells it.
        if (!m_exposedAt && m_window->isExposed() && !m_blocked)
            m_exposedAt = Platform::KeyClock::instance().now();
        return false;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // Behind a question asked over it, it is not what the user looks at: it comes on the
        // screen for them once that one has gone and it is in front again.
        m_blocked = event->type() == QEvent::WindowBlocked;
        m_exposedAt.reset();
        if (!m_blocked && m_window->isExposed())
            m_exposedAt = Platform::KeyClock::instance().now();
        return false;
    case QEvent::MouseButtonPress:
        // A click in it: the user is at its buttons.
        if (m_keptGoOn && !m_blocked)
            m_amongItsButtons = true;
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_keptGoOn)
            return judge(static_cast<QKeyEvent &>(*event));
        // Typed right after the answer, a key can still reach the gone dialog, which the
        // window system counted as the one with the keyboard until it was closed: it is for
        // the window, after what was kept.
        if (QWidget *over = m_dialog->parentWidget(); over && !m_dialog->isVisible()) {
            Platform::KeyboardOwner::Keys late;
            late.push_back(std::unique_ptr<QEvent>(event->clone()));
            Platform::KeyboardOwner::passOn(over, std::move(late));
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace Tessaryn
