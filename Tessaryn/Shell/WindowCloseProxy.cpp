#include "Shell/WindowCloseProxy.h"

#include "Shell/AppDelegate.h"
#include "Shell/WindowDocuments.h"

#include <QCloseEvent>

namespace Tessaryn {

WindowCloseProxy *WindowCloseProxy::install(QWidget *window)
{
    if (!window)
        return nullptr;
    if (WindowCloseProxy *existing = of(window))
        return existing;
    return new WindowCloseProxy(window);
}

WindowCloseProxy *WindowCloseProxy::of(const QWidget *window)
{
    return window ? window->findChild<WindowCloseProxy *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WindowCloseProxy::WindowCloseProxy(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool WindowCloseProxy::eventFilter(QObject *watched, QEvent *event)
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
    documents->promptSaveAll([guard = QPointer<WindowCloseProxy>(this)](bool goOn) {
        // The answers may come while this close is still being handled, when a
        // nested close would do nothing: close on the next turn of the event loop.
        if (guard)
            QMetaObject::invokeMethod(guard, [guard, goOn] { if (guard) guard->closeAfterPrompt(goOn); }, Qt::QueuedConnection);
    });
    return true;
}

void WindowCloseProxy::closeAfterPrompt(bool goOn)
{
    m_prompting = false;
    if (!goOn || !m_window)
        return;
    // The window's layout is kept as it closes: drafts the user chose not to save leave it first.
    if (WindowDocuments *documents = WindowDocuments::of(m_window))
        documents->closeDiscardedDrafts();
    m_closingAfterPrompt = true;
    const QPointer<WindowCloseProxy> self(this);
    m_window->close(); // a window deleted on close takes this proxy with it
    if (self)
        m_closingAfterPrompt = false;
}

} // namespace Tessaryn
