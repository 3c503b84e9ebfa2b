#include "App/Window/WindowKeyboard.h"

#include "App/Window/QuestionKeys.h"

#include "Platform/KeyClock.h"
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

// Whether the modal dialog keeps the keys from the window: asked over the whole application,
// or over the window (or a dialog over it).
bool keepsKeysFrom(const QWidget &modal, const QWidget &window)
{
    if (modal.windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget *over = modal.parentWidget(); over; over = over->window()->parentWidget())
        if (over->window() == &window)
            return true;
    return false;
}

// Every modal dialog of the application as it shows, whoever made it and whatever its parent
// (a window, a widget deep inside it, none): handed to the keyboard owner of the window it
// is asked over, the one it names or else the one active as it shows. A window of its own
// without one (the settings, a version window) is given one then, so that the dialogs of
// every window meet the same guard.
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
        if (WindowKeyboard *owner = ownerOver(*dialog))
            owner->watchQuestion(dialog);
        return false;
    }

private:
    ModalDialogs()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    static WindowKeyboard *ownerOver(const QWidget &dialog)
    {
        for (QWidget *over = dialog.parentWidget(); over; over = over->window()->parentWidget())
            if (WindowKeyboard *owner = WindowKeyboard::of(over->window()))
                return owner;
        // The first window it is asked over that is no dialog itself.
        QWidget *over = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
        while (over && isQuestion(over))
            over = over->parentWidget() ? over->parentWidget()->window() : nullptr;
        if (!over || over == &dialog)
            return nullptr;
        if (WindowKeyboard *owner = WindowKeyboard::of(over))
            return owner;
        return new WindowKeyboard(over, {});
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
    const quint64 hold = ++m_holds;
    std::shared_ptr<void> held(nullptr, [self, hold](void *) {
        // A hold let go untaken ended already.
        if (self && hold == self->m_holds)
            self->endHold();
    });
    m_held = held;
    return held;
}

void WindowKeyboard::endHold()
{
    if (m_heldAt)
        m_heldAt->removeEventFilter(this);
    m_heldAt = nullptr;
    ++m_holds;
    passWaitingKeys();
}

void WindowKeyboard::letGo(const std::shared_ptr<void> &hold)
{
    // A hold points at nothing: it is this one when it shares its owner.
    const bool running = !m_held.expired() && !hold.owner_before(m_held) && !m_held.owner_before(hold);
    if (!running)
        return;
    m_held.reset();
    // What ended it is carried out first (a note whose page does not answer takes the
    // keyboard back from the page, to keep what is typed there): until then the keys typed
    // meanwhile wait behind those kept, then all go where the keyboard is. A hold begun
    // meanwhile keeps them on until its own end.
    const quint64 ended = ++m_holds;
    QTimer::singleShot(0, this, [this, ended] {
        if (ended == m_holds)
            endHold();
    });
}

void WindowKeyboard::pass(Keys keys)
{
    for (std::unique_ptr<QEvent> &key : keys)
        m_waiting.push_back(std::move(key));
    passWaitingKeys();
}

QuestionKeys *WindowKeyboard::questionInFront() const
{
    // Qt keeps the modal dialog shown last in front of the others still up, which it blocks:
    // of questions asked over questions only that one takes keys.
    const QWidget *front = QApplication::activeModalWidget();
    for (const QPointer<QuestionKeys> &question : m_questions)
        if (question && question->isAsking() && question->dialog() == front)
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
        if (QuestionKeys *question = questionInFront()) {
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
    // A question still up in front of the window (the next one asked over it, or another
    // window's asked over the whole application) has the keyboard now, and the keys typed
    // since go to it; without a window manager nothing else would give it the keyboard.
    QWidget *top = window();
    if (QWidget *front = QApplication::activeModalWidget(); front && front->windowHandle() && (!top || keepsKeysFrom(*front, *top))) {
        Platform::WindowSystemKeys::instance().handTo(front->windowHandle());
        front->activateWindow();
        return;
    }
    if (!top || !top->isVisible()) {
        // The window went with the answer: keys go where the window system sends them.
        Platform::WindowSystemKeys::instance().handTo(nullptr);
        return;
    }
    // Keys typed since the question closed follow, once the window has the keyboard.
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
        if (Platform::KeyboardOwner::isTheWayOut(*event)) {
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
