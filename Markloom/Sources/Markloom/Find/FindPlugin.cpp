/*
 * Keeps the find bar's state as observed values and relays find commands to the page through the
 * bridge. Commands arrive from the menu through perform() and from the page as the events bound in
 * registerJSEventSubscriptions(), and both end in the same methods for opening, stepping and
 * dismissing. Opening goes through showWithSelection() to present(), and the page's counts come
 * back through handleResults(). A generation counter, advanced by each opening and each dismiss,
 * decides whether a late answer about the selection still counts.
 */
#include "Markloom/Find/FindPlugin.h"

#include "Platform/Shortcuts.h"

#include <algorithm>

namespace Markloom {

namespace {

// The page's "selection" text; anything else counts as an empty selection.
QString selectionText(const QVariantMap &payload)
{
    const QVariant value = payload.value(QStringLiteral("selection"));
    // toString() would turn a number such as 12 into the text "12"; testing the stored type first
    // keeps such a value from becoming a search.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

FindPlugin::ResultsChanged FindPlugin::ResultsChanged::fromPayload(const QVariantMap &payload)
{
    try {
        // Both numbers are required. Any decoding error, whatever its cause, leaves as
        // MissingField, so no half-filled result reaches handleResults().
        const KeyedContainer container = Decoder(QVariant(payload)).container();
        return {container.decode<int>(QStringLiteral("count")), container.decode<int>(QStringLiteral("current"))};
    } catch (const DecodingError &) {
        throw PayloadError(PayloadError::Code::MissingField);
    }
}

FindPlugin::ShowRequested FindPlugin::ShowRequested::fromPayload(const QVariantMap &payload)
{
    return {selectionText(payload)};
}

FindPlugin::UseSelectionRequested FindPlugin::UseSelectionRequested::fromPayload(const QVariantMap &payload)
{
    return {selectionText(payload)};
}

QString FindPlugin::title(Command command)
{
    switch (command) {
    case Command::Find:
        return tr("Find…");
    case Command::FindNext:
        return tr("Find Next");
    case Command::FindPrevious:
        return tr("Find Previous");
    case Command::UseSelectionForFind:
        return tr("Use Selection for Find");
    }
    // The switch has no default case, so a compiler that checks enum switches can point out a
    // command added without a title. Only a value outside the enum gets here.
    return {};
}

QKeySequence FindPlugin::keySequence(Command command)
{
    using Platform::ShortcutModifier;
    switch (command) {
    case Command::Find:
        return Platform::Shortcuts::keySequence(QLatin1Char('f'), ShortcutModifier::Command);
    case Command::FindNext:
        return Platform::Shortcuts::keySequence(QLatin1Char('g'), ShortcutModifier::Command);
    case Command::FindPrevious:
        return Platform::Shortcuts::keySequence(QLatin1Char('g'), ShortcutModifier::Command | ShortcutModifier::Shift);
    case Command::UseSelectionForFind:
        return Platform::Shortcuts::keySequence(QLatin1Char('e'), ShortcutModifier::Command);
    }
    return {};
}

FindPlugin::FindPlugin(std::function<bool()> canFind, QObject *parent)
    : BasePlugin(parent)
    , m_canFind(std::move(canFind))
{
}

void FindPlugin::perform(Command command)
{
    // Only the two opening commands test canFind() again, in showWithSelection(); the steps go to
    // the page untested.
    switch (command) {
    case Command::Find:
        show();
        break;
    case Command::FindNext:
        next();
        break;
    case Command::FindPrevious:
        previous();
        break;
    case Command::UseSelectionForFind:
        useSelectionForFind();
        break;
    }
}

void FindPlugin::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    sendTopInset();
    emit isVisibleChanged();
}

void FindPlugin::setBarHeight(int height)
{
    // The height is kept while the bar is closed too, ready for the next opening. A negative one
    // counts as 0.
    m_barHeight = std::max(0, height);
    sendTopInset();
}

void FindPlugin::sendTopInset()
{
    // With the bar closed, setBarHeight(40) gives 0, the value last sent, so nothing goes out.
    // Opening then sends 40, a height of 52 while open sends 52, and closing sends 0.
    const int inset = m_isVisible ? m_barHeight : 0;
    if (inset == m_sentTopInset)
        return;
    m_sentTopInset = inset;
    send(QStringLiteral("setTopInset"), {inset});
}

// Changes only the kept text. The page searches when find() is called, so a caller that wants both
// makes both calls, as present() does.
void FindPlugin::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

void FindPlugin::setMatchCount(int count)
{
    if (count == m_matchCount)
        return;
    m_matchCount = count;
    emit matchCountChanged();
}

void FindPlugin::setCurrentMatch(int current)
{
    if (current == m_currentMatch)
        return;
    m_currentMatch = current;
    emit currentMatchChanged();
}

void FindPlugin::setFieldFocused(bool focused)
{
    if (focused == m_isFieldFocused)
        return;
    m_isFieldFocused = focused;
    emit isFieldFocusedChanged();
}

void FindPlugin::send(const QString &method, const QVariantList &args)
{
    // Without a bridge the call is dropped, not queued for later.
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(method, args);
}

void FindPlugin::show(const std::optional<QString> &selection) { showWithSelection(selection); }
void FindPlugin::useSelectionForFind(const std::optional<QString> &selection) { showWithSelection(selection); }
void FindPlugin::next() { send(QStringLiteral("findNext")); }
void FindPlugin::previous() { send(QStringLiteral("findPrevious")); }
void FindPlugin::find(const QString &text) { send(QStringLiteral("find"), {text}); }

void FindPlugin::showWithSelection(const std::optional<QString> &selection)
{
    if (!canFind())
        return;
    // Done before the two paths part, so a request that brings its own text also outdates an
    // answer still awaited by an earlier one.
    cancelPendingShow();
    // An empty text still counts as given: the bar opens with the search text it had, and the page
    // is not asked.
    if (selection) {
        present(*selection);
        return;
    }

    // The bar opens with the keyboard at once: what the user types right after asking for
    // it is the search, never text for the note. The page's selection, asked for meanwhile,
    // becomes the search text only while the user has typed none, and applies only while
    // no newer request or dismiss came in between.
    present(QString());
    // If this request holds generation 1 and a dismiss makes it 2 before the reply comes, the two
    // differ and the reply is dropped.
    const quint64 generation = m_showGeneration;
    const QString queryBefore = m_query;
    QPointer<FindPlugin> self(this);
    getSelectedText([self, generation, queryBefore](const std::optional<QString> &text) {
        // The pointer is tested first because the reply may come after the plugin is destroyed,
        // and the other two tests read its members.
        if (!self || self->m_showGeneration != generation || self->m_query != queryBefore)
            return;
        self->present(text.value_or(QString()));
    });
}

void FindPlugin::present(const QString &seed)
{
    // The search text is seeded before the bar is announced: a host that builds the
    // bar at once then builds it with that text, and the page hears it once.
    if (!seed.isEmpty()) {
        setQuery(seed);
        find(seed);
    }
    setVisible(true);
    setFieldFocused(true);
}

void FindPlugin::dismiss()
{
    // Otherwise a selection answer still under way could open the bar again after it was closed.
    cancelPendingShow();
    send(QStringLiteral("clearFind"));
    setVisible(false);
    setMatchCount(0);
    setCurrentMatch(0);
    setQuery(QString());
    setFieldFocused(false);
    if (WebViewBridge *bridge = this->bridge())
        bridge->makeWebViewFirstResponder();
}

void FindPlugin::getSelectedText(std::function<void(const std::optional<QString> &)> completion)
{
    WebViewBridge *bridge = this->bridge();
    // Here the completion runs before this method returns, while with a bridge it waits for the
    // reply, so callers must cope with both.
    if (!bridge) {
        completion(std::nullopt);
        return;
    }
    // A selection made by keys or the mouse just before is the one found.
    bridge->callAsyncAfterInput(QStringLiteral("getSelectedText"), {}, [completion = std::move(completion)](const QVariant &reply) {
        if (reply.metaType().id() == QMetaType::QString)
            completion(reply.toString());
        else
            completion(std::nullopt);
    });
}

void FindPlugin::handleResults(const ResultsChanged &results)
{
    // The count is announced first, so a listener of matchCountChanged() still reads the previous
    // current match.
    setMatchCount(results.count);
    setCurrentMatch(results.current);
}

void FindPlugin::registerJSEventSubscriptions()
{
    onJSEvent<ResultsChanged>([this](const ResultsChanged &results) { handleResults(results); });
    onJSEvent<ShowRequested>([this](const ShowRequested &request) { showWithSelection(request.selection); });
    onJSEvent<UseSelectionRequested>([this](const UseSelectionRequested &request) { showWithSelection(request.selection); });
    onJSEvent<NextRequested>([this](const NextRequested &) { next(); });
    onJSEvent<PreviousRequested>([this](const PreviousRequested &) { previous(); });
    onJSEvent<DismissRequested>([this](const DismissRequested &) { dismiss(); });
}

} // namespace Markloom
