#pragma once

#include "Markloom/BasePlugin.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

// The page reports a followed standard link: its href as written.
struct OpenURLMsg {
    static constexpr char type[] = "openUrl";
    QString url;

    static OpenURLMsg decode(const Markloom::Decoder &decoder);
};

// The page reports a followed wiki link: its target, possibly with "#" and a fragment.
struct OpenWikiLinkMsg {
    static constexpr char type[] = "openWikiLink";
    QString target;
    std::optional<QString> alias; // read, but plays no part in where the link leads

    static OpenWikiLinkMsg decode(const Markloom::Decoder &decoder);
};

// Where a followed link leads.
struct NavigationTarget {
    enum class Kind {
        external,   // an address handed to the system
        anchor,     // a heading of the current document
        file,       // a document opened in the application (with the link's fragment)
        systemOpen, // a file the application does not open, handed to the system
    };
    Kind kind = Kind::external;
    QUrl url;         // external, file, systemOpen
    QString fragment; // anchor: as written after "#"

    static NavigationTarget external(const QUrl &url) { return {Kind::external, url, {}}; }
    static NavigationTarget anchor(const QString &fragment) { return {Kind::anchor, {}, fragment}; }
    static NavigationTarget file(const QUrl &url) { return {Kind::file, url, {}}; }
    static NavigationTarget systemOpen(const QUrl &url) { return {Kind::systemOpen, url, {}}; }

    friend bool operator==(const NavigationTarget &, const NavigationTarget &) = default;
};

// Follows the links the user activates in the editor page: resolves an href or a wiki
// target to a NavigationTarget and carries it out. Knows nothing of tabs or the wiki
// index: the closures given at creation supply the document, the lookup and the
// opening of a file.
class NavigationPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    using CurrentDocURL = std::function<std::optional<QUrl>()>;
    using LookupWikiTarget = std::function<std::optional<QUrl>(const QString &name)>;
    using OpenInApp = std::function<void(const QUrl &)>;
    // Hands an address or file to the system; ExternalOpener::open unless replaced.
    using OpenExternally = std::function<void(const QUrl &)>;
    // Tells the user why a followed wiki link opened nothing when the workspace has
    // no folder to look for its note in.
    struct NoFolderNotice {
        std::function<bool()> workspaceHasFolders;
        std::function<void(const QString &message)> notify;
    };

    NavigationPlugin(CurrentDocURL currentDocURL, LookupWikiTarget lookupWikiTarget, OpenInApp onOpenInApp,
                     OpenExternally openExternally = {}, NoFolderNotice noFolderNotice = {}, QObject *parent = nullptr);

    std::optional<NavigationTarget> resolveHref(const QString &href) const;
    std::optional<NavigationTarget> resolveWikiLink(const QString &target) const;
    void navigate(const std::optional<NavigationTarget> &target);
    // What the user does: follows a standard link's href or a wiki link's target.
    void follow(const QString &link, bool isWikiLink);

protected:
    void registerJSEventSubscriptions() override;

private:
    CurrentDocURL m_currentDocURL;
    LookupWikiTarget m_lookupWikiTarget;
    OpenInApp m_onOpenInApp;
    OpenExternally m_openExternally;
    NoFolderNotice m_noFolderNotice;
};

} // namespace Tessaryn
