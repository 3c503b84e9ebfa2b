#include "MarkloomViews/EditCallHold.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/HeldKeys.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace Markloom {

EditCallHold::EditCallHold(QWebEngineView *view)
    : QObject(view)
    , m_view(view)
{
    // A page that is replaced answers no more scripts. One whose process ended takes no
    // keys either: what waits is not handed to it.
    connect(view->page(), &QWebEnginePage::loadStarted, this, &EditCallHold::release);
}

EditCallHold::~EditCallHold() = default;

void EditCallHold::setContext(WebViewContext *context)
{
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    if (context)
        connect(context, &WebViewContext::editSent, this, &EditCallHold::holdUntilThePageRanIt);
}

void EditCallHold::holdUntilThePageRanIt()
{
    if (!m_view)
        return;
    // What is typed reaches the engine through the view's input widget.
    QWidget *input = m_view->focusProxy() ? m_view->focusProxy() : m_view.data();
    if (!m_keys || m_keys->parent() != input) {
        release();
        delete m_keys.data();
        m_keys = new HeldKeys(input);
    }
    m_keys->hold();
    // The page runs scripts in the order they are sent: this one answers once the command,
    // sent before it, has run.
    const quint64 command = ++m_command;
    const QPointer<EditCallHold> self(this);
    m_view->page()->runJavaScript(QStringLiteral("true"), [self, command](const QVariant &) {
        if (self && command == self->m_command)
            self->release();
    });
}

void EditCallHold::handWaitingKeysTo(HeldKeys &keeper)
{
    if (m_keys && m_keys->isHolding())
        m_keys->handTo(keeper);
}

void EditCallHold::release()
{
    if (!m_keys || !m_keys->isHolding())
        return;
    m_keys->handTo(qobject_cast<QWidget *>(m_keys->parent()));
}

} // namespace Markloom
