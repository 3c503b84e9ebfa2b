#include "App/Window/WindowKeyboard.h"

#include "App/Window/QuestionKeys.h"

#include "Platform/KeyClock.h"
#include "Platform/Shortcuts.h"
#include "Platform/WindowSystemKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace Tessaryn {

namespace {

bool isQuestion(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget || !widget->isWindow() || !widget->isModal())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Dialog || type == Qt::Sheet;
}

// Quit (its key in the shortcut table, or the desktop's): the way out, never kept.
bool isTheWayOut(const QEvent &key)
{
    const QEvent::Type type = key.type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    const auto &press = static_cast<const QKeyEvent &>(key);
    return press.matches(QKeySequence::Quit) || QKeySequence(press.keyCombination()) == Platform::Shortcuts::quit();
}

// Every modal dialog of the application as it shows, whoever made it and whatever its parent
// (a window, a widget deep inside it, none): handed to the keyboard owner of the window it
// is asked over, the one it names or else the one active as it shows.
class ModalDialogs : public QObject {
public:
    static void watch()
    {
        static QPointer<ModalDialogs> shared;
        if (!shared)
            shared = new ModalDialogs;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !isQuestion(watched))
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        for (QWidget *over = dialog->parentWidget(); over; over = over->window()->parentWidget()) {
            if (WindowKeyboard *owner = WindowKeyboard::of(over->window())) {
                owner->watchQuestion(dialog);
                return false;
            }
        }
        if (WindowKeyboard *owner = WindowKeyboard::of(QApplication::activeWindow()))
            owner->watchQuestion(dialog);
        return false;
    }

private:
    ModalDialogs()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
};

} // namespace

WindowKeyboard::WindowKeyboard(QWidget *window, std::function<QWidget *()> activeTabContent)
    : Platform::KeyboardOwner(window)
    , m_activeTabContent(std::move(activeTabContent))
{
    ModalDialogs::watch();
    // What the window system delivers is watched from the first key on, and so is the time
    // each key was pressed at.
    Platform::WindowSystemKeys::instance();
    Platform::KeyClock::instance();
}

WindowKeyboard::~WindowKeyboard() = default;

WindowKeyboard *WindowKeyboard::of(const QWidget *window)
{
    return qobject_cast<WindowKeyboard *>(Platform::KeyboardOwner::of(window));
}

QWidget *WindowKeyboard::window() const
{
    return qobject_cast<QWidget *>(parent());
}

bool WindowKeyboard::isInPalette(const QWidget *widget) const
{
    return m_palette && widget && (widget == m_palette || m_palette->isAncestorOf(widget));
}

void WindowKeyboard::moveTo(QWidget *target, Qt::FocusReason reason)
{
    if (!target)
        return;
    countMove();
    if (m_palette && !isInPalette(target)) {
        m_behindPalette = target;
        return;
    }
    // Qt's focus proxies take it on to the widget that takes keys there: a tab's content to
    // its pane, a pane to its text, viewer or search field.
    target->setFocus(reason);
}

void WindowKeyboard::moveToActiveTab(Qt::FocusReason reason)
{
    if (QWidget *content = m_activeTabContent ? m_activeTabContent() : nullptr)
        moveTo(content, reason);
}

void WindowKeyboard::paletteOpened(QWidget *palette)
{
    countMove();
    if (!m_palette)
        m_behindPalette = window() ? window()->focusWidget() : nullptr;
    m_palette = palette;
}

void WindowKeyboard::paletteClosed()
{
    if (!m_palette)
        return;
    m_palette = nullptr;
    const QPointer<QWidget> behind = std::exchange(m_behindPalette, nullptr);
    if (behind && behind->isVisible())
        moveTo(behind, Qt::OtherFocusReason);
    else
        moveToActiveTab();
}

std::shared_ptr<void> WindowKeyboard::holdKeys()
{
    // The keyboard is on its way to what is not shown yet: keys handed on after the command
    // that asked for the hold come here too (HeldKeys sees the move), and wait with the rest.
    countMove();
    // One hold for all who wait for the same thing (it points at nothing: only its end counts).
    if (!m_held.expired())
        return m_held.lock();
    QWindow *at = window() ? window()->windowHandle() : nullptr;
    if (!at)
        return nullptr;
    // Keys the window system delivered before the hold began are in Qt's queue already:
    // they are taken as they reach the window.
    m_heldAt = at;
    at->installEventFilter(this);
    const QPointer<WindowKeyboard> self(this);
    std::shared_ptr<void> held(nullptr, [self](void *) {
        if (!self)
            return;
        if (self->m_heldAt)
            self->m_heldAt->removeEventFilter(self);
        self->m_heldAt = nullptr;
        self->passWaitingKeys();
    });
    m_held = held;
    return held;
}

void WindowKeyboard::pass(Keys keys)
{
    for (std::unique_ptr<QEvent> &key : keys)
        m_waiting.push_back(std::move(key));
    passWaitingKeys();
}

