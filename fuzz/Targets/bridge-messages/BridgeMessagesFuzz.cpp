// Messages the editor page posts: the web channel's JSON as the transport receives
// it, delivered through the bridge to every plugin that reads page messages.
#include "FuzzTarget.h"

#include "Markloom/AutoFocus/AutoFocusPlugin.h"
#include "Markloom/BridgeTransport.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Lifecycle/LifecyclePlugin.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/Reveal/RevealCover.h"
#include "Markloom/Reveal/RevealPlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"
#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// A page that answers every call at once with no value.
class SilentPage : public Markloom::ScriptHost {
public:
    void evaluate(const QString &, Completion completion) override
    {
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

// One bridge with the plugins installed, kept for the whole run like a long-lived tab.
struct Editor {
    QTemporaryDir folder;
    Platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    SilentPage page;
    Markloom::BridgeTransport transport;
    Markloom::WebViewBridge bridge{QString::fromLatin1(Markloom::BridgeTransport::channelName),
                                   QStringLiteral("tessaryn")};
    std::vector<std::shared_ptr<Markloom::BridgePlugin>> plugins;

    Editor()
    {
        bridge.setScriptHost(&page);
        bridge.configureController(&transport);
        const QUrl document = QUrl::fromLocalFile(folder.filePath(QStringLiteral("note.md")));
        const QUrl root = QUrl::fromLocalFile(folder.path());
        auto selection = std::make_shared<Markloom::SelectionPlugin>();
        plugins = {
            selection,
            std::make_shared<Markloom::FormattingPlugin>(selection),
            std::make_shared<Markloom::OutlinePlugin>(defaults),
            std::make_shared<Markloom::FindPlugin>([] { return true; }),
            std::make_shared<Markloom::TablePlugin>(),
            std::make_shared<Markloom::DocStatsPlugin>(),
            std::make_shared<Markloom::RevealPlugin>(),
            std::make_shared<Markloom::LifecyclePlugin>(),
            std::make_shared<Markloom::AutoFocusPlugin>([] { return false; }),
            std::make_shared<Tessaryn::NavigationPlugin>(
                [document] { return std::optional<QUrl>(document); },
                [root](const QString &name) { return std::optional<QUrl>(root.resolved(QUrl(name))); },
                [](const QUrl &) {}, [](const QUrl &) {}), // nothing is opened while fuzzing
            std::make_shared<Tessaryn::LinkAutocompletePlugin>(
                [document] { return std::optional<QList<QUrl>>(QList<QUrl>{document}); },
                [root] { return std::optional<QUrl>(root); }, [document] { return std::optional<QUrl>(document); },
                [](const QUrl &file) { return std::optional<QString>(file.fileName()); },
                [](auto &&...) { return std::unique_ptr<Tessaryn::LinkAutocompleteList>(); }),
            std::make_shared<Tessaryn::MediaResolverPlugin>(
                [document] { return std::optional<QUrl>(document); }, [root] { return QList<QUrl>{root}; },
                Tessaryn::MediaResolverPlugin::LookupWikiTargets{},
                [](const QStringList &, std::chrono::milliseconds, std::function<void()> done) { done(); }),
        };
        for (const auto &plugin : plugins)
            plugin->install(&bridge);
    }
};

} // namespace

FUZZ_TARGET("bridge-messages")
{
    static Editor editor;
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (json.isObject())
        editor.transport.postMessage(json.object().toVariantMap());
    // Posted work (replies, deferred index lookups) runs before the next message.
    QCoreApplication::processEvents();
}
