#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"

#include "Core/Editor/LinkPopover/SizeText.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Markloom/DictionaryDecoder.h"
#include "Markloom/WebViewBridge.h"

#include <QPointer>

namespace Tessaryn {

using namespace Qt::StringLiterals;

LinkKind LinkKinds::fromRaw(const QString &raw)
{
    if (raw == u"wiki")
        return LinkKind::wiki;
    if (raw == u"embed")
        return LinkKind::embed;
    if (raw == u"wikiEmbed")
        return LinkKind::wikiEmbed;
    return LinkKind::standard;
}

bool LinkKinds::isEmbed(LinkKind kind)
{
    return kind == LinkKind::embed || kind == LinkKind::wikiEmbed;
}

LinkFocusMsg LinkFocusMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer c = decoder.container();
    LinkFocusMsg m;
    m.kind = c.decode<QString>(u"kind"_s);
    m.href = c.decode<QString>(u"href"_s);
    m.text = c.decode<QString>(u"text"_s);
    m.from = c.decode<qint64>(u"from"_s);
    m.to = c.decode<qint64>(u"to"_s);
    m.rect = c.decode<Markloom::Rect>(u"rect"_s);
    m.width = c.decodeIfPresent<qint64>(u"width"_s);
    m.nodeType = c.decodeIfPresent<QString>(u"nodeType"_s);
    m.shows = c.decodeIfPresent<QString>(u"shows"_s);
    return m;
}

LinkBlurMsg LinkBlurMsg::decode(const Markloom::Decoder &decoder)
{
    return {decoder.container().decode<QString>(u"kind"_s)};
}

LinkRectUpdateMsg LinkRectUpdateMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer c = decoder.container();
    return {c.decode<QString>(u"kind"_s), c.decode<Markloom::Rect>(u"rect"_s)};
}

ScrollPositionMsg ScrollPositionMsg::decode(const Markloom::Decoder &decoder)
{
    return {decoder.container().decode<qint64>(u"pos"_s)};
}

