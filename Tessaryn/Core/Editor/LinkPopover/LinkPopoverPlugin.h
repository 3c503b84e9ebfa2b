#pragma once

#include "Core/Editor/LinkPopover/LinkPopoverModel.h"
#include "Core/Editor/LinkPopover/LinkValues.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace Markloom {
class Decoder;
}

namespace Tessaryn {

class NavigationPlugin;

// The kind of link the page reports; unknown kinds read as standard.
enum class LinkKind { standard, wiki, embed, wikiEmbed };

namespace LinkKinds {
LinkKind fromRaw(const QString &raw);
bool isEmbed(LinkKind kind);
}

struct LinkFocusMsg {
    static constexpr char type[] = "linkFocus";
    QString kind;
    QString href;
    QString text;
    qint64 from = 0;
    qint64 to = 0;
    Markloom::Rect rect;
    std::optional<qint64> width;
    std::optional<QString> nodeType;
    std::optional<QString> shows;
    static LinkFocusMsg decode(const Markloom::Decoder &decoder);
};
struct LinkBlurMsg {
    static constexpr char type[] = "linkBlur";
    QString kind;
    static LinkBlurMsg decode(const Markloom::Decoder &decoder);
};
struct LinkRectUpdateMsg {
    static constexpr char type[] = "linkRectUpdate";
    QString kind;
    Markloom::Rect rect;
    static LinkRectUpdateMsg decode(const Markloom::Decoder &decoder);
};
struct ScrollPositionMsg {
    static constexpr char type[] = "scrollPosition";
    qint64 pos = 0;
    static ScrollPositionMsg decode(const Markloom::Decoder &decoder);
};

// The four edit actions of an embed popover; the plugin connects the popover's edits to
// them. An absent one means the popover does not offer that segment.
struct EmbedEdits {
    std::function<void(const QString &)> onEdit;
    std::function<void(const QString &)> onEditAlias; // may be empty
    std::function<void(const QString &)> onEditSize;  // may be empty
    std::function<void(const QString &, const QString &)> onEditRaw;
};

// The popover on screen, as the plugin drives it. Destroying it takes the popover off
// screen; its widgets (and the model they show) are deleted from the event loop, so a
// surface may be dropped from inside a slot connected to one of the model's signals.
class LinkPopoverSurface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkPopoverSurface() override = default;
    // False once it closed by itself.
    virtual bool isShown() const = 0;
    virtual void close() = 0;
    // Moves it to a new anchor (in the page view's coordinates); false when the view
    // is gone or not in a window.
    virtual bool move(const QRectF &anchor) = 0;
    // Sizes it to its content for a proposed size.
    virtual void fitContent(const QSizeF &proposal) = 0;

signals:
    // It closed without the plugin asking (the user clicked elsewhere, or its note was hidden).
    void closedBySelf();
};

// Shows the link and embed popover next to the link or embed the page has focused,
// and turns each edit made in it into a page call that rewrites the document.
class LinkPopoverPlugin : public Markloom::BasePlugin, public Markloom::OverlayProvider {
    Q_OBJECT
public:
    using Files = std::function<QList<QUrl>()>;
    using OptionalURL = std::function<std::optional<QUrl>()>;
    enum class Edge { below, above };
    // Shows a popover for `model` at `anchor` (already made non-empty) on `edge` of
    // it, in the bridge's view; none when the view is gone or not in a window.
    using ShowPopover = std::function<std::unique_ptr<LinkPopoverSurface>(
        Markloom::WebViewBridge &bridge, std::unique_ptr<LinkPopoverModel> model, const QRectF &anchor)>;

    static constexpr QSizeF initialProposal{420, 10000};
    static constexpr QSizeF resizeProposal{420, 600};

    LinkPopoverPlugin(std::shared_ptr<NavigationPlugin> navigation, Files files, OptionalURL rootURL,
                      OptionalURL currentDocURL, ShowPopover showPopover, QObject *parent = nullptr);
    ~LinkPopoverPlugin() override;

    void dismissOverlay() override { close(true); }
    void close(bool allowReopen);

    bool isShowing() const { return m_popover != nullptr; }
    std::optional<LinkKind> popoverKind() const { return m_popoverKind; }

    // An anchor with no width or height grows to 1 point in that direction.
    static QRectF anchorRect(const QRectF &rect);
    // Below the link when more than 80 points of the view are left under it.
    static Edge preferredEdge(const QRectF &anchor, qreal viewHeight);
    // The edit actions of an embed popover over an attribute writer and a closer.
    static EmbedEdits embedEdits(bool isWiki, const QString &shows, std::function<void(const QVariantMap &)> write,
                                 std::function<void()> close);

protected:
    void onUninstall() override;
    void registerJSEventSubscriptions() override;

private:
    void handleFocus(const LinkFocusMsg &message);
    void handleBlur(const LinkBlurMsg &message);
    void handleRectUpdate(const LinkRectUpdateMsg &message);
    void showLinkPopover(const LinkInfo &info, LinkKind kind);
    void showEmbedPopover(const LinkInfo &info, LinkKind kind, const QString &shows);
    std::unique_ptr<LinkPopoverModel> newModel(const LinkInfo &info, LinkType type, LinkPopoverModel::Offers offers);
    // Opening the target, dismissing and resizing, the same for links and embeds.
    void connectSharedActions(LinkPopoverModel &model, const QString &href, bool isWiki);
    bool present(std::unique_ptr<LinkPopoverModel> model, const LinkInfo &info, LinkKind kind);
    void closeQuietly();
    void call(const QString &method, const QVariantList &args);
    void resize();

    std::shared_ptr<NavigationPlugin> m_navigation;
    Files m_files;
    OptionalURL m_rootURL;
    OptionalURL m_currentDocURL;
    ShowPopover m_showPopover;
    std::unique_ptr<LinkPopoverSurface> m_popover;
    std::optional<LinkKind> m_popoverKind;
};

} // namespace Tessaryn
