/*
 * Turns the controller's questions, its signals and its store calls into short text lines in one
 * CallLog, so a test can compare their order across all three sources. Tabs appear by title and
 * panes as p1, p2 and so on, looked up in two tables that last as long as the process. A tab must
 * therefore pass through once with its title before a call that carries just its id can name it.
 * The delegate answers from its public fields and holds settles back until completeSettle runs
 * them; the store logs structural calls and hands history work to its in-memory histories.
 */
#include "Recorders.h"

#include "Panorel/Public/Types/UUIDText.h"

#include <QHash>

namespace PanorelTesting {

namespace {

// Shared by all tests of the process and not reset by CallLog::clear, so pane numbers run on from
// one test to the next. A test should get expected names from shortPane instead of writing p1 by
// hand.
QHash<QUuid, QString> &paneNames()
{
    static QHash<QUuid, QString> names;
    return names;
}

QHash<QUuid, QString> &tabNames()
{
    static QHash<QUuid, QString> names;
    return names;
}

// Also records the title under the tab's id, which is what lets the overload for a bare id work
// later. A renamed tab takes its new title from the next call that passes the whole record.
QString name(const Tab &tab)
{
    tabNames().insert(tab.id.uuid(), tab.title);
    return tab.title;
}

// Yields "?" for an id whose title has not been recorded, so a log line still appears.
QString name(const TabID &id)
{
    return tabNames().value(id.uuid(), QStringLiteral("?"));
}

QString name(const std::optional<TabID> &id)
{
    return id ? name(*id) : QStringLiteral("none");
}

// Takes a pane id as text, the form in which the store receives it, while the overload above takes
// a tab id.
QString name(const std::optional<QString> &paneText)
{
    return paneText ? shortPane(*paneText) : QStringLiteral("none");
}

// The zone's integer value is the index, so the names must stand in the order of the enum, and a
// new zone needs its name added here.
QString zoneName(DropZone zone)
{
    static const char *names[] = {"center", "left", "right", "top", "bottom"};
    return QString::fromLatin1(names[int(zone)]);
}

} // namespace

// Keeps the order of the log. The prefix "store." picks out the store's calls, since the lines of
// the delegate and of the signals do not start with it; an empty prefix returns the whole log.
QStringList CallLog::matching(const QString &prefix) const
{
    QStringList result;
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            result.append(call);
    }
    return result;
}

QString shortPane(const PaneID &id)
{
    auto &names = paneNames();
    // An unseen id is numbered by the table's size before the insertion: with two panes known, the
    // next becomes p3. Entries are not removed, so a number is not handed out twice.
    auto it = names.find(id.id());
    if (it == names.end())
        it = names.insert(id.id(), QStringLiteral("p%1").arg(names.size() + 1));
    return *it;
}

// Goes through the parsed id, so a pane gets the same short name whether the store passes text or
// the controller passes a PaneID. Text that is no UUID is logged with "bad:" in front, which makes
// it visible in a failed comparison.
QString shortPane(const QString &idText)
{
    const auto uuid = parseUUIDText(idText);
    return uuid ? shortPane(PaneID(*uuid)) : QStringLiteral("bad:") + idText;
}

bool RecordingDelegate::splitTabBarShouldCreateTab(PanorelController *, const Tab &tab, const PaneID &pane)
{
    log.add(QStringLiteral("shouldCreateTab(%1,%2)").arg(name(tab), shortPane(pane)));
    return allowCreate;
}

bool RecordingDelegate::splitTabBarShouldUnmountTab(PanorelController *, const PaneID &pane, const Tab &tab)
{
    log.add(QStringLiteral("shouldUnmountTab(%1,%2)").arg(name(tab), shortPane(pane)));
    // The queue is used up first. With unmountAnswers {false, true} and allowUnmount left true,
    // the first question is refused, the second allowed, and later ones are allowed by the
    // fallback.
    return unmountAnswers.isEmpty() ? allowUnmount : unmountAnswers.takeFirst();
}

void RecordingDelegate::splitTabBarSettleTab(PanorelController *, const Tab &tab, std::function<void(bool)> completion)
{
    log.add(QStringLiteral("settleTab(%1)").arg(name(tab)));
    // The completion is not called here, so the settle stays open after this method returns and
    // the test decides when and how it ends.
    pendingSettles.append(std::move(completion));
}

