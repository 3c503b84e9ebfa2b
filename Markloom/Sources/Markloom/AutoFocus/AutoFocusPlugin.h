#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

namespace Markloom {

// Hands the keyboard on into the editor page: whenever the web view gains its window's
// keyboard focus, for any reason, the page is told "focusEditor". Where the window's
// keyboard goes is decided by the window's keyboard owner alone: a page that becomes ready
// never takes it.
class AutoFocusPlugin : public BasePlugin, public WebViewLifecycleProvider {
    Q_OBJECT
public:
    explicit AutoFocusPlugin(QObject *parent = nullptr);

    // Tells the page to focus its editor.
    void focusEditor();

    void webViewDidBecomeFirstResponder() override;
};

} // namespace Markloom
