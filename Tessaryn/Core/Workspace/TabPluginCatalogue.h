#pragma once

#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"
#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"
#include "Core/Editor/Media/MediaDropPlugin.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Markloom {
class BridgePlugin;
class WebViewContext;
}
namespace Tessaryn {

class AppSettings;
class DocumentManager;
class ThemeManager;

// The widgets the link and media plugins show over a tab's editor: the link
// completion list, the link popover and the media settings sheet. The widget layer
// supplies them; without one a plugin shows nothing (completion stays idle, a link
// focus is let go, a first media drop is not stored).
struct TabOverlays {
    LinkAutocompletePlugin::ShowList showLinkList;
    LinkPopoverPlugin::ShowPopover showLinkPopover;
    MediaDropPlugin::PresentSettingsSheet presentMediaSettings;
};

// What a plugin factory is given for one tab. The actions hold the window state and
// the document weakly and answer empty once they are gone.
struct TabPluginInputs {
    std::shared_ptr<DocumentManager> documentManager;
    bool prewarm = false; // "labs.webviewPrewarm", read once per context
    // Whether the tab is the focused tab of the window's active workspace, asked anew each time.
    std::function<bool()> isActiveTab;
    std::function<std::optional<QUrl>()> currentDocumentFile;
    std::function<QStringList()> rootPaths;
    std::function<QList<QUrl>()> workspaceRoots;
    std::function<std::optional<QUrl>()> rootURL;
    std::function<QList<QUrl>()> files;
    std::function<void(const QString &message)> notify;
    std::function<std::optional<QUrl>(const QUrl &, const QString &)> renameInTree;
    std::function<void(const QUrl &)> openInApp;
};

// The editor plugins every tab's context installs, in installation order: one factory
// per slot, and a slot without one installs nothing. The core fills the slots of the
// plugins it builds itself; the widget layer fills those whose plugins show widgets
// (the reveal cover, the context menu, the find bar, the table palette, the formatting
// menu and the web-view provider). Built once per window, shared by its tabs.
class TabPluginCatalogue {
public:
    enum class Slot {
        settingsSync,
        lifecycle,
        document,
        autoFocus,
        reveal,
        contextMenu,
        spellChecking,
        find,
        findBar,
        docStats,
        outline,
        selection,
        table,
        tablePalette,
        formatting,
        formattingMenu,
        virtualCursor,
        editorModes,
        theme,
        exportDocument,
        navigation,
        linkPopover,
        linkAutocomplete,
        mediaDrop,
        mediaResolver,
        titleBinding,
        webViewProvider,
    };
    using Factory = std::function<std::shared_ptr<Markloom::BridgePlugin>(const TabPluginInputs &,
                                                                          Markloom::WebViewContext &)>;

    // The core's factories: the link and media plugins show the given overlays, the
    // theme plugin is built while the theme store lives, the outline keeps its setting
    // with the others.
    static TabPluginCatalogue withCoreFactories(const TabOverlays &overlays, QPointer<ThemeManager> themeManager,
                                                AppSettings &settings);
    static const QList<Slot> &order();

    void setFactory(Slot slot, Factory factory);
    // Installs every slot's plugin into the context, in order.
    void install(const TabPluginInputs &inputs, Markloom::WebViewContext &context) const;

private:
    std::map<Slot, Factory> m_factories;
};

} // namespace Tessaryn
