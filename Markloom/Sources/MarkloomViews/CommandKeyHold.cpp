#include "MarkloomViews/CommandKeyHold.h"

#include "Markloom/EditorAction.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/WaitingKeyCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace Markloom {

namespace {

// A page that answers but has not taken the mark by then takes no input (a key the
// engine drops, say): the keys go on anyway. A page busy for long answers nothing,
// and gets them as soon as it answers.
constexpr int longestInputWaitMs = 3000;
// A key ordinary keyboards lack, which the page counts as a mark and lets go no further.
constexpr Qt::Key inputMarkKey = Qt::Key_F24;

bool isCommandKey(const QEvent &event)
{
    return (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride)
           && EditorAction::forKey(static_cast<const QKeyEvent &>(event).keyCombination());
}

} // namespace

CommandKeyHold::CommandKeyHold(QWebEngineView *view)
    : QObject(view)
    , m_view(view)
    , m_limit(new QTimer(this))
{
    m_limit->setSingleShot(true);
    m_limit->setInterval(longestInputWaitMs);
    connect(m_limit, &QTimer::timeout, this, &CommandKeyHold::release);
    // A page that is replaced or whose process ended answers no more scripts.
    connect(view->page(), &QWebEnginePage::loadStarted, this, &CommandKeyHold::pageReplaced);
    connect(view->page(), &QWebEnginePage::renderProcessTerminated, this, &CommandKeyHold::pageReplaced);
}

CommandKeyHold::~CommandKeyHold() = default;

void CommandKeyHold::setContext(WebViewContext *context)
{
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    // A command from the menu holds the keys typed after it too.
    if (context)
        connect(context, &WebViewContext::editorActionPerformed, this, &CommandKeyHold::holdUntilPageCaughtUp);
}

bool CommandKeyHold::filter(QObject *watched, QEvent *event)
{
    if (m_delivering || !m_context)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The command key comes to the view as a key press, held, instead of firing
        // the window's shortcut at once. Other shortcuts fire as always.
        if (isCommandKey(*event)) {
            event->accept();
            return true;
        }
        // A key that will be held is not offered to the engine until it is let go.
        if (m_holding) {
            WaitingKeyCheck::answer(*static_cast<QKeyEvent *>(event));
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: {
        const bool command = isCommandKey(*event);
        if (!m_holding && !command)
            return false;
        m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        if (!m_holding)
            holdUntilPageCaughtUp();
        return true;
    }
    default:
        return false;
    }
}

void CommandKeyHold::holdUntilPageCaughtUp()
{
    if (!m_view)
        return;
    m_holding = true;
    const quint64 hold = ++m_hold;
    m_limit->stop();
    sendInputMark();
    askWhetherCaughtUp(hold);
}

void CommandKeyHold::sendInputMark()
{
    QWidget *input = m_view->focusProxy();
    if (!input)
        return;
    ++m_marksSent;
    m_delivering = true;
    QKeyEvent press(QEvent::KeyPress, inputMarkKey, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &press);
    QKeyEvent up(QEvent::KeyRelease, inputMarkKey, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &up);
    m_delivering = false;
}

void CommandKeyHold::askWhetherCaughtUp(quint64 hold)
{
    // Scripts run in the order they were sent: this one answers once those before it ran.
    QPointer<CommandKeyHold> self(this);
    m_view->page()->runJavaScript(QStringLiteral("window.Markloom?.inputMarks"), [self, hold](const QVariant &marksTaken) {
        if (self)
            self->pageAnswered(hold, marksTaken);
    });
}

void CommandKeyHold::pageAnswered(quint64 hold, const QVariant &marksTaken)
{
    // Only the latest hold's answer ends it: a command run meanwhile holds again.
    if (!m_holding || hold != m_hold || !m_view)
        return;
    // A page that counts no marks (not started yet) cannot say more than that its scripts ran.
    bool counted = false;
    const qint64 taken = marksTaken.toLongLong(&counted);
    if (!counted || taken >= m_marksSent) {
        release();
        return;
    }
    if (!m_limit->isActive())
        m_limit->start();
    askWhetherCaughtUp(hold);
}

void CommandKeyHold::pageReplaced()
{
    m_marksSent = 0;
    release();
}

void CommandKeyHold::release()
{
    m_holding = false;
    m_limit->stop();
    bool keysSent = false;
    while (!m_holding && !m_held.empty()) {
        if (isCommandKey(*m_held.front().event) && keysSent) {
            // The page takes the keys before the command first.
            holdUntilPageCaughtUp();
            return;
        }
        const HeldEvent held = std::move(m_held.front());
        m_held.pop_front();
        if (!held.target)
            continue;
        if (isCommandKey(*held.event))
            perform(held); // an editor command holds the keys after it again
        else
            deliver(held);
        keysSent = true;
    }
}

void CommandKeyHold::perform(const HeldEvent &held)
{
    const QKeySequence pressed(static_cast<const QKeyEvent &>(*held.event).keyCombination());
    if (m_view && m_view->window()) {
        for (QAction *action : m_view->window()->findChildren<QAction *>()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                action->trigger();
                return;
            }
        }
    }
    deliver(held);
}

void CommandKeyHold::deliver(const HeldEvent &held)
{
    m_delivering = true;
    QCoreApplication::sendEvent(held.target, held.event.get());
    m_delivering = false;
}

} // namespace Markloom
