#include "Markloom/AutoFocus/AutoFocusPlugin.h"

namespace Markloom {

AutoFocusPlugin::AutoFocusPlugin(std::function<bool()> shouldFocusOnEditorReady, QObject *parent)
    : BasePlugin(parent)
    , m_shouldFocusOnEditorReady(std::move(shouldFocusOnEditorReady))
{
}

void AutoFocusPlugin::registerJSEventSubscriptions()
{
    onJSEvent<EditorReady>([this](const EditorReady &) { focusIfWanted(); });
}

void AutoFocusPlugin::focusIfWanted()
{
    m_focusWhenInWindow = false;
    if (!m_shouldFocusOnEditorReady || !m_shouldFocusOnEditorReady())
        return;
    makeWebViewFirstResponder();
    // The page may be ready before its view is in the window that shows it.
    WebViewBridge *bridge = this->bridge();
    m_focusWhenInWindow = bridge && !bridge->isWebViewFirstResponder();
}

void AutoFocusPlugin::webViewDidBecomeFirstResponder()
{
    m_focusWhenInWindow = false;
    focusEditor();
}

void AutoFocusPlugin::webViewDidMoveToWindow()
{
    if (m_focusWhenInWindow)
        focusIfWanted();
}

void AutoFocusPlugin::makeWebViewFirstResponder()
{
    // The view takes the focus only when it is in a window; the focus gain it causes
    // comes back through webViewDidBecomeFirstResponder().
    if (WebViewBridge *bridge = this->bridge())
        bridge->makeWebViewFirstResponder();
}

void AutoFocusPlugin::focusEditor()
{
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("focusEditor"));
}

} // namespace Markloom
