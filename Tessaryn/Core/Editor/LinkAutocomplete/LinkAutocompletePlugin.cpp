/*
 * Runs link completion between the editor page and a native list. A message from the page opens a
 * completion with a model and a list, and later ones change the query, move the selection, select
 * or dismiss. Query, movement and selection wait in a queue while a ranking is running, so that
 * they act on the rows of the text typed before them. A chosen row is sent back to the page as a
 * call that depends on the kind of link, and then the state shared by these steps is cleared.
 */
#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"

#include "Core/Editor/LinkPath/LinkPath.h"
#include "Core/Editor/LinkPopover/LinkValues.h"
#include "Core/Editor/Media/MediaResolver.h"
#include "Markloom/WebViewBridge.h"

#include <QPointer>

namespace Tessaryn {

namespace {

LinkAutocompleteKind decodeKind(const Markloom::KeyedContainer &container)
{
    const QString raw = container.decode<QString>(QStringLiteral("kind"));
    if (raw == u"wiki")
        return LinkAutocompleteKind::wiki;
    if (raw == u"standard")
        return LinkAutocompleteKind::standard;
    if (raw == u"embed")
        return LinkAutocompleteKind::embed;
    if (raw == u"wikiEmbed")
        return LinkAutocompleteKind::wikiEmbed;
    // An unknown kind is an error in the payload, not a default, as the kind decides which call
    // answers the page.
    throw Markloom::PayloadError();
}

qint64 decodeFrom(const Markloom::KeyedContainer &container)
{
    return container.decode<qint64>(QStringLiteral("from"));
}

Markloom::Rect decodeRect(const Markloom::KeyedContainer &container)
{
    return container.decode<Markloom::Rect>(QStringLiteral("rect"));
}

} // namespace

LinkAutocompleteMsg LinkAutocompleteMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer c = decoder.container();
    return {decodeKind(c), decodeFrom(c), decodeRect(c)};
}

LinkAutocompleteQueryUpdateMsg LinkAutocompleteQueryUpdateMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer c = decoder.container();
    return {decodeKind(c), c.decode<QString>(QStringLiteral("query")), decodeFrom(c), decodeRect(c)};
}

LinkAutocompleteNavigateMsg LinkAutocompleteNavigateMsg::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer c = decoder.container();
    return {decodeKind(c), c.decode<QString>(QStringLiteral("direction"))};
}

LinkAutocompleteSelectMsg LinkAutocompleteSelectMsg::decode(const Markloom::Decoder &decoder)
{
    return {decodeKind(decoder.container())};
}

LinkAutocompleteDismissMsg LinkAutocompleteDismissMsg::decode(const Markloom::Decoder &decoder)
{
    return {decodeKind(decoder.container())};
}

LinkAutocompletePlugin::LinkAutocompletePlugin(Files files, OptionalURL rootURL, OptionalURL currentDocURL,
                                               GenerateWikiTarget generateWikiTarget, ShowList showList,
                                               QObject *parent)
    : BasePlugin(parent)
    , m_files(std::move(files))
    , m_rootURL(std::move(rootURL))
    , m_currentDocURL(std::move(currentDocURL))
    , m_generateWikiTarget(std::move(generateWikiTarget))
    , m_showList(std::move(showList))
{
}

LinkAutocompletePlugin::~LinkAutocompletePlugin() = default;

void LinkAutocompletePlugin::registerJSEventSubscriptions()
{
    onJSEvent<LinkAutocompleteMsg>([this](const LinkAutocompleteMsg &message) {
        const Markloom::Rect &r = message.rect;
        activate(message.kind, message.from, QRectF(r.x, r.y, r.width, r.height));
    });
    onJSEvent<LinkAutocompleteQueryUpdateMsg>([this](const LinkAutocompleteQueryUpdateMsg &message) {
        // The text is copied into the word, which may run long after the message is gone. The
        // model needs no check inside it, since the queue runs a word just when there is one.
        inTurn([this, query = message.query] { m_model->updateQuery(query); });
    });
    onJSEvent<LinkAutocompleteNavigateMsg>([this](const LinkAutocompleteNavigateMsg &message) {
        // Any direction other than “up” moves down.
        const bool up = message.direction == u"up";
        inTurn([this, up] { up ? m_model->moveUp() : m_model->moveDown(); });
    });
    onJSEvent<LinkAutocompleteSelectMsg>([this](const LinkAutocompleteSelectMsg &) {
        // Without a model the queue would drop the word, so the selection is handled directly and
        // the page still gets its dismissal.
        if (m_model)
            inTurn([this] { handleSelect(); });
        else
            handleSelect();
    });
    // Dismissal does not wait for its turn: it ends the completion at once and discards the words
    // still waiting.
    onJSEvent<LinkAutocompleteDismissMsg>([this](const LinkAutocompleteDismissMsg &) { close(); });
}

