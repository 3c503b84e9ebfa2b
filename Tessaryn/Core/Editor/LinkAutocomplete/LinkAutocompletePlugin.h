#pragma once

#include "Core/Editor/LinkAutocomplete/LinkAutocompleteModel.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <QRectF>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Tessaryn {

// The kind of link being typed in the page.
enum class LinkAutocompleteKind { wiki, standard, embed, wikiEmbed };

// The page's link-completion events.
struct LinkAutocompleteMsg {
    static constexpr char type[] = "linkAutocomplete";
    LinkAutocompleteKind kind;
    qint64 from = 0;
    Markloom::Rect rect;
    static LinkAutocompleteMsg decode(const Markloom::Decoder &decoder);
};
struct LinkAutocompleteQueryUpdateMsg {
    static constexpr char type[] = "linkAutocompleteQueryUpdate";
    LinkAutocompleteKind kind;
    QString query;
    qint64 from = 0;
    Markloom::Rect rect;
    static LinkAutocompleteQueryUpdateMsg decode(const Markloom::Decoder &decoder);
};
struct LinkAutocompleteNavigateMsg {
    static constexpr char type[] = "linkAutocompleteNavigate";
    LinkAutocompleteKind kind;
    QString direction;
    static LinkAutocompleteNavigateMsg decode(const Markloom::Decoder &decoder);
};
struct LinkAutocompleteSelectMsg {
    static constexpr char type[] = "linkAutocompleteSelect";
    LinkAutocompleteKind kind;
    static LinkAutocompleteSelectMsg decode(const Markloom::Decoder &decoder);
};
struct LinkAutocompleteDismissMsg {
    static constexpr char type[] = "linkAutocompleteDismiss";
    LinkAutocompleteKind kind;
    static LinkAutocompleteDismissMsg decode(const Markloom::Decoder &decoder);
};

// The floating list shown while a completion is active.
class LinkAutocompleteList {
public:
    virtual ~LinkAutocompleteList() = default;
    // Removes the list; keyboard focus inside it goes back to the page.
    virtual void close() = 0;
};

// Offers workspace files (or a typed address) while a link, wiki link or embed is typed
// in the page, and writes the chosen one back as finished link text.
class LinkAutocompletePlugin : public Markloom::BasePlugin, public Markloom::OverlayProvider {
    Q_OBJECT
public:
    using Files = std::function<std::optional<QList<QUrl>>()>;
    using OptionalURL = std::function<std::optional<QUrl>()>;
    using GenerateWikiTarget = std::function<std::optional<QString>(const QUrl &file)>;
    // Shows the list of `model` anchored at `rect` in the page's view (a clicked row
    // goes to the model's choose); none when it cannot be shown (no view), which leaves
    // the plugin idle.
    using ShowList = std::function<std::unique_ptr<LinkAutocompleteList>(
        Markloom::WebViewBridge &bridge, LinkAutocompleteModel &model, const QRectF &rect)>;

    LinkAutocompletePlugin(Files files, OptionalURL rootURL, OptionalURL currentDocURL,
                           GenerateWikiTarget generateWikiTarget, ShowList showList, QObject *parent = nullptr);
    ~LinkAutocompletePlugin() override;

    void dismissOverlay() override { close(); }

    bool isActive() const { return m_model != nullptr; }
    LinkAutocompleteModel *model() const { return m_model.get(); }

    // The destination of a standard link to `file`: relative to the document's folder,
    // else to the workspace root, else the bare file name.
    QString standardLinkPath(const QUrl &file) const;

protected:
    void registerJSEventSubscriptions() override;

private:
    void activate(LinkAutocompleteKind kind, qint64 from, const QRectF &rect);
    // Runs the page's word about the list (a query, an arrow key, Return or Tab) once the
    // rows answer everything typed before it, after the words that came before it.
    void inTurn(std::function<void()> word);
    void runWaitingWords();
    void handleSelect();
    void commit(const LinkAutocompleteModel::Result &result);
    void close();

    Files m_files;
    OptionalURL m_rootURL;
    OptionalURL m_currentDocURL;
    GenerateWikiTarget m_generateWikiTarget;
    ShowList m_showList;

    std::unique_ptr<LinkAutocompleteList> m_list;
    std::unique_ptr<LinkAutocompleteModel> m_model;
    std::optional<LinkAutocompleteKind> m_kind;
    std::optional<qint64> m_from;
    std::deque<std::function<void()>> m_waitingWords;
};

} // namespace Tessaryn