namespace {

QRectF toRect(const Markloom::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

} // namespace

LinkPopoverPlugin::LinkPopoverPlugin(std::shared_ptr<NavigationPlugin> navigation, Files files, OptionalURL rootURL,
                                     OptionalURL currentDocURL, ShowPopover showPopover, QObject *parent)
    : BasePlugin(parent)
    , m_navigation(std::move(navigation))
    , m_files(std::move(files))
    , m_rootURL(std::move(rootURL))
    , m_currentDocURL(std::move(currentDocURL))
    , m_showPopover(std::move(showPopover))
{
}

LinkPopoverPlugin::~LinkPopoverPlugin() = default;

void LinkPopoverPlugin::registerJSEventSubscriptions()
{
    onJSEvent<LinkFocusMsg>([this](const LinkFocusMsg &m) { handleFocus(m); });
    onJSEvent<LinkBlurMsg>([this](const LinkBlurMsg &m) { handleBlur(m); });
    onJSEvent<LinkRectUpdateMsg>([this](const LinkRectUpdateMsg &m) { handleRectUpdate(m); });
    onJSEvent<ScrollPositionMsg>([this](const ScrollPositionMsg &) { dismissOverlay(); });
}

void LinkPopoverPlugin::onUninstall()
{
    closeQuietly();
}

QRectF LinkPopoverPlugin::anchorRect(const QRectF &rect)
{
    if (rect.width() != 0 && rect.height() != 0)
        return rect;
    return QRectF(rect.x(), rect.y(), rect.width() <= 1 ? 1 : rect.width(), rect.height() <= 1 ? 1 : rect.height());
}

LinkPopoverPlugin::Edge LinkPopoverPlugin::preferredEdge(const QRectF &anchor, qreal viewHeight)
{
    return viewHeight - anchor.bottom() > 80 ? Edge::below : Edge::above;
}

void LinkPopoverPlugin::handleFocus(const LinkFocusMsg &m)
{
    const LinkKind kind = LinkKinds::fromRaw(m.kind);
    const LinkInfo info{m.href, m.text, m.from, m.to, m.rect, m.width};
    if (LinkKinds::isEmbed(kind))
        showEmbedPopover(info, kind, m.shows.value_or(u"image"_s));
    else
        showLinkPopover(info, kind);
}

void LinkPopoverPlugin::showLinkPopover(const LinkInfo &info, LinkKind kind)
{
    closeQuietly();
    const bool isWiki = kind == LinkKind::wiki;
    const qint64 from = info.from;
    const qint64 to = info.to;
    QPointer<LinkPopoverPlugin> self(this);
    const auto after = [self](auto action) {
        return [self, action](auto &&...args) {
            if (self)
                action(*self, args...);
        };
    };

    LinkPopoverModel::Callbacks callbacks;
    callbacks.onEdit = after([=](LinkPopoverPlugin &p, const QString &first, const QString &second) {
        if (isWiki)
            p.call(u"updateWikiLinkTarget"_s, {from, to, first});
        else
            p.call(u"updateLinkHref"_s, {from, to, first, second});
        p.closeQuietly();
    });
    callbacks.onUnlink = after([=](LinkPopoverPlugin &p) {
        p.call(isWiki ? u"removeWikiLink"_s : u"removeLink"_s, {from, to});
        p.closeQuietly();
    });
    callbacks.onOpen = after([=](LinkPopoverPlugin &p) {
        p.closeQuietly();
        if (p.m_navigation)
            p.m_navigation->follow(info.href, isWiki);
    });
    callbacks.onDismiss = after([](LinkPopoverPlugin &p) { p.closeQuietly(); });
    callbacks.onAbandon = after([=](LinkPopoverPlugin &p) {
        p.call(isWiki ? u"removePlaceholderWikiLink"_s : u"removePlaceholderLink"_s, {from, to});
        p.closeQuietly();
    });
    callbacks.onResize = after([](LinkPopoverPlugin &p) { p.resize(); });
    callbacks.onEditAlias = after([=](LinkPopoverPlugin &p, const QString &alias) {
        p.call(u"updateLinkContent"_s, {from, alias});
    });
    callbacks.onEditRaw = after([=](LinkPopoverPlugin &p, const QString &first, const QString &second) {
        if (second != info.text)
            p.call(u"updateLinkContent"_s, {from, second});
        if (first != info.href) {
            if (isWiki)
                p.call(u"updateWikiLinkTarget"_s, {from, to, first});
            else
                p.call(u"updateLinkHref"_s, {from, to, first, QString()});
        }
        p.closeQuietly();
    });

    if (!present(info, kind, isWiki ? LinkType::wiki : LinkType::url, std::move(callbacks)))
        close(true);
}

EmbedEdits LinkPopoverPlugin::embedEdits(bool isWiki, const QString &shows,
                                         std::function<void(const QVariantMap &)> write, std::function<void()> close)
{
    const QString sourceKey = isWiki ? u"target"_s : u"src"_s;
    const QString aliasKey = isWiki ? u"alias"_s : u"alt"_s;
    EmbedEdits edits;
    edits.onEdit = [=](const QString &value) {
        write({{sourceKey, value}});
        close();
    };
    if (!isWiki && shows == u"image")
        edits.onEditAlias = [=](const QString &value) { write({{u"alt"_s, value}}); };
    if (shows == u"image" || shows == u"video") {
        if (isWiki) {
            edits.onEditSize = [=](const QString &value) {
                write({{u"alias"_s, value.endsWith(u'x') ? value.chopped(1) : value}});
            };
        } else {
            edits.onEditSize = [=](const QString &value) {
                const std::optional<qint64> width = SizeText::decimal(value);
                write({{u"width"_s, width ? QVariant(*width) : QVariant::fromValue(nullptr)}});
            };
        }
    }
    edits.onEditRaw = [=](const QString &source, const QString &alias) {
        write({{sourceKey, source}, {aliasKey, alias}});
        close();
    };
    return edits;
}

void LinkPopoverPlugin::showEmbedPopover(const LinkInfo &info, LinkKind kind, const QString &shows)
{
    closeQuietly();
    const bool isWiki = kind == LinkKind::wikiEmbed;
    const qint64 from = info.from;
    QPointer<LinkPopoverPlugin> self(this);
    const EmbedEdits edits = embedEdits(
        isWiki, shows,
        [self, from](const QVariantMap &attributes) {
            if (self)
                self->call(u"updateEmbedAttrs"_s, {from, attributes});
        },
        [self] {
            if (self)
                self->closeQuietly();
        });

    LinkPopoverModel::Callbacks callbacks;
    callbacks.onEdit = [edits](const QString &first, const QString &) { edits.onEdit(first); };
    callbacks.onUnlink = [self, from] {
        if (!self)
            return;
        self->call(u"removeEmbedNode"_s, {from});
        self->closeQuietly();
    };
    callbacks.onOpen = [self, isWiki, href = info.href] {
        if (!self)
            return;
        self->closeQuietly();
        if (self->m_navigation)
            self->m_navigation->follow(href, isWiki);
    };
    callbacks.onDismiss = [self] {
        if (self)
            self->closeQuietly();
    };
    callbacks.onResize = [self] {
        if (self)
            self->resize();
    };
    callbacks.onEditAlias = edits.onEditAlias;
    callbacks.onEditSize = edits.onEditSize;
    callbacks.onEditRaw = edits.onEditRaw;

    // An embed that cannot be anchored shows nothing; the old popover is already closed.
    present(info, kind, isWiki ? LinkType::wikiEmbed : LinkType::embed, std::move(callbacks));
}

bool LinkPopoverPlugin::present(const LinkInfo &info, LinkKind kind, LinkType type,
                                LinkPopoverModel::Callbacks callbacks)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge || !m_showPopover)
        return false;
    auto model = std::make_unique<LinkPopoverModel>(info, type, std::move(callbacks), m_files,
                                                    m_rootURL ? m_rootURL() : std::nullopt,
                                                    m_currentDocURL ? m_currentDocURL() : std::nullopt);
    QPointer<LinkPopoverPlugin> self(this);
    // Closed by itself (the user clicked elsewhere): forget it and tell the page nothing.
    // Surfaces delete their widgets later, so dropping one here is safe.
    auto popover = m_showPopover(*bridge, std::move(model), anchorRect(toRect(info.rect)), [self] {
        if (!self)
            return;
        self->m_popover.reset();
        self->m_popoverKind.reset();
    });
    if (!popover)
        return false;
    m_popover = std::move(popover);
    m_popoverKind = kind;
    return true;
}

