#pragma once

#include "Core/Editor/Media/MediaResolver.h"
#include "Markloom/BasePlugin.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Markloom {
class Decoder;
}

namespace Tessaryn {

// The page's request to turn the media sources of a document into loadable addresses.
struct ResolveMediaSrcs {
    static constexpr char type[] = "resolveMediaSrcs";

    struct Request {
        QString src; // as written, "#" fragment included
        bool wiki = false;
        static Request decode(const Markloom::Decoder &decoder);
    };
    QList<Request> requests;

    static ResolveMediaSrcs decode(const Markloom::Decoder &decoder);
};

// Answers "resolveMediaSrcs" with display addresses under the media scheme ("" for a
// source that does not resolve), and asks the page to resolve again when a media
// configuration is written for a folder that holds the document.
class MediaResolverPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    using FileURL = std::function<std::optional<QUrl>()>;
    using WorkspaceRoots = std::function<QList<QUrl>()>;
    using LookupWikiTargets = RelativeDirectoryResolver::Lookup;
    // Waits (at most `timeout`) until the file index has built the given roots.
    using IndexWait = std::function<void(const QStringList &roots, std::chrono::milliseconds timeout,
                                         std::function<void()> completion)>;

    static constexpr std::chrono::milliseconds indexTimeout{15000};

    // Without `lookupWikiTargets` no target is found through the index; without
    // `waitForIndex` the process-wide file index is waited for.
    MediaResolverPlugin(FileURL fileURL, WorkspaceRoots workspaceRoots, LookupWikiTargets lookupWikiTargets = {},
                        IndexWait waitForIndex = {});
    ~MediaResolverPlugin() override;

    // One answer per request, in order: the display address followed by the source's
    // fragment, or "". Sources the index may still find are resolved a second time
    // once it is built; `completion` receives the answers.
    void resolve(const ResolveMediaSrcs &message, std::function<void(const QStringList &urls)> completion);

    // The reply's result for a list of answers: {"responses": [{"url": …}, …]}.
    static QVariantMap response(const QStringList &urls);

protected:
    void onInstall(Markloom::WebViewBridge *bridge) override;
    void onUninstall() override;
    void registerJSHandlers() override;

private:
    RelativeDirectoryResolver resolver(const QUrl &documentURL) const;
    QList<std::optional<QUrl>> displayPass(const QUrl &documentURL, const QStringList &pageParts,
                                           const QList<bool> &wiki) const;
    void handleMediaSettingsChanged(const QUrl &folder);

    FileURL m_fileURL;
    WorkspaceRoots m_workspaceRoots;
    LookupWikiTargets m_lookupWikiTargets;
    IndexWait m_waitForIndex;
    std::optional<Zorvel::Broadcast<QUrl>::Token> m_writesToken;
};

} // namespace Tessaryn
