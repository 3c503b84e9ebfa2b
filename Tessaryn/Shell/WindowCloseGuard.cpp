#include "Shell/WindowCloseGuard.h"

#include "Shell/AppDelegate.h"
#include "Shell/WindowDocuments.h"

#include <QCloseEvent>

namespace Tessaryn {

WindowCloseGuard *WindowCloseGuard::install(QWidget *window)
{
    if (!window)
        return nullptr;
    if (WindowCloseGuard *existing = of(window))
        return existing;
    return new WindowCloseGuard(window);
}

WindowCloseGuard *WindowCloseGuard::of(const QWidget *window)
{
    return window ? window->findChild<WindowCloseGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WindowCloseGuard::WindowCloseGuard(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool WindowCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    // Our own close after the answers, and closes made by a quit that already asked,
    // go straight on.
    if (m_closingAfterPrompt || AppDelegate::isTerminating())
        return false;
    WindowDocuments *documents = WindowDocuments::of(m_window);
    if (!documents || !documents->needsSavePrompt())
        return false;
    event->ignore();
    if (m_prompting)
        return true; // one pass of questions at a time
    m_prompting = true;
    documents->promptSaveAll([guard = QPointer<WindowCloseGuard>(this)](bool goOn) {
        // The answers may come while this close is still being handled, when a
        // nested close would do nothing: close on the next turn of the event loop.
        if (guard)
            QMetaObject::invokeMethod(guard, [guard, goOn] { if (guard) guard->closeAfterPrompt(goOn); }, Qt::QueuedConnection);
    });
    return true;
}

void WindowCloseGuard::closeAfterPrompt(bool goOn)
{
    m_prompting = false;
    if (!goOn || !m_window)
        return;
    m_closingAfterPrompt = true;
    const QPointer<WindowCloseGuard> self(this);
    m_window->close(); // a window deleted on close takes this guard with it
    if (self)
        m_closingAfterPrompt = false;
}

} // namespace Tessaryn