QuestionKeys *WindowKeyboard::shownQuestion() const
{
    for (const QPointer<QuestionKeys> &question : m_questions)
        if (question && question->isAsking() && question->dialog() && question->dialog()->isVisible())
            return question;
    return nullptr;
}

void WindowKeyboard::passWaitingKeys()
{
    // Each key goes where the keyboard is when its turn comes: a command among them may
    // move it (and run this again, which leaves the rest to this loop).
    if (m_heldAt || m_answering || std::exchange(m_passing, true))
        return;
    const QPointer<WindowKeyboard> self(this);
    // A command among them that holds the keys again (a second Ctrl+W) leaves the rest
    // waiting for its own end.
    while (self && !m_waiting.empty() && !m_heldAt) {
        if (QuestionKeys *question = shownQuestion()) {
            // Typed before the question, they never answer it: they wait with what it keeps.
            Keys early(std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(m_waiting.end()));
            m_waiting.clear();
            question->keep(std::move(early));
            break;
        }
        QWidget *top = window();
        if (!top)
            break;
        const std::unique_ptr<QEvent> key = std::move(m_waiting.front());
        m_waiting.pop_front();
        Platform::KeyboardOwner::type(top->focusWidget() ? top->focusWidget() : top, *key);
    }
    if (self)
        m_passing = false;
}

void WindowKeyboard::passWaitingKeysNow()
{
    const QPointer<QWidget> top(window());
    while (top && !m_waiting.empty()) {
        const std::unique_ptr<QEvent> key = std::move(m_waiting.front());
        m_waiting.pop_front();
        Platform::KeyboardOwner::type(top->focusWidget() ? top->focusWidget() : top.data(), *key);
    }
}

void WindowKeyboard::watchQuestion(QWidget *dialog)
{
    // A dialog shown again (an alert kept for the next time) is guarded anew; one guarded
    // already for this showing stays as it is.
    for (QuestionKeys *earlier : dialog->findChildren<QuestionKeys *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (earlier->isAsking())
            return;
        earlier->deleteLater();
    }
    const QPointer<WindowKeyboard> self(this);
    m_questions.removeAll(nullptr);
    auto *question = new QuestionKeys(dialog, [self](Keys kept) {
        if (self)
            self->questionClosed(std::move(kept));
    });
    m_questions << question;
    // Typed before the question, the keys that waited never answer it: they wait with what
    // it keeps.
    if (!m_waiting.empty()) {
        Keys early(std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(m_waiting.end()));
        m_waiting.clear();
        question->keep(std::move(early));
    }
}

void WindowKeyboard::questionClosed(Keys kept)
{
    countMove();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        m_waiting.push_front(std::move(*it));
    // They go on once the answer has been carried out (the note Don't Save opened, the text
    // Cancel stayed with), with the keys that still reach the gone question behind them.
    m_answering = true;
    QTimer::singleShot(0, this, [this] {
        m_answering = false;
        takeBack();
        passWaitingKeys();
    });
}

void WindowKeyboard::takeBack()
{
    // Another question of the window is still up: it has the keyboard now, and the keys
    // typed since go to it.
    if (QuestionKeys *question = shownQuestion()) {
        QWidget *dialog = question->dialog();
        Platform::WindowSystemKeys::instance().handTo(dialog->windowHandle());
        dialog->activateWindow();
        return;
    }
    QWidget *top = window();
    if (!top || !top->isVisible()) {
        // The window went with the answer: keys go where the window system sends them.
        Platform::WindowSystemKeys::instance().handTo(nullptr);
        return;
    }
    // Keys typed since the question closed follow, once the window (or a dialog of the
    // application in front of it) has the keyboard.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->windowHandle()) {
        Platform::WindowSystemKeys::instance().handTo(modal->windowHandle());
        return;
    }
    Platform::WindowSystemKeys::instance().handTo(top->windowHandle());
    // Without a window manager nothing gives it back, and Qt may still count the gone
    // question, or this window, as the active one: the window asks for it unless another
    // of the application's windows has it now.
    const QWidget *active = QApplication::activeWindow();
    if (!active || active == top || !active->isVisible() || active->parentWidget() == top)
        top->activateWindow();
}

bool WindowKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_heldAt && m_heldAt) {
        const QEvent::Type type = event->type();
        // A key's shortcut check is answered here, in the place of the widget that has the
        // keyboard now: a web engine would keep the editing command of a key it is only
        // asked about and run it with the next key press it gets. Taken, the key comes on
        // and waits, a window command too: it runs in its turn after the keys before it.
        // Quit is the way out, never kept: what waits goes where the keyboard is now (the
        // note still closing, say), before it, so that the quit counts it as that note's.
        if (isTheWayOut(*event)) {
            if (type == QEvent::ShortcutOverride)
                passWaitingKeysNow();
            return false;
        }
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            m_waiting.push_back(std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        return false;
    }
    return Platform::KeyboardOwner::eventFilter(watched, event);
}

} // namespace Tessaryn
