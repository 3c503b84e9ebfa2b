/*
 * Files each installed plugin under its class and in the lists of the provider interfaces it
 * implements, then turns calls from the editor into loops over those lists. install() files first
 * and calls the plugin's own hook last; uninstall() unfiles first, then calls the hook, and drops
 * the class entry at the end. Editing commands go through editInTurn(), which may postpone them,
 * so their closures check again that the context exists. The lists and the map share ownership of
 * the plugins, while the web view provider is held weakly.
 */
#include "Markloom/WebViewContext.h"

#include "Markloom/Formatting/FormattingPlugin.h"

#include "Markloom/Settings/SettingsSyncPlugin.h"

#include <QPointer>

namespace Markloom {

WebViewContext::WebViewContext(QObject *parent)
    : QObject(parent)
    , m_bridge(new WebViewBridge(QString::fromLatin1(messageHandlerName), QString::fromLatin1(jsGlobalName), this))
{
}

// Members are destroyed before QObject deletes its children, so this context lets go of its
// plugins while the bridge still exists.
WebViewContext::~WebViewContext() = default;

template <typename Protocol>
void WebViewContext::appendIf(QList<std::shared_ptr<Protocol>> &list, const std::shared_ptr<BridgePlugin> &plugin)
{
    if (auto provider = std::dynamic_pointer_cast<Protocol>(plugin))
        list.append(provider);
}

template <typename Protocol>
void WebViewContext::removeFrom(QList<std::shared_ptr<Protocol>> &list, const std::shared_ptr<BridgePlugin> &plugin)
{
    auto provider = std::dynamic_pointer_cast<Protocol>(plugin);
    if (!provider)
        return;
    // Drops every entry for this object, so a plugin installed twice leaves nothing behind in the
    // list.
    list.removeIf([&](const std::shared_ptr<Protocol> &entry) { return entry.get() == provider.get(); });
}

void WebViewContext::install(const std::shared_ptr<BridgePlugin> &plugin)
{
    if (!plugin)
        return;
    BridgePlugin &object = *plugin;
    // typeid on the reference gives the object's most derived class, the key plugin() looks up; a
    // second plugin of that class replaces this entry.
    m_plugins[std::type_index(typeid(object))] = plugin;

    // Filed (and a settings provider activated) before its own install hooks run.
    if (auto provider = std::dynamic_pointer_cast<SettingsProvider>(plugin)) {
        if (auto sync = this->plugin<SettingsSyncPlugin>())
            sync->activate(provider);
    }
    appendIf(m_editorCommandsProviders, plugin);
    appendIf(m_jsConfigProviders, plugin);
    appendIf(m_contextMenuProviders, plugin);
    appendIf(m_dropProviders, plugin);
    appendIf(m_overlayProviders, plugin);
    appendIf(m_webViewLifecycleProviders, plugin);
    appendIf(m_accessoryProviders, plugin);
    if (auto provider = std::dynamic_pointer_cast<WebViewProvider>(plugin))
        m_webViewProvider = provider;

    plugin->install(m_bridge);
}

void WebViewContext::uninstall(const std::shared_ptr<BridgePlugin> &plugin)
{
    if (!plugin)
        return;
    if (auto provider = std::dynamic_pointer_cast<SettingsProvider>(plugin)) {
        if (auto sync = this->plugin<SettingsSyncPlugin>())
            sync->deactivate(provider);
    }
    removeFrom(m_editorCommandsProviders, plugin);
    removeFrom(m_jsConfigProviders, plugin);
    removeFrom(m_contextMenuProviders, plugin);
    removeFrom(m_dropProviders, plugin);
    removeFrom(m_overlayProviders, plugin);
    removeFrom(m_webViewLifecycleProviders, plugin);
    removeFrom(m_accessoryProviders, plugin);
    if (auto provider = std::dynamic_pointer_cast<WebViewProvider>(plugin)) {
        // A provider installed later may have taken the slot, and uninstalling an earlier one must
        // not empty it.
        if (m_webViewProvider.lock() == provider)
            m_webViewProvider.reset();
    }

    // The plugin can still be found by its class during this hook, but new dispatches no longer
    // reach it.
    plugin->uninstall();

    BridgePlugin &object = *plugin;
    m_plugins.erase(std::type_index(typeid(object)));
}

QVariantMap WebViewContext::webViewJSConfig() const
{
    QVariantMap config;
    for (const auto &provider : m_jsConfigProviders) {
        const QVariantMap fragment = provider->jsConfigFragment();
        for (auto it = fragment.constBegin(); it != fragment.constEnd(); ++it)
            config.insert(it.key(), it.value());
    }
    return config;
}

void WebViewContext::dispatchWebViewDidBindContext(bool isFirstBind)
{
    // Loops over a copy, so a provider that installs or uninstalls plugins meanwhile cannot
    // invalidate the loop; one removed midway is still called this round.
    for (const auto &provider : QList(m_webViewLifecycleProviders))
        provider->webViewDidBindContext(isFirstBind);
}

void WebViewContext::dispatchWebViewDidBecomeFirstResponder()
{
    for (const auto &provider : QList(m_webViewLifecycleProviders))
        provider->webViewDidBecomeFirstResponder();
}

void WebViewContext::dispatchWebViewDidMoveToWindow()
{
    for (const auto &provider : QList(m_webViewLifecycleProviders))
        provider->webViewDidMoveToWindow();
}

void WebViewContext::dispatchContextMenu(QMenu *menu)
{
    for (const auto &provider : QList(m_contextMenuProviders))
        provider->extendContextMenu(menu);
}

void WebViewContext::editInTurn(std::function<void()> edit)
{
    // With no queue, or one that answers false, the edit runs before this returns; true leaves
    // running it to the queue.
    if (!m_editQueue || !m_editQueue(edit))
        edit();
}

void WebViewContext::performEditorAction(const EditorAction &action)
{
    // The action is captured by value because a queued edit can outlive the caller's reference.
    editInTurn([self = QPointer<WebViewContext>(this), action] {
        if (!self)
            return;
        for (const auto &provider : QList(self->m_editorCommandsProviders))
            provider->performEditorAction(action);
        emit self->editSent();
    });
}

void WebViewContext::selectAll()
{
    editInTurn([self = QPointer<WebViewContext>(this)] {
        const auto formatting = self ? self->plugin<FormattingPlugin>() : nullptr;
        if (!formatting)
            return;
        // Sent ahead of the keys typed meanwhile, which wait for it from now on.
        NoteArrival &arrival = self->m_bridge->noteArrival();
        // The plugin is captured weakly, so waiting for the note does not keep an uninstalled one
        // alive; an outcome other than arrived selects nothing.
        arrival.whenWhole([self, weak = std::weak_ptr<FormattingPlugin>(formatting)](NoteArrival::Outcome outcome) {
            const auto formatting = weak.lock();
            if (!self || !formatting || outcome != NoteArrival::Outcome::arrived)
                return;
            formatting->selectAll();
            emit self->editSent();
        });
        if (!arrival.isWhole())
            emit self->wholeNoteAwaited();
    });
}

void WebViewContext::makeWebViewFirstResponder()
{
    m_bridge->makeWebViewFirstResponder();
}

void WebViewContext::dismissOverlays()
{
    for (const auto &provider : QList(m_overlayProviders))
        provider->dismissOverlay();
}

bool WebViewContext::canHandle(const QList<QUrl> &fileURLs)
{
    for (const auto &provider : QList(m_dropProviders)) {
        if (provider->canHandle(fileURLs))
            return true;
    }
    return false;
}

void WebViewContext::handle(const QList<QUrl> &fileURLs)
{
    // The first taker gets all the files: if the second and third providers would both accept, the
    // third is never asked. When none accepts, nothing happens.
    for (const auto &provider : QList(m_dropProviders)) {
        if (provider->canHandle(fileURLs)) {
            provider->handle(fileURLs);
            return;
        }
    }
}

} // namespace Markloom