// Takes the completion out of the list before calling it, so a new settle that starts during the
// call is appended behind the remaining ones. Does nothing when no settle is held.
void RecordingDelegate::completeSettle(bool settled)
{
    if (!pendingSettles.isEmpty())
        pendingSettles.takeFirst()(settled);
}

bool RecordingDelegate::splitTabBarShouldSplitPane(PanorelController *, const PaneID &pane, SplitOrientation o)
{
    log.add(QStringLiteral("shouldSplitPane(%1,%2)").arg(shortPane(pane), rawValue(o)));
    return allowSplit;
}

bool RecordingDelegate::splitTabBarShouldClosePane(PanorelController *, const PaneID &pane)
{
    log.add(QStringLiteral("shouldClosePane(%1)").arg(shortPane(pane)));
    return allowClosePane;
}

// Call it once per controller, because a second call would log each signal twice. The lambdas keep
// a pointer to the log, so the log must outlive the controller; Area ensures this by declaring the
// log first and the controller last.
void recordAnnouncements(PanorelController &controller, CallLog &log)
{
    CallLog *calls = &log;
    using C = PanorelController;
    QObject::connect(&controller, &C::tabAboutToUnmount, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("willUnmountTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabAboutToMount, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("willMountTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabNavigatedWithinDocument, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("didNavigateWithinDocument(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabAdded, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("didCreateTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    // This signal carries an id without a title, so the name comes from what earlier lines or the
    // store's insert recorded.
    QObject::connect(&controller, &C::tabRemoved, [calls](const TabID &tab, const PaneID &pane) {
        calls->add(QStringLiteral("didCloseTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabAboutToBeDeselected, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("willDeselectTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabSelected, [calls](const Tab &tab, const PaneID &pane) {
        calls->add(QStringLiteral("didSelectTab(%1,%2)").arg(name(tab), shortPane(pane)));
    });
    QObject::connect(&controller, &C::tabAboutToMove, [calls](const Tab &tab, const PaneID &from, const PaneID &to) {
        calls->add(QStringLiteral("willMoveTab(%1,%2,%3)").arg(name(tab), shortPane(from), shortPane(to)));
    });
    QObject::connect(&controller, &C::tabMoved, [calls](const Tab &tab, const PaneID &from, const PaneID &to) {
        calls->add(QStringLiteral("didMoveTab(%1,%2,%3)").arg(name(tab), shortPane(from), shortPane(to)));
    });
    QObject::connect(&controller, &C::paneSplit, [calls](const PaneID &pane, const PaneID &newPane, SplitOrientation o) {
        calls->add(QStringLiteral("didSplitPane(%1,%2,%3)").arg(shortPane(pane), shortPane(newPane), rawValue(o)));
    });
    QObject::connect(&controller, &C::paneClosed,
                     [calls](const PaneID &pane) { calls->add(QStringLiteral("didClosePane(%1)").arg(shortPane(pane))); });
    QObject::connect(&controller, &C::paneFocused,
                     [calls](const PaneID &pane) { calls->add(QStringLiteral("didFocusPane(%1)").arg(shortPane(pane))); });
    QObject::connect(&controller, &C::newTabRequested, [calls](const QString &kind, const PaneID &pane) {
        calls->add(QStringLiteral("didRequestNewTab(%1,%2)").arg(kind, shortPane(pane)));
    });
    // Logs how many URLs were dropped, not which ones. The numbers are turned into strings first
    // because the arg overload that fills several places at once takes strings.
    QObject::connect(&controller, &C::fileURLsDropped,
                     [calls](const QList<QUrl> &urls, const PaneID &pane, DropZone zone, qint64 index) {
                         calls->add(QStringLiteral("didDropFileURLs(%1,%2,%3,%4)")
                                        .arg(QString::number(urls.size()), shortPane(pane), zoneName(zone),
                                             QString::number(index)));
                     });
}

void RecordingStore::insert(const ExternalTab &tab, const QString &paneId, qsizetype index)
{
    // Records the title at insertion, so that later select, move and remove calls, which pass just
    // the id, can be named.
    if (const auto uuid = parseUUIDText(tab.id))
        tabNames().insert(*uuid, tab.title);
    log.add(QStringLiteral("store.insert(%1,%2,%3)").arg(tab.title, shortPane(paneId)).arg(index));
}

// Writes one line for the whole batch, with the titles separated by spaces, so a test can tell one
// call with two tabs from two calls with one.
void RecordingStore::remove(const QList<TabID> &tabs)
{
    QStringList names;
    for (const TabID &tab : tabs)
        names.append(name(tab));
    log.add(QStringLiteral("store.remove(%1)").arg(names.join(QLatin1Char(' '))));
    // Dropping a tab from the store drops its history as well.
    for (const TabID &tab : tabs)
        histories.forget(tab);
}

void RecordingStore::move(const TabID &tab, const QString &paneId, qsizetype index)
{
    log.add(QStringLiteral("store.move(%1,%2,%3)").arg(name(tab), shortPane(paneId)).arg(index));
}

// Logs "none" for a tab without a URL, which keeps it apart from a tab whose URL is empty.
void RecordingStore::update(const ExternalTab &tab)
{
    log.add(QStringLiteral("store.update(%1,%2)").arg(tab.title, tab.url ? tab.url->toString() : QStringLiteral("none")));
}

void RecordingStore::select(const std::optional<TabID> &tab, const QString &paneId)
{
    log.add(QStringLiteral("store.select(%1,%2)").arg(name(tab), shortPane(paneId)));
}

// The log shows just the focused pane; the tree itself is in lastSaved, which the next save
// overwrites.
void RecordingStore::save(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId)
{
    lastSaved = tree;
    log.add(QStringLiteral("store.save(%1)").arg(name(focusedPaneId)));
}

void RecordingStore::replace(const QString &nodeId, const ExternalTreeNode &subtree,
                             const std::optional<QString> &focusedPaneId)
{
    lastReplacement = subtree;
    // Describes the new subtree, not the node it replaces: a split is logged as "split" and a leaf
    // by its pane's short name. The replaced node's id is left out of the log.
    const QString node = subtree.isSplit() ? QStringLiteral("split") : shortPane(subtree.pane().id);
    Q_UNUSED(nodeId)
    log.add(QStringLiteral("store.replace(%1,%2)").arg(node, name(focusedPaneId)));
}

void RecordingStore::focus(const std::optional<QString> &paneId)
{
    log.add(QStringLiteral("store.focus(%1)").arg(name(paneId)));
}

// The split's id is not logged, so with several dividers a test cannot tell from this line which
// one moved.
void RecordingStore::setDivider(const QString &, double position)
{
    log.add(QStringLiteral("store.setDivider(%1)").arg(position));
}

// Logs the call without its scope, then lets the in-memory histories do the work and returns the
// set of tabs they report.
QSet<TabID> RecordingStore::rewrite(const ResourceScope &scope, const QString &newPath)
{
    log.add(QStringLiteral("store.rewrite"));
    return histories.rewrite(scope, newPath);
}

QSet<TabID> RecordingStore::purge(const ResourceScope &scope)
{
    log.add(QStringLiteral("store.purge"));
    return histories.purge(scope);
}

// Returns a fresh value, so a test can put one setting back, as randomOperationsKeepTheInvariants
// does with the placeholder tab.
PanorelConfiguration plainConfiguration()
{
    PanorelConfiguration configuration;
    configuration.initialTab = nullptr;
    configuration.placeholderTab = nullptr;
    return configuration;
}

PanorelController::TabParameters tabNamed(const QString &title, const QString &path, std::optional<PaneID> inPane)
{
    PanorelController::TabParameters parameters;
    parameters.title = title;
    // An empty path leaves the URL unset, so the tab has no address at all.
    if (!path.isEmpty())
        parameters.url = QUrl::fromLocalFile(path);
    parameters.inPane = inPane;
    return parameters;
}

// The new id keeps two items with the same title apart.
TabItem makeItem(const QString &title, bool pinned)
{
    TabItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.isPinned = pinned;
    return item;
}

Tab makeTab(const QString &title)
{
    Tab tab;
    tab.title = title;
    return tab;
}

QStringList titles(const QList<Tab> &tabs)
{
    QStringList result;
    for (const Tab &tab : tabs)
        result.append(tab.title);
    return result;
}

} // namespace PanorelTesting

namespace PanorelTesting {

// Builds a URL the same way as tabNamed does, so the two compare equal for the same path.
QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace PanorelTesting
