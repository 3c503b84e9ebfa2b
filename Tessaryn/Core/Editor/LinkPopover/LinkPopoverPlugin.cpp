/*
 * Shows an editing popover when the page reports focus on a link or embed, and turns the popover's
 * signals into calls that change the page. A focus message leads to a new model, whose signals are
 * connected before present() hands it over to the popover. The handlers keep the positions from
 * that focus message. m_popover and m_popoverKind describe the one open popover and are set and
 * cleared together. closeQuietly only takes the popover down, while close(true) also has the page
 * clear its link focus cache.
 */
#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"

#include "Core/Editor/LinkPopover/SizeText.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Markloom/DictionaryDecoder.h"
#include "Markloom/WebViewBridge.h"

#include <QPointer>

namespace Tessaryn {

using namespace Qt::StringLiterals;

// Any unknown name counts as a standard link, so the conversion cannot fail.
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
    // The page may leave out these three; a missing "shows" is later read as an image.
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
    // The reported position is not used: any scroll message leads to dismissal.
    onJSEvent<ScrollPositionMsg>([this](const ScrollPositionMsg &) { dismissOverlay(); });
}

void LinkPopoverPlugin::onUninstall()
{
    // No focus cache call is made here, unlike close(true), since the plugin is being removed.
    closeQuietly();
}

QRectF LinkPopoverPlugin::anchorRect(const QRectF &rect)
{
    // A rectangle with no width or height is given at least 1 in each direction, so 0 by 18
    // becomes 1 by 18. One where neither side is zero is returned as it is.
    if (rect.width() != 0 && rect.height() != 0)
        return rect;
    return QRectF(rect.x(), rect.y(), rect.width() <= 1 ? 1 : rect.width(), rect.height() <= 1 ? 1 : rect.height());
}

LinkPopoverPlugin::Edge LinkPopoverPlugin::preferredEdge(const QRectF &anchor, qreal viewHeight)
{
    // In a view 600 high, an anchor ending at 500 leaves 100 and the popover goes below; one
    // ending at 530 leaves 70 and it goes above. Exactly 80 also means above.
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
    // A standard link is given the url type even when its destination is a file; the model picks
    // the icon from the text instead.
    std::unique_ptr<LinkPopoverModel> model =
        newModel(info, isWiki ? LinkType::wiki : LinkType::url, {.displayText = true, .size = false});
    // Used only to make the connections, which must all exist before present() takes ownership of
    // the model.
    const LinkPopoverModel *m = model.get();
    // The captures are copies because the handlers run long after this function returns. A wiki
    // link has only its target rewritten; a standard link also takes the new text.
    connect(m, &LinkPopoverModel::edited, this, [=, this](const QString &first, const QString &second) {
        if (isWiki)
            call(u"updateWikiLinkTarget"_s, {from, to, first});
        else
            call(u"updateLinkHref"_s, {from, to, first, second});
        closeQuietly();
    });
    connect(m, &LinkPopoverModel::unlinkRequested, this, [=, this] {
        call(isWiki ? u"removeWikiLink"_s : u"removeLink"_s, {from, to});
        closeQuietly();
    });
    connect(m, &LinkPopoverModel::abandonRequested, this, [=, this] {
        call(isWiki ? u"removePlaceholderWikiLink"_s : u"removePlaceholderLink"_s, {from, to});
        closeQuietly();
    });
    // Runs for each reported change of the text, so the popover stays open.
    connect(m, &LinkPopoverModel::aliasEdited, this,
            [=, this](const QString &alias) { call(u"updateLinkContent"_s, {from, alias}); });
    // Only the parts that differ are written. With the text "Plan" and destination "a.md",
    // entering [Plan](b.md) makes the destination call alone. That call carries an empty text
    // because the text has its own call before it.
    connect(m, &LinkPopoverModel::rawEdited, this, [=, this](const QString &first, const QString &second) {
        if (second != info.text)
            call(u"updateLinkContent"_s, {from, second});
        if (first != info.href) {
            if (isWiki)
                call(u"updateWikiLinkTarget"_s, {from, to, first});
            else
                call(u"updateLinkHref"_s, {from, to, first, QString()});
        }
        closeQuietly();
    });
    // Left without a destination (Escape, Return with nothing typed): a link the page
    // has just made goes again; the page leaves any other link as it is.
    if (!isWiki)
        connect(m, &LinkPopoverModel::dismissRequested, this, [=, this] { call(u"dismissLink"_s, {from}); });
    // Has to follow the connection above: Qt runs slots in the order they were connected, so
    // dismissLink is sent before the popover closes.
    connectSharedActions(*model, info.href, isWiki);

    // Nothing is open at this point, so close(true) serves only to clear the page's focus cache.
    if (!present(std::move(model), info, kind))
        close(true);
}

