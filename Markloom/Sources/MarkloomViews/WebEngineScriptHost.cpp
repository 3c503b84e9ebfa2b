#include "MarkloomViews/WebEngineScriptHost.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace Markloom {

WebEngineScriptHost::WebEngineScriptHost(QWebEngineView *view)
    : ScriptHost(view)
    , m_view(view)
{
}

WebEngineScriptHost *WebEngineScriptHost::of(QWebEngineView *view)
{
    if (!view)
        return nullptr;
    if (auto *existing = view->findChild<WebEngineScriptHost *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WebEngineScriptHost(view);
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
    m_view->page()->runJavaScript(wrapped(script), [completion = std::move(completion)](const QVariant &result) {
        // Also when the view has gone meanwhile: an awaiting caller gets its one answer.
        if (completion)
            completion(unwrapped(result));
    });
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
        m_view->setFocus(Qt::OtherFocusReason);
}

} // namespace Markloom
