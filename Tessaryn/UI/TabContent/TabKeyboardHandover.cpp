#include "UI/TabContent/TabKeyboardHandover.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/TabAddress.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/TabContent/TypingHold.h"

#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"

#include <QApplication>
#include <QWidget>

namespace Tessaryn {

namespace {

// How often the state is looked at again besides the changes that are followed (a view
// shown in its window tells nobody), and how long keys wait at most for an editor whose
// page shows the document to take the focus. Loading has no such bound: a busy machine
// may take many seconds to start a page, and keys let go before it has the document
// would be lost.
constexpr int retryMs = 100;
constexpr int longestFocusMs = 10000;

} // namespace

TabKeyboardHandover::TabKeyboardHandover(QWidget *window, TabManager &tabs, WorkspaceState &state)
    : QObject(window)
    , m_tabs(&tabs)
    , m_state(&state)
    , m_hold(new TypingHold(window))
{
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &TabKeyboardHandover::check);
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(longestFocusMs);
    connect(&m_giveUp, &QTimer::timeout, this, &TabKeyboardHandover::finish);
    connect(&tabs, &TabManager::focusedTabChanged, this, &TabKeyboardHandover::scheduleCheck);
    connect(qApp, &QApplication::focusChanged, this, &TabKeyboardHandover::scheduleCheck);
}

bool TabKeyboardHandover::isHolding() const
{
    return m_hold->isEngaged();
}

void TabKeyboardHandover::begin()
{
    if (!m_hold->isEngaged()) {
        m_hold->engage();
        m_retry.start();
    }
    // Looked at once the change that began it has been carried out (a tab closing, a
    // document asked for).
    scheduleCheck();
}

void TabKeyboardHandover::scheduleCheck()
{
    if (!m_hold->isEngaged() || m_checkScheduled)
        return;
    m_checkScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_checkScheduled = false;
        check();
    }, Qt::QueuedConnection);
}

void TabKeyboardHandover::check()
{
    if (!m_hold->isEngaged() || !m_tabs || !m_state)
        return;
    const std::optional<Panorel::TabID> tab = m_tabs->activeFocusedTabID();
    Markloom::WebViewContext *context = tab ? m_state->webViewContext(*tab) : nullptr;
    const std::shared_ptr<DocumentManager> document = tab ? m_state->documentManager(*tab) : nullptr;
    if (!context || !document) {
        // The start page or a viewer: the keys go where its focus is, once it has taken it
        // (the focus is still on what closed when it has not).
        const QWidget *focus = QApplication::focusWidget();
        if (focus && focus->isVisible())
            finish();
        return;
    }
    follow(context, *tab);

    // The tab's own document, shown in its page: one still loading (or one the tab
    // showed before) is no place for the keys.
    const auto page = context->plugin<DocumentPlugin>();
    const std::optional<QUrl> shown = document->documentURL();
    const std::optional<QUrl> address = m_tabs->activeFocusedTabURL();
    if (!document->hasDocument() || !page || !page->isReady() || !shown || !address
        || withoutFragment(*shown) != withoutFragment(*address))
        return;
    if (!m_giveUp.isActive())
        m_giveUp.start();
    context->makeWebViewFirstResponder();
    Markloom::WebViewBridge *bridge = context->bridge();
    if (!bridge->isWebViewFirstResponder() || m_probing)
        return;
    // The page answers calls in order: its answer comes after it took the document, and
    // says whether its text has the focus, so that the keys sent after it land there.
    m_probing = true;
    const quint64 sent = m_documentsSent;
    const QPointer<TabKeyboardHandover> self(this);
    const QPointer<Markloom::WebViewContext> probed(context);
    bridge->callAsync(QStringLiteral("focusEditor"), {}, [self, probed, sent](const QVariant &answer) {
        if (!self)
            return;
        self->m_probing = false;
        if (!probed || probed != self->m_followed || sent != self->m_documentsSent)
            return;
        if (answer.toBool() && probed->bridge()->isWebViewFirstResponder())
            self->finish();
    });
}

void TabKeyboardHandover::follow(Markloom::WebViewContext *context, const Panorel::TabID &tab)
{
    if (m_followed == context && m_followedTab == tab)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
    m_followed = context;
    m_followedTab = tab;
    m_giveUp.stop();
    m_documentsSent = 0;
    m_probing = false;
    if (const auto page = context->plugin<DocumentPlugin>()) {
        m_followConnections << connect(page.get(), &DocumentPlugin::documentSent, this, [this] {
            ++m_documentsSent;
            scheduleCheck();
        });
    }
    if (const std::shared_ptr<DocumentManager> document = m_state->documentManager(tab)) {
        m_followConnections << connect(document.get(), &DocumentManager::hasDocumentChanged, this,
                                       &TabKeyboardHandover::scheduleCheck);
        // A file that cannot be read is told in a toast; the editor will not show it.
        m_followConnections << connect(document.get(), &DocumentManager::toastRequested, this,
                                       &TabKeyboardHandover::finish);
    }
}

void TabKeyboardHandover::finish()
{
    m_retry.stop();
    m_giveUp.stop();
    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
    m_followed = nullptr;
    m_followedTab.reset();
    m_probing = false;
    m_hold->release();
}

} // namespace Tessaryn
