#include "MarkloomViews/EditCallHold.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/HeldKeys.h"

#include "Markloom/WebViewBridge.h"

#include <QWebEngineView>

namespace Markloom {

EditCallHold::EditCallHold(QWebEngineView *view)
    : QObject(view)
    , m_view(view)
{
}

EditCallHold::~EditCallHold() = default;

void EditCallHold::setContext(WebViewContext *context)
{
    if (m_context) {
        disconnect(m_context, nullptr, this, nullptr);
        disconnect(m_context->bridge(), nullptr, this, nullptr);
    }
    m_context = context;
    if (!context)
        return;
    connect(context, &WebViewContext::editSent, this, &EditCallHold::holdUntilThePageRanIt);
    // A page loaded anew answers nothing asked of the one before. One that ended takes no
    // key: what waits stays kept then, for the keeper of the note's keys.
    connect(context->bridge(), &WebViewBridge::pageLifeChanged, this, [this](PageLife::State state) {
        if (state == PageLife::State::loading)
            release();
    });
}

void EditCallHold::holdUntilThePageRanIt()
{
    if (!m_view || !m_context)
        return;
    // What is typed reaches the engine through the view's input widget.
    QWidget *input = m_view->focusProxy() ? m_view->focusProxy() : m_view.data();
    if (!m_keys || m_keys->parent() != input) {
        release();
        delete m_keys.data();
        m_keys = new HeldKeys(input);
    }
    m_keys->hold();
    // Asked in its turn behind the calls that made the change: answered once they have run.
    const quint64 command = ++m_command;
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->afterCallsRun([self, command](bool ran) {
        if (self && ran && command == self->m_command)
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
