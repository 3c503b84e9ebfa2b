#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewProviders.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Markloom {

// The per-editor plugin host: it owns the editor's page bridge and its plugins, files
// each plugin into the provider lists it belongs to, and fans calls out over those
// lists in installation order. The settings-sync plugin must be installed before any
// settings provider, or those providers are never mirrored into the page.
class WebViewContext : public QObject, public EditorCommands, public DropProvider {
    Q_OBJECT
public:
    static constexpr char messageHandlerName[] = "tessaryn";
    static constexpr char jsGlobalName[] = "window.Markloom";

    explicit WebViewContext(QObject *parent = nullptr);
    ~WebViewContext() override;

    WebViewBridge *bridge() const { return m_bridge; }

    void install(const std::shared_ptr<BridgePlugin> &plugin);
    void uninstall(const std::shared_ptr<BridgePlugin> &plugin);

    // The plugin installed under exactly class P (a base class finds nothing).
    template <typename P>
    std::shared_ptr<P> plugin() const
    {
        const auto found = m_plugins.find(std::type_index(typeid(P)));
        return found == m_plugins.end() ? nullptr : std::dynamic_pointer_cast<P>(found->second);
    }

    // The page configuration: every JSON-configuration provider's fragment, later
    // providers winning on a shared key.
    QVariantMap webViewJSConfig() const;

    std::shared_ptr<WebViewProvider> webViewProvider() const { return m_webViewProvider.lock(); }
    QList<std::shared_ptr<WebViewAccessoryProvider>> webViewAccessoryProviders() const { return m_accessoryProviders; }

    void dispatchWebViewDidBindContext(bool isFirstBind);
    void dispatchWebViewDidBecomeFirstResponder();
    void dispatchWebViewDidMoveToWindow();
    void dispatchContextMenu(QMenu *menu);
    void performEditorAction(const EditorAction &action) override;
    // Selects the whole note in its page (the Edit menu's Select All), once all of it is in
    // the page: keys typed next wait for the selection, as they wait for an editor command.
    void selectAll();
    // An edit the user asked of the page (a menu command) runs in its turn: behind the keys
    // typed before it that the view still keeps (the edit queue's), at once otherwise.
    void editInTurn(std::function<void()> edit);
    // Whoever keeps the keys typed at the view: takes the edit to run in its turn behind
    // them and answers true, or answers false when it keeps none.
    using EditQueue = std::function<bool(std::function<void()> &edit)>;
    void setEditQueue(EditQueue queue) { m_editQueue = std::move(queue); }
    void makeWebViewFirstResponder();
    void dismissOverlays();

    // Drops: the first drop provider (in installation order) that can take the files.
    bool canHandle(const QList<QUrl> &fileURLs) override;
    void handle(const QList<QUrl> &fileURLs) override;

signals:
    // A change of the text or of its caret went to the page as a call (an editor command
    // chosen from a menu, a dropped picture, the end of a search): its calls are sent.
    void editSent();
    // A command over the whole note waits for the rest of it to arrive (see NoteArrival):
    // keys typed from now on wait behind it.
    void wholeNoteAwaited();

private:
    template <typename Protocol>
    static void appendIf(QList<std::shared_ptr<Protocol>> &list, const std::shared_ptr<BridgePlugin> &plugin);
    template <typename Protocol>
    static void removeFrom(QList<std::shared_ptr<Protocol>> &list, const std::shared_ptr<BridgePlugin> &plugin);

    WebViewBridge *m_bridge;
    std::unordered_map<std::type_index, std::shared_ptr<BridgePlugin>> m_plugins;
    QList<std::shared_ptr<EditorCommands>> m_editorCommandsProviders;
    QList<std::shared_ptr<JSConfigProvider>> m_jsConfigProviders;
    QList<std::shared_ptr<ContextMenuProvider>> m_contextMenuProviders;
    QList<std::shared_ptr<DropProvider>> m_dropProviders;
    QList<std::shared_ptr<OverlayProvider>> m_overlayProviders;
    QList<std::shared_ptr<WebViewLifecycleProvider>> m_webViewLifecycleProviders;
    QList<std::shared_ptr<WebViewAccessoryProvider>> m_accessoryProviders;
    std::weak_ptr<WebViewProvider> m_webViewProvider;
    EditQueue m_editQueue;
};

} // namespace Markloom
