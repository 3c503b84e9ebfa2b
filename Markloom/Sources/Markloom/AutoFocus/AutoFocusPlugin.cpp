/*
 * Turns the web view's focus notification into a page call; without a bridge nothing is sent.
 */
#include "Markloom/AutoFocus/AutoFocusPlugin.h"

namespace Markloom {

AutoFocusPlugin::AutoFocusPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

void AutoFocusPlugin::webViewDidBecomeFirstResponder()
{
    focusEditor();
}

void AutoFocusPlugin::focusEditor()
{
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("focusEditor"));
}

} // namespace Markloom