// Builds the callbacks for one embed from its syntax and from what it shows. A callback left empty
// means that edit is not offered, and showEmbedPopover derives the model's offers from that. The
// page is reached only through `write` and `close`.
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
    // Alias and size edits write without closing, so the popover stays open while the user types.
    if (!isWiki && shows == u"image")
        edits.onEditAlias = [=](const QString &value) { write({{u"alt"_s, value}}); };
    if (shows == u"image" || shows == u"video") {
        // A wiki embed keeps its size in the alias. A trailing "x" is dropped, so "300x" is
        // written as "300", while "300x200" goes out unchanged.
        if (isWiki) {
            edits.onEditSize = [=](const QString &value) {
                write({{u"alias"_s, value.endsWith(u'x') ? value.chopped(1) : value}});
            };
        } else {
            // Text that gives no number writes an explicit null for the width instead of leaving
            // the key out.
            edits.onEditSize = [=](const QString &value) {
                const std::optional<qint64> width = SizeText::decimal(value);
                write({{u"width"_s, width ? QVariant(*width) : QVariant::fromValue(nullptr)}});
            };
        }
    }
    // Source and alias go out in a single write, so the page gets both together.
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
    // The callbacks are plain functions that could outlive the plugin; the guarded pointer turns
    // them into no-ops once it is gone.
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

    std::unique_ptr<LinkPopoverModel> model =
        newModel(info, isWiki ? LinkType::wikiEmbed : LinkType::embed,
                 {.displayText = bool(edits.onEditAlias), .size = bool(edits.onEditSize)});
    const LinkPopoverModel *m = model.get();
    // The text that comes with an edit is ignored: choosing another target leaves the embed's
    // alias alone.
    connect(m, &LinkPopoverModel::edited, this, [onEdit = edits.onEdit](const QString &first, const QString &) {
        onEdit(first);
    });
    connect(m, &LinkPopoverModel::unlinkRequested, this, [=, this] {
        call(u"removeEmbedNode"_s, {from});
        closeQuietly();
    });
    if (edits.onEditAlias)
        connect(m, &LinkPopoverModel::aliasEdited, this, edits.onEditAlias);
    if (edits.onEditSize)
        connect(m, &LinkPopoverModel::sizeEdited, this, edits.onEditSize);
    connect(m, &LinkPopoverModel::rawEdited, this, edits.onEditRaw);
    connectSharedActions(*model, info.href, isWiki);

    // An embed that cannot be anchored shows nothing; the old popover is already closed.
    present(std::move(model), info, kind);
}

std::unique_ptr<LinkPopoverModel> LinkPopoverPlugin::newModel(const LinkInfo &info, LinkType type,
                                                              LinkPopoverModel::Offers offers)
{
    // Root and document are asked for again for each popover, and an unset function counts as no
    // URL.
    return std::make_unique<LinkPopoverModel>(info, type, offers, m_files, m_rootURL ? m_rootURL() : std::nullopt,
                                              m_currentDocURL ? m_currentDocURL() : std::nullopt);
}

void LinkPopoverPlugin::connectSharedActions(LinkPopoverModel &model, const QString &href, bool isWiki)
{
    // The destination is copied into the handler, so it can still be followed after the popover
    // has been closed.
    connect(&model, &LinkPopoverModel::openRequested, this, [this, href, isWiki] {
        closeQuietly();
        if (m_navigation)
            m_navigation->follow(href, isWiki);
    });
    connect(&model, &LinkPopoverModel::dismissRequested, this, &LinkPopoverPlugin::closeQuietly);
    connect(&model, &LinkPopoverModel::resizeRequested, this, &LinkPopoverPlugin::resize);
}

bool LinkPopoverPlugin::present(std::unique_ptr<LinkPopoverModel> model, const LinkInfo &info, LinkKind kind)
{
    // When this returns false nothing has been stored, and the model was given up by the caller
    // either way.
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge || !m_showPopover)
        return false;
    auto popover = m_showPopover(*bridge, std::move(model), anchorRect(toRect(info.rect)));
    if (!popover)
        return false;
    // Closed by itself (the user clicked elsewhere): forget it. A link popover was left
    // without a destination, as with Escape. Surfaces delete their widgets later, so
    // dropping one here is safe.
    const qint64 from = info.from;
    // The surface has already closed, so it is dropped without calling close() on it.
    connect(popover.get(), &LinkPopoverSurface::closedBySelf, this, [this, kind, from] {
        m_popover.reset();
        m_popoverKind.reset();
        if (kind == LinkKind::standard)
            call(u"dismissLink"_s, {from});
    });
    m_popover = std::move(popover);
    m_popoverKind = kind;
    return true;
}

void LinkPopoverPlugin::handleBlur(const LinkBlurMsg &m)
{
    const LinkKind kind = LinkKinds::fromRaw(m.kind);
    // A blur for another kind belongs to a link left earlier: a late "wiki" blur must not close
    // the popover of an embed focused since.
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
    // The move is tried only while the popover is shown and a bridge exists. If any of the three
    // fails, the popover closes and the page's focus cache is cleared.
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
    // Cleared before close() as well, so a call coming back in finds neither popover nor kind and
    // has nothing to do.
    m_popoverKind.reset();
    if (popover)
        popover->close();
}

void LinkPopoverPlugin::call(const QString &method, const QVariantList &args)
{
    // Without a bridge the call is silently dropped, so the handlers need no check of their own.
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(method, args);
}

void LinkPopoverPlugin::resize()
{
    // m_popover is set only after the show function returns, so a resize announced while the
    // popover is still being built is ignored.
    if (m_popover)
        m_popover->fitContent(resizeProposal);
}

} // namespace Tessaryn
