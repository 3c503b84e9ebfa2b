#include "MarkloomViews/WebEngineScriptHost.h"

#include "MarkloomViews/MarkloomWebView.h"
#include "PlatformViews/KeyboardOwner.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <utility>

namespace Markloom {

WebEngineScriptHost::WebEngineScriptHost(QWebEngineView *view)
    : ScriptHost(view)
    , m_view(view)
{
    // The one listener of the page's process: its end and every load of the page are the
    // page's life, which everyone driving the page follows.
    connect(view->page(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        life().pageEnded();
        // Once everyone has followed the end: no answer reaches someone who still takes the
        // page for alive. The engine forgets these scripts without answering them.
        answerAll(Outcome{QVariant(), QStringLiteral("the page ended")});
    });
    connect(view->page(), &QWebEnginePage::loadStarted, this, [this] { life().loadStarted(); });
    if (auto *editor = qobject_cast<MarkloomWebView *>(view))
        connect(editor, &MarkloomWebView::inputGiven, this, &ScriptHost::inputGiven);
}

WebEngineScriptHost *WebEngineScriptHost::of(QWebEngineView *view)
{
    if (!view)
        return nullptr;
    if (auto *existing = view->findChild<WebEngineScriptHost *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WebEngineScriptHost(view);
}

WebEngineScriptHost::~WebEngineScriptHost()
{
    answerAll(Outcome{QVariant(), QStringLiteral("the page is gone")});
}

QString WebEngineScriptHost::wrapped(const QString &expression)
{
    // Joined rather than filled in with arg(), which takes far longer over a long text.
    return QStringLiteral("(function () { try { return { ok: true, value: (") + expression
        + QStringLiteral(") }; } catch (e) { return { ok: false, error: String(e) }; } })()");
}

ScriptHost::Outcome WebEngineScriptHost::unwrapped(const QVariant &result)
{
    const QVariantMap map = result.toMap();
    if (map.value(QStringLiteral("ok")).toBool())
        return Outcome{map.value(QStringLiteral("value")), std::nullopt};
    if (map.contains(QStringLiteral("error")))
        return Outcome{QVariant(), map.value(QStringLiteral("error")).toString()};
    // The page could not run the script at all (a syntax error, or no page yet).
    return Outcome{QVariant(), QStringLiteral("the script did not run")};
}

void WebEngineScriptHost::evaluate(const QString &script, Completion completion)
{
    if (!m_view)
        return;
    // Shared with the engine's callback: whichever answers first answers, once.
    auto waiting = std::make_shared<Completion>(std::move(completion));
    const quint64 id = ++m_lastScript;
    m_waiting.emplace(id, waiting);
    // The page's life counts how long what it was handed goes unanswered.
    const quint64 asked = life().handed(PageLife::Way::script);
    const QPointer<WebEngineScriptHost> self(this);
    m_view->page()->runJavaScript(wrapped(script), [self, id, asked, waiting](const QVariant &result) {
        if (self) {
            self->m_waiting.erase(id);
            self->life().answered(PageLife::Way::script, asked);
        }
        answer(*waiting, unwrapped(result));
    });
}

void WebEngineScriptHost::answer(Completion &completion, const Outcome &outcome)
{
    if (const Completion once = std::exchange(completion, nullptr))
        once(outcome);
}

void WebEngineScriptHost::answerAll(const Outcome &outcome)
{
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[id, completion] : waiting)
        answer(*completion, outcome);
}

quint64 WebEngineScriptHost::keysTaken() const
{
    const auto *editor = qobject_cast<const MarkloomWebView *>(m_view.data());
    return editor ? editor->keysTaken() : 0;
}

quint64 WebEngineScriptHost::inputHanded() const
{
    const auto *editor = qobject_cast<const MarkloomWebView *>(m_view.data());
    return editor ? editor->inputHanded() : 0;
}

bool WebEngineScriptHost::handInputMark()
{
    auto *editor = qobject_cast<MarkloomWebView *>(m_view.data());
    return editor && editor->handInputMark();
}

bool WebEngineScriptHost::handInput(const QEvent &event)
{
    auto *editor = qobject_cast<MarkloomWebView *>(m_view.data());
    return editor && editor->handInputAgain(event);
}

bool WebEngineScriptHost::hasKeyboardFocus() const
{
    if (!m_view)
        return false;
    const QWidget *focus = m_view->window()->focusWidget();
    return focus && (focus == m_view || m_view->isAncestorOf(focus));
}

void WebEngineScriptHost::takeKeyboardFocus()
{
    if (m_view && m_view->isVisible())
        Platform::KeyboardOwner::request(m_view, Qt::OtherFocusReason);
}

} // namespace Markloom