void LinkAutocompletePlugin::activate(LinkAutocompleteKind kind, qint64 from, const QRectF &rect)
{
    // At most one completion is open, so an earlier one is ended first, even if the new one then
    // cannot start.
    close();
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge || !m_showList)
        return;

    auto model = std::make_unique<LinkAutocompleteModel>();
    // Address rows are offered just for the kinds that commit can complete with one; the two wiki
    // kinds accept files alone.
    model->allowURLEntry = kind == LinkAutocompleteKind::standard || kind == LinkAutocompleteKind::embed;
    auto list = m_showList(*bridge, *model, rect);
    if (!list)
        return;
    connect(model.get(), &LinkAutocompleteModel::chosen, this, &LinkAutocompletePlugin::commit);
    // Queued: a word run then may end the completion, and the model with it.
    connect(model.get(), &LinkAutocompleteModel::resultsChanged, this, &LinkAutocompletePlugin::runWaitingWords,
            Qt::QueuedConnection);

    // State is stored only once a list exists. If none could be made, the plugin stays idle and
    // later words are dropped.
    m_kind = kind;
    m_from = from;
    m_list = std::move(list);
    m_model = std::move(model);
    // Files and root are asked for once per completion, so files added meanwhile show up in the
    // next one.
    m_model->files = m_files ? m_files().value_or(QList<QUrl>()) : QList<QUrl>();
    m_model->rootURL = m_rootURL ? m_rootURL() : std::nullopt;
    m_model->updateQuery(QString());
}

// Suppose “note” is typed and Enter pressed at once. The query runs and starts a ranking, the
// selection waits, and when the rows arrive it takes the first match for “note”, not a row of the
// earlier list. Queries wait too, so a further letter is searched once the ranking before it has
// come in.
void LinkAutocompletePlugin::inTurn(std::function<void()> word)
{
    if (!m_model)
        return;
    m_waitingWords.push_back(std::move(word));
    runWaitingWords();
}

void LinkAutocompletePlugin::runWaitingWords()
{
    // The conditions are checked anew for each word, because a query may start a ranking and a
    // selection may destroy the model.
    while (m_model && !m_model->isRanking() && !m_waitingWords.empty()) {
        // The word is taken out of the queue before it runs, since it may call close(), which
        // clears the queue.
        const std::function<void()> word = std::move(m_waitingWords.front());
        m_waitingWords.pop_front();
        word();
    }
}

void LinkAutocompletePlugin::handleSelect()
{
    if (m_model) {
        // The result is a copy, so it stays valid when commit destroys the model.
        if (const auto result = m_model->selectedResult()) {
            commit(*result);
            return;
        }
    }
    // With no row to take, the page is told that the completion is over, as it asked for a
    // selection and would otherwise get no answer.
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("dismissLinkAutocomplete"), {});
    close();
}

QString LinkAutocompletePlugin::standardLinkPath(const QUrl &file) const
{
    // The path is relative to the folder of the current document: /notes/a/b.md gives /notes/a as
    // the base. A document without a file falls back to the root, and without a root the bare file
    // name is used.
    if (const std::optional<QUrl> document = m_currentDocURL ? m_currentDocURL() : std::nullopt)
        return LinkPath::relative(document->adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), file);
    if (const std::optional<QUrl> root = m_rootURL ? m_rootURL() : std::nullopt)
        return LinkPath::relative(*root, file);
    return file.fileName(QUrl::FullyDecoded);
}

void LinkAutocompletePlugin::commit(const LinkAutocompleteModel::Result &result)
{
    // Both values are cleared by close(), so a choice that comes after the end does nothing.
    if (!m_kind || !m_from)
        return;
    const LinkAutocompleteKind kind = *m_kind;
    const qint64 from = *m_from;
    Markloom::WebViewBridge *bridge = this->bridge();
    const bool isFile = result.kind == LinkAutocompleteModel::Result::Kind::file;
    const QUrl &file = result.file.url;
    const auto wikiTarget = [&]() { return m_generateWikiTarget ? m_generateWikiTarget(file) : std::nullopt; };

    if (bridge) {
        switch (kind) {
        case LinkAutocompleteKind::standard:
            if (isFile)
                bridge->call(QStringLiteral("completeLink"), {standardLinkPath(file), from, LinkTypes::fileDisplayName(file)});
            else
                bridge->call(QStringLiteral("completeLink"), {result.text, from, result.text});
            break;
        case LinkAutocompleteKind::embed:
            if (isFile)
                bridge->call(QStringLiteral("completeLinkEmbed"),
                             {RelativeDirectoryResolver::linkDestination(standardLinkPath(file)), from});
            else
                bridge->call(QStringLiteral("completeLinkEmbed"), {result.text, from});
            break;
        case LinkAutocompleteKind::wiki:
            // An address row sends nothing for the wiki kinds; the completion simply closes.
            if (isFile) {
                const QString name = LinkTypes::fileDisplayName(file);
                // Without a generated target the display name serves as both the target and the
                // text.
                bridge->call(QStringLiteral("completeWikiLink"), {wikiTarget().value_or(name), name, from});
            }
            break;
        case LinkAutocompleteKind::wikiEmbed:
            // The fallback target here is the full file name with its extension, unlike the
            // display name used for a wiki link.
            if (isFile)
                bridge->call(QStringLiteral("completeWikiEmbed"),
                             {wikiTarget().value_or(file.fileName(QUrl::FullyDecoded)), QString(), from});
            break;
        }
    }
    // Reached even when the bridge is gone, so the list does not stay open.
    close();
}

// May be called with nothing open. The list goes before the model because it was made on a
// reference to it, and the waiting words go too, so that none of them acts on the next completion.
void LinkAutocompletePlugin::close()
{
    if (m_list)
        m_list->close();
    m_list.reset();
    m_model.reset();
    m_kind.reset();
    m_from.reset();
    m_waitingWords.clear();
}

} // namespace Tessaryn