void LinkPopoverPlugin::handleBlur(const LinkBlurMsg &m)
{
    const LinkKind kind = LinkKinds::fromRaw(m.kind);
    if (m_popoverKind && *m_popoverKind != kind)
        return;
    closeQuietly();
}

void LinkPopoverPlugin::handleRectUpdate(const LinkRectUpdateMsg &m)
{
    if (!m_popover)
        return;
    if (!m_popoverKind || *m_popoverKind != LinkKinds::fromRaw(m.kind))
        return;
    if (!m_popover->isShown() || !bridge() || !m_popover->move(anchorRect(toRect(m.rect))))
        close(true);
}

void LinkPopoverPlugin::close(bool allowReopen)
{
    closeQuietly();
    if (allowReopen)
        call(u"clearLinkFocusCache"_s, {});
}

void LinkPopoverPlugin::closeQuietly()
{
    // Taken out first: closing may call back into the plugin.
    std::unique_ptr<LinkPopoverSurface> popover = std::move(m_popover);
    m_popoverKind.reset();
    if (popover)
        popover->close();
}

void LinkPopoverPlugin::call(const QString &method, const QVariantList &args)
{
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(method, args);
}

void LinkPopoverPlugin::resize()
{
    if (m_popover)
        m_popover->fitContent(resizeProposal);
}

} // namespace Tessaryn
