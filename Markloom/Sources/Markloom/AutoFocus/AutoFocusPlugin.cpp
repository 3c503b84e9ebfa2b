#include "Markloom/AutoFocus/AutoFocusPlugin.h"

namespace Markloom {

AutoFocusPlugin::AutoFocusPlugin(std::function<bool()> shouldFocusOnEditorReady, QObject *parent)
    : BasePlugin(parent)
    , m_shouldFocusOnEditorReady(std::move(shouldFocusOnEditorReady))
{
}

void AutoFocusPlugin::registerJSEventSubscriptions()
{
    onJSEvent<EditorReady>([this](const EditorReady &) {
        if (m_shouldFocusOnEditorReady && m_shouldFocusOnEditorReady())
            makeWebViewFirstResponder();
    });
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
