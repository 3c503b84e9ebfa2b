#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <functional>

namespace Markloom {

// Puts keyboard focus into the editor page: when the page reports "ready" and the
// owner's predicate agrees (the editor's tab is the active one), the web view takes
// its window's keyboard focus, or, when it is not shown in a window yet (a tab or a
// window still being built), once it is and the predicate still agrees; whenever the
// web view gains keyboard focus, for any reason, the page is told "focusEditor".
class AutoFocusPlugin : public BasePlugin, public WebViewLifecycleProvider {
    Q_OBJECT
public:
    explicit AutoFocusPlugin(std::function<bool()> shouldFocusOnEditorReady, QObject *parent = nullptr);

    // Gives the web view its window's keyboard focus, without asking the predicate.
    void makeWebViewFirstResponder();
    // Tells the page to focus its editor.
    void focusEditor();

    void webViewDidBecomeFirstResponder() override;
    void webViewDidMoveToWindow() override;

protected:
    void registerJSEventSubscriptions() override;

private:
    void focusIfWanted();

    std::function<bool()> m_shouldFocusOnEditorReady;
    // A "ready" came while the view could not take the focus.
    bool m_focusWhenInWindow = false;
};

} // namespace Markloom
