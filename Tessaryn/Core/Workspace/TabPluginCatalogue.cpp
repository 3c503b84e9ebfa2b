/*
 * Builds the editor plugins for a tab and installs them into the tab's context in one fixed order.
 * withCoreFactories fills a map from slot to factory: what the tabs share is captured in the
 * factories, and what belongs to one tab reaches them through the inputs when install calls them.
 * install walks order() rather than the map, so a factory may ask the context for a plugin of an
 * earlier slot. setFactory adds to or replaces entries of the same map and affects only the
 * installs that come after it.
 */
#include "Core/Workspace/TabPluginCatalogue.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Editor/Export/ExportPlugin.h"
#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Core/Editor/Title/TitleBindingPlugin.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Theme/ThemePlugin.h"

#include "Markloom/AutoFocus/AutoFocusPlugin.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Lifecycle/LifecyclePlugin.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/VirtualCursor/VirtualCursorPlugin.h"
#include "Markloom/WebViewContext.h"

#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"

namespace Tessaryn {

namespace {

using Inputs = TabPluginInputs;
using Context = Markloom::WebViewContext;
using Slot = TabPluginCatalogue::Slot;

// Hands the new plugin back as its base type. A factory that first has to connect signals of the
// concrete type calls std::make_shared itself and converts on return.
template <typename P, typename... Args>
std::shared_ptr<Markloom::BridgePlugin> make(Args &&...args)
{
    return std::make_shared<P>(std::forward<Args>(args)...);
}

} // namespace

// The overlay functions are copied into the factories, so the overlays argument may go after this
// call. The settings store is captured by address and has to outlive the catalogue, while the
// theme manager is watched through a QPointer and may go earlier.
TabPluginCatalogue TabPluginCatalogue::withCoreFactories(const TabOverlays &overlays, QPointer<ThemeManager> themeManager,
                                                         AppSettings &settings)
{
    TabPluginCatalogue catalogue;
    auto &f = catalogue.m_factories;
    f[Slot::settingsSync] = [](const Inputs &, Context &) { return make<Markloom::SettingsSyncPlugin>(); };
    f[Slot::lifecycle] = [](const Inputs &, Context &) { return make<Markloom::LifecyclePlugin>(); };
    // The context's editSent is where edits made outside typing meet: the find, formatting and
    // media drop factories below raise it, and this connection carries it to the document plugin.
    // It ends by itself when either side is destroyed.
    f[Slot::document] = [](const Inputs &inputs, Context &context) {
        auto plugin = std::make_shared<DocumentPlugin>(inputs.documentManager);
        // An edit the page had not made when it ended is one the note may miss.
        QObject::connect(&context, &Context::editSent, plugin.get(), &DocumentPlugin::editCallSent);
        return std::shared_ptr<Markloom::BridgePlugin>(std::move(plugin));
    };
    // A page that becomes ready never takes the keyboard by itself: the tab's content gives
    // its text the keyboard once its page shows the note, when the keyboard was sent to the
    // tab (and only then), so a page loading behind the palette or the tree leaves it there.
    f[Slot::autoFocus] = [](const Inputs &, Context &) { return make<Markloom::AutoFocusPlugin>(); };
    f[Slot::spellChecking] = [](const Inputs &, Context &) { return make<Markloom::SpellCheckingPlugin>(); };
    f[Slot::find] = [](const Inputs &inputs, Context &context) {
        // Held weakly so the find plugin does not keep a closed tab's document manager alive; once
        // that is gone, the check answers false.
        const std::weak_ptr<DocumentManager> manager = inputs.documentManager;
        auto find = std::make_shared<Markloom::FindPlugin>([manager] {
            const auto strong = manager.lock();
            return strong && strong->hasDocument();
        });
        // Closing the bar leaves the caret where the search left it: keys typed right after
        // go there, once the page has made the change.
        QObject::connect(find.get(), &Markloom::FindPlugin::isVisibleChanged, &context,
                         [&context, bar = std::weak_ptr<Markloom::FindPlugin>(find)] {
                             // The plugin's own connection stores this lambda, so a shared pointer
                             // in it would keep the plugin alive for good; hence the weak one. The
                             // context is the receiver, which ends the connection before its
                             // captured reference could dangle.
                             const auto shown = bar.lock();
                             // The signal comes on opening as well as on closing; only closing is
                             // passed on as an edit.
                             if (shown && !shown->isVisible())
                                 emit context.editSent();
                         });
        return std::shared_ptr<Markloom::BridgePlugin>(std::move(find));
    };
    f[Slot::docStats] = [](const Inputs &, Context &) { return make<Markloom::DocStatsPlugin>(); };
    f[Slot::outline] = [store = &settings.store()](const Inputs &, Context &) {
        return make<Markloom::OutlinePlugin>(*store);
    };
    f[Slot::selection] = [](const Inputs &, Context &) { return make<Markloom::SelectionPlugin>(); };
    f[Slot::table] = [](const Inputs &, Context &) { return make<Markloom::TablePlugin>(); };
    f[Slot::formatting] = [](const Inputs &, Context &context) {
        auto plugin = std::make_shared<Markloom::FormattingPlugin>();
        // Keys typed right after Undo or Redo from a menu reach the text the step left.
        QObject::connect(plugin.get(), &Markloom::FormattingPlugin::historyStepSent, &context, &Context::editSent);
        return std::shared_ptr<Markloom::BridgePlugin>(std::move(plugin));
    };
    f[Slot::virtualCursor] = [](const Inputs &, Context &) { return make<Markloom::VirtualCursorPlugin>(); };
    f[Slot::editorModes] = [](const Inputs &, Context &) { return make<Markloom::EditorModesPlugin>(); };
    // The return type is spelled out because nullptr and the shared pointer would be deduced as
    // different types. A null result makes install leave the slot out for that tab.
    f[Slot::theme] = [themeManager](const Inputs &, Context &) -> std::shared_ptr<Markloom::BridgePlugin> {
        if (!themeManager)
            return nullptr;
        return make<ThemePlugin>(*themeManager);
    };
    f[Slot::exportDocument] = [](const Inputs &inputs, Context &) { return make<ExportPlugin>(inputs.currentDocumentFile); };
    f[Slot::navigation] = [](const Inputs &inputs, Context &) {
        // Keeps the functions, not their answers: document and roots are asked at each lookup, so
        // a link resolves against the note and folders of that moment. Without a current document
        // the index gets an empty path.
        const auto lookup = [document = inputs.currentDocumentFile,
                             roots = inputs.rootPaths](const QString &name) -> std::optional<QUrl> {
            const std::optional<QUrl> file = document();
            const std::optional<QString> found = Zorvel::WikiTargetIndex::shared().lookupWikiTarget(
                name, roots(), file ? file->toLocalFile() : QString(), EditorFileType::wikiExtensions());
            return found ? std::optional<QUrl>(QUrl::fromLocalFile(*found)) : std::nullopt;
        };
        const auto hasFolders = [roots = inputs.rootPaths] { return !roots().isEmpty(); };
        return make<NavigationPlugin>(inputs.currentDocumentFile, lookup, inputs.openInApp, NavigationPlugin::OpenExternally{},
                                      NavigationPlugin::NoFolderNotice{hasFolders, inputs.notify});
    };
    f[Slot::linkPopover] = [show = overlays.showLinkPopover](const Inputs &inputs, Context &context) {
        // Needs the navigation plugin to be in the context already, which holds because order()
        // puts navigation before linkPopover; swapping the two would run this search too early.
        return make<LinkPopoverPlugin>(context.plugin<NavigationPlugin>(), inputs.files, inputs.rootURL,
                                       inputs.currentDocumentFile, show);
    };
    f[Slot::linkAutocomplete] = [show = overlays.showLinkList](const Inputs &inputs, Context &) {
        // The reverse of the navigation lookup: from a file to the target text that names it. The
        // index's empty text becomes no value, so it is not taken for a target.
        const auto generate = [roots = inputs.rootPaths](const QUrl &file) -> std::optional<QString> {
            const QString target = Zorvel::WikiTargetIndex::shared().generateWikiTarget(
                file.toLocalFile(), roots(), EditorFileType::wikiExtensions());
            return target.isEmpty() ? std::nullopt : std::optional<QString>(target);
        };
        // The list is always wrapped as a present value, so an empty folder reads as "no files"
        // and not as "no answer".
        return make<LinkAutocompletePlugin>([files = inputs.files] { return std::optional<QList<QUrl>>(files()); },
                                            inputs.rootURL, inputs.currentDocumentFile, generate, show);
    };
    f[Slot::mediaDrop] = [present = overlays.presentMediaSettings](const Inputs &inputs, Context &context) {
        auto plugin = std::make_shared<MediaDropPlugin>(inputs.documentManager, inputs.workspaceRoots, inputs.notify, present);
        // Keys typed right after a drop go into the text after the picture it inserts.
        QObject::connect(plugin.get(), &MediaDropPlugin::mediaInserted, &context, &Context::editSent);
        return std::shared_ptr<Markloom::BridgePlugin>(std::move(plugin));
    };
    f[Slot::mediaResolver] = [](const Inputs &inputs, Context &) {
        const auto lookup = [document = inputs.currentDocumentFile, roots = inputs.rootPaths](const QStringList &targets) {
            const std::optional<QUrl> file = document();
            QList<std::optional<QUrl>> found;
            // A target that was not found stays in the list as an empty entry, so positions match
            // the index's answer. Dropping misses would shift the later results onto the wrong
            // targets.
            for (const std::optional<QString> &path : Zorvel::WikiTargetIndex::shared().lookupWikiTargets(
                     targets, roots(), file ? file->toLocalFile() : QString(), EditorFileType::wikiExtensions()))
                found.append(path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt);
            return found;
        };
        return make<MediaResolverPlugin>(inputs.currentDocumentFile, inputs.workspaceRoots, lookup);
    };
    f[Slot::titleBinding] = [](const Inputs &inputs, Context &) {
        return make<TitleBindingPlugin>(inputs.documentManager, inputs.renameInTree);
    };
    return catalogue;
}

const QList<Slot> &TabPluginCatalogue::order()
{
    using S = Slot;
    // A new slot has to be added here as well as to the enum, or its factory is never called.
    // Slots without a core factory, such as reveal or findBar, keep their place here for the one
    // setFactory brings.
    static const QList<Slot> order{
        S::settingsSync,  S::lifecycle,      S::document,     S::autoFocus,     S::reveal,
        S::contextMenu,   S::spellChecking,  S::find,         S::findBar,       S::docStats,
        S::outline,       S::selection,      S::table,        S::tablePalette,  S::formatting,
        S::formattingMenu, S::virtualCursor, S::editorModes,  S::theme,         S::exportDocument,
        S::navigation,    S::linkPopover,    S::linkAutocomplete, S::mediaDrop, S::mediaResolver,
        S::titleBinding,  S::webViewProvider,
    };
    return order;
}

void TabPluginCatalogue::setFactory(Slot slot, Factory factory)
{
    // Replaces a factory already in the slot; an empty one switches the slot off, as install skips
    // it.
    m_factories[slot] = std::move(factory);
}

void TabPluginCatalogue::install(const TabPluginInputs &inputs, Markloom::WebViewContext &context) const
{
    // Each call has the factories build plugins anew, so tabs share the catalogue without sharing
    // plugins made here. The context already holds the plugins of the earlier slots when a factory
    // runs.
    for (const Slot slot : order()) {
        const auto factory = m_factories.find(slot);
        if (factory == m_factories.end() || !factory->second)
            continue;
        if (auto plugin = factory->second(inputs, context))
            context.install(plugin);
    }
}

} // namespace Tessaryn
