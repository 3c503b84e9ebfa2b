/*
 * Turns links followed in the editor page into a destination and goes there. A page message is
 * decoded and passed to follow(), which picks resolveHref() or resolveWikiLink(); these only work
 * out a NavigationTarget, and navigate() then acts on it through the closures or the page's
 * bridge. An empty target means there is nothing to do. Both resolvers split the link at its first
 * "#" and turn a link into the document already shown into an anchor, so the page scrolls instead
 * of the file being opened again.
 */
#include "Core/Editor/Navigation/NavigationPlugin.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Editor/Navigation/ExternalOpener.h"
#include "Markloom/WebViewBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

namespace Tessaryn {

OpenURLMsg OpenURLMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    return OpenURLMsg{container.decode<QString>(QStringLiteral("url"))};
}

OpenWikiLinkMsg OpenWikiLinkMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    return OpenWikiLinkMsg{container.decode<QString>(QStringLiteral("target")),
                           container.decodeIfPresent<QString>(QStringLiteral("alias"))};
}

namespace {

// The schemes whose addresses always go to the system, compared as written.
bool hasExternalScheme(const QString &href)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = scheme.match(href);
    if (!match.hasMatch())
        return false;
    static const QStringList external{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("tel"), QStringLiteral("file")};
    return external.contains(match.captured(1));
}

