#include "App/Window/QuestionKeys.h"

#include "Platform/WindowSystemKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tessaryn {

namespace {

bool pressesAButton(int key, bool onAButton)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || (key == Qt::Key_Space && onAButton);
}

bool movesBetweenButtons(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down;
}

} // namespace

QuestionKeys::Verdict QuestionKeys::verdict(const Press &press, bool question, bool onAButton, const Moment &moment)
{
    // A panel or sheet takes what is pressed at it once it is on the screen (a name typed
    // into its field may end with Return); what was typed before it showed was for the text.
    if (!question)
        return moment.shownAt && press.time >= *moment.shownAt ? Verdict::reachesTheDialog : Verdict::keptForTheWindow;
    // Pressed on purpose: once the question has been on the screen for the interval, and not
    // within the interval of the key before it (the user still typing on).
    const bool onPurpose = moment.shownAt && press.time >= *moment.shownAt + quint64(moment.interval)
        && press.time >= moment.previousPress + quint64(moment.interval);
    if (pressesAButton(press.key, onAButton) || movesBetweenButtons(press.key))
        return onPurpose ? Verdict::reachesTheDialog : Verdict::keptForTheWindow;
    // A message box answers the letters of its buttons' names: none reaches it.
    return Verdict::keptForTheWindow;
}

QuestionKeys::QuestionKeys(QWidget *dialog, std::function<void(Platform::KeyboardOwner::Keys)> keptGoOn)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_keptGoOn(std::move(keptGoOn))
    , m_previousPress(Platform::WindowSystemKeys::instance().lastKeyPress())
{
    dialog->installEventFilter(this);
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
        if (!m_keptDown.removeOne(key.key()))
            return false;
        m_kept.push_back(std::unique_ptr<QEvent>(key.clone()));
        return true;
    }
    const bool question = qobject_cast<QMessageBox *>(m_dialog.data());
    QWidget *focus = m_dialog->focusWidget();
    const Moment moment{m_shownAt, m_previousPress, QGuiApplication::styleHints()->mouseDoubleClickInterval()};
    const Verdict verdict = QuestionKeys::verdict({key.key(), key.modifiers(), key.timestamp()}, question,
                                                  qobject_cast<QAbstractButton *>(focus) != nullptr, moment);
    if (!key.isAutoRepeat())
        m_previousPress = std::max(m_previousPress, quint64(key.timestamp()));
    if (verdict == Verdict::reachesTheDialog)
        return false;
    m_kept.push_back(std::unique_ptr<QEvent>(key.clone()));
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
        // The time it came on the screen, as the window system tells it.
        if (!m_shownAt && m_window->isExposed()) {
            const QPointer<QuestionKeys> self(this);
            Platform::WindowSystemKeys::instance().askTime(m_window, [self](quint64 time) {
                if (self && !self->m_shownAt)
                    self->m_shownAt = time;
            });
        }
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
