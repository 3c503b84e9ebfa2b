#pragma once

#include "Markloom/EditorAction.h"

#include <QList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

class QMenu;
class QMimeData;
class QWidget;

namespace Markloom {

class MarkloomWebView;
class WebViewContext;

// The small protocols by which a plugin contributes to its editor. Installing a
// plugin on a WebViewContext files it into one list per protocol it implements.

class EditorCommands {
public:
    virtual ~EditorCommands() = default;
    virtual void performEditorAction(const EditorAction &action) = 0;
};

class JSConfigProvider {
public:
    virtual ~JSConfigProvider() = default;
    // This provider's share of the page configuration (JSON-compatible values).
    virtual QVariantMap jsConfigFragment() const = 0;
};

class ContextMenuProvider {
public:
    virtual ~ContextMenuProvider() = default;
    // The menu about to open over the editor; the provider may change it.
    virtual void extendContextMenu(QMenu *menu) = 0;
};

enum class WebViewAccessoryPlacement { TopCenter, Cover };

class WebViewAccessoryProvider {
public:
    virtual ~WebViewAccessoryProvider() = default;
    // Shown by the tab content while present.
    virtual QWidget *accessoryView() const = 0;
    virtual WebViewAccessoryPlacement accessoryPlacement() const = 0;
};

class OverlayProvider {
public:
    virtual ~OverlayProvider() = default;
    // Closes any popover or panel the provider shows over the editor.
    virtual void dismissOverlay() = 0;
};

class WebViewLifecycleProvider {
public:
    virtual ~WebViewLifecycleProvider() = default;
    virtual void webViewDidMoveToWindow() {}
    virtual void webViewDidBecomeFirstResponder() {}
    virtual void webViewDidBindContext(bool isFirstBind) { Q_UNUSED(isFirstBind); }
};

class WebViewProvider {
public:
    virtual ~WebViewProvider() = default;
    virtual MarkloomWebView *makeWebView(WebViewContext &context) = 0;
};

class DropProvider {
public:
    virtual ~DropProvider() = default;
    // Copy when canHandle() takes the dragged file URLs; nothing otherwise.
    virtual std::optional<Qt::DropAction> draggingOperation(const QMimeData *data);
    // Hands the file URLs to handle() when canHandle() takes them; answers canHandle().
    virtual bool performDrop(const QMimeData *data);
    virtual bool canHandle(const QList<QUrl> &fileURLs) { Q_UNUSED(fileURLs); return false; }
    virtual void handle(const QList<QUrl> &fileURLs) { Q_UNUSED(fileURLs); }

    // The local file URLs a drag carries; other URLs are left out.
    static QList<QUrl> extractFileURLs(const QMimeData *data);
};

} // namespace Markloom