// The href as an address, when it is one as written (no stray spaces or other
// characters an address cannot hold).
std::optional<QUrl> parsedURL(const QString &href)
{
    if (href.isEmpty())
        return std::nullopt;
    const QUrl url(href, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

struct Split {
    QString path;
    std::optional<QString> fragment;
};

// Path before the first "#", fragment (as written) after it.
Split splitAtHash(const QString &text)
{
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    // No "#" and a trailing "#" differ: "a.md" has no fragment, "a.md#" has an empty one, and a
    // bare "#" therefore resolves to an anchor with empty text.
    if (hash < 0)
        return {text, std::nullopt};
    return {text.left(hash), text.mid(hash + 1)};
}

// The percent-decoded path; as written when a sequence is malformed or the bytes
// are not UTF-8.
QString percentDecoded(const QString &path)
{
    // Checked beforehand because fromPercentEncoding() reports no errors. "50%.md" is returned as
    // written; "a%20b.md" goes on and becomes "a b.md".
    static const QRegularExpression malformed(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (malformed.match(path).hasMatch())
        return path;
    const QByteArray bytes = QByteArray::fromPercentEncoding(path.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Must be stored as a QString: the call returns a lazy object, and the conversion does the
    // decoding that hasError() then reports on.
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? path : decoded;
}

// Cleans the path as text only ("/n/a/../b.md" becomes "/n/b.md"). Symbolic links are not
// resolved, so two routes to one file compare as different.
QString standardPath(const QUrl &fileURL)
{
    return QDir::cleanPath(fileURL.toLocalFile());
}

// DecodedMode takes the fragment literally, so a "%" in it stays a percent sign. If the result is
// not a valid URL, the file is still opened, without the fragment.
QUrl withFragment(const QUrl &url, const std::optional<QString> &fragment)
{
    if (!fragment)
        return url;
    QUrl target = url;
    target.setFragment(*fragment, QUrl::DecodedMode);
    return target.isValid() ? target : url;
}

} // namespace

// An empty openExternally is replaced by ExternalOpener::open, which is why navigate() calls it
// unchecked. The other closures may be empty and are tested before each use.
NavigationPlugin::NavigationPlugin(CurrentDocURL currentDocURL, LookupWikiTarget lookupWikiTarget,
                                   OpenInApp onOpenInApp, OpenExternally openExternally, NoFolderNotice noFolderNotice,
                                   QObject *parent)
    : BasePlugin(parent)
    , m_currentDocURL(std::move(currentDocURL))
    , m_lookupWikiTarget(std::move(lookupWikiTarget))
    , m_onOpenInApp(std::move(onOpenInApp))
    , m_openExternally(openExternally ? std::move(openExternally) : OpenExternally(&ExternalOpener::open))
    , m_noFolderNotice(std::move(noFolderNotice))
{
}

void NavigationPlugin::registerJSEventSubscriptions()
{
    onJSEvent<OpenURLMsg>([this](const OpenURLMsg &message) { follow(message.url, false); });
    onJSEvent<OpenWikiLinkMsg>([this](const OpenWikiLinkMsg &message) { follow(message.target, true); });
}

void NavigationPlugin::follow(const QString &link, bool isWikiLink)
{
    if (!isWikiLink) {
        navigate(resolveHref(link));
        return;
    }
    const std::optional<NavigationTarget> target = resolveWikiLink(link);
    // The name leaves out the fragment: "Plan#Goals" is reported as "Plan". A link such as
    // "#Goals" has an empty name and never brings up the notice.
    const QString name = splitAtHash(link).path;
    // Notes are looked for in the workspace's folders: without one, nothing can open.
    if (!target && !name.isEmpty() && m_noFolderNotice.workspaceHasFolders && m_noFolderNotice.notify
        && !m_noFolderNotice.workspaceHasFolders()) {
        m_noFolderNotice.notify(tr("“%1” can’t be opened: wiki links lead to notes in the workspace’s folders, "
                                   "and this workspace has none.")
                                    .arg(name));
        return;
    }
    navigate(target);
}

std::optional<NavigationTarget> NavigationPlugin::resolveHref(const QString &href) const
{
    if (hasExternalScheme(href)) {
        // An address that is not valid as written, for instance with a space in it, falls through
        // and is tried as a file path.
        if (const auto url = parsedURL(href))
            return NavigationTarget::external(*url);
    }
    const Split split = splitAtHash(href);
    if (split.path.isEmpty()) {
        if (split.fragment)
            return NavigationTarget::anchor(*split.fragment);
        return std::nullopt;
    }
    const std::optional<QUrl> document = m_currentDocURL ? m_currentDocURL() : std::nullopt;
    if (!document) {
        // Without a document there is no folder to resolve against, so the whole href must serve
        // as the address. The default opener ignores one without a scheme, such as "notes.md".
        if (const auto url = parsedURL(href))
            return NavigationTarget::external(*url);
        return std::nullopt;
    }

    // Always relative to the document's folder, even with a leading "/".
    const QString folder = QFileInfo(standardPath(*document)).path();
    // From "/n/a/doc.md", the path "../b/My%20note.md" leads to "/n/b/My note.md", and "/x.md" to
    // "/n/a/x.md". Decoding comes after the split at "#", so "C%23.md" can name the file "C#.md".
    const QString candidatePath = QDir::cleanPath(folder + QLatin1Char('/') + percentDecoded(split.path));
    if (QFileInfo::exists(candidatePath)) {
        if (candidatePath == standardPath(*document)) {
            if (split.fragment)
                return NavigationTarget::anchor(*split.fragment);
            return std::nullopt;
        }
        const QUrl candidate = QUrl::fromLocalFile(candidatePath);
        if (DocumentFileTypes::opensInApp(candidate))
            return NavigationTarget::file(withFragment(candidate, split.fragment));
        // The link's fragment is dropped here; only documents opened in the application carry it.
        return NavigationTarget::systemOpen(candidate);
    }
    // No such file exists: the whole href, fragment included, is tried as an address. Schemes
    // outside the list, such as "ftp", get out this way.
    if (const auto url = parsedURL(href))
        return NavigationTarget::external(*url);
    return std::nullopt;
}

std::optional<NavigationTarget> NavigationPlugin::resolveWikiLink(const QString &target) const
{
    const Split split = splitAtHash(target);
    if (split.path.isEmpty()) {
        if (split.fragment)
            return NavigationTarget::anchor(*split.fragment);
        return std::nullopt;
    }
    // The lookup receives the name without its fragment and, unlike an href's path, without
    // percent-decoding.
    const std::optional<QUrl> found = m_lookupWikiTarget ? m_lookupWikiTarget(split.path) : std::nullopt;
    if (!found)
        return std::nullopt;
    const std::optional<QUrl> document = m_currentDocURL ? m_currentDocURL() : std::nullopt;
    if (document && standardPath(*document) == standardPath(*found)) {
        if (split.fragment)
            return NavigationTarget::anchor(*split.fragment);
        return std::nullopt;
    }
    // Whatever the lookup found becomes a file target; opensInApp() is not asked here as it is for
    // an href.
    return NavigationTarget::file(withFragment(*found, split.fragment));
}

void NavigationPlugin::navigate(const std::optional<NavigationTarget> &target)
{
    if (!target)
        return;
    switch (target->kind) {
    case NavigationTarget::Kind::external:
    case NavigationTarget::Kind::systemOpen:
        m_openExternally(target->url);
        break;
    case NavigationTarget::Kind::anchor:
        // With no bridge there is no page to scroll, and the anchor is dropped.
        if (Markloom::WebViewBridge *bridge = this->bridge())
            bridge->call(QStringLiteral("scrollToHeading"), {target->fragment});
        break;
    case NavigationTarget::Kind::file:
        if (m_onOpenInApp)
            m_onOpenInApp(target->url);
        break;
    }
}

} // namespace Tessaryn
