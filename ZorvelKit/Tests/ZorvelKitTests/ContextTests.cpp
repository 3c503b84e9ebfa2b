/*
 * Tests how a TreeContext combines its installed plugins: section providers, transforms, menu
 * contributors, drop handlers and event observers. RecordingPlugin takes on these roles and either
 * notes the call or returns what the test put in its fields. A test sets the fields, installs the
 * plugin, applies a snapshot and compares the log, the counters or the rendered result. The fields
 * that choose roles are read inside install, so they must be set before it, while sections and
 * menu items are read at each query and can change later.
 */
#include "ZorvelKitTests.h"

#include "TestTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QTest>

using namespace Zorvel;

namespace {

using Context = TreeContext<TestItem>;

// A plugin that plays every role and records what it is asked.
class RecordingPlugin : public TreePlugin<TestItem>,
                        public TreeSectionProvider<TestItem>,
                        public ItemsTransform<TestItem>,
                        public MenuContributor<TestItem>,
                        public DropHandler<TestItem>,
                        public TreeEventObserver<TestItem>,
                        public std::enable_shared_from_this<RecordingPlugin> {
public:
    // The log is borrowed and may be null. A test that passes one has to keep it alive for as long
    // as the plugin can be called.
    explicit RecordingPlugin(QString name, QStringList *log = nullptr) : name(std::move(name)), log(log) {}

    void install(Context &context) override
    {
        // Works only when a shared_ptr already owns the plugin, which is why the tests create it
        // with make_shared.
        auto self = shared_from_this();
        // Registered only on request, because a provider replaces the applied sections even when
        // it returns none.
        if (providesSections)
            context.addSectionProvider(self);
        if (priority)
            context.addTransform(self, *priority);
        context.addMenuContributor(self);
        context.addDropHandler(self, dropPriority);
        context.addEventObserver(self);
        // The callback holds a plain this, so it must not outlive the plugin. Passing self ties it
        // to the plugin's registration, and uninstalling has to end it.
        context.onItemAppeared(self, [this](const TestItem &) { ++appeared; });
    }
    void uninstall() override { ++uninstalls; }
    QList<TreeSection<TestItem>> sections() override
    {
        record(QStringLiteral("sections"));
        return ownSections;
    }
    void transform(TreeSnapshot<TestItem> &) override { record(QStringLiteral("transform")); }
    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<TestItem> &, const QList<TestItem> &) override
    {
        return menuItems;
    }
    DropVerdict validateDrop(const TreeDropInfo<TestItem> &) override { return DropVerdict::pass(); }
    bool performDrop(const TreeDropInfo<TestItem> &) override { return false; }
    void treeDidChangeSelection(const QSet<int> &selection, bool isUser, bool) override
    {
        // Fails the running test when a selection change arrives that is not the user's. QVERIFY
        // returns from this method only, so the test function itself carries on.
        QVERIFY(isUser);
        selections.append(selection);
    }
    void treeDidApply() override { ++applies; }

    void record(const QString &what)
    {
        // Entries read like T2:transform, so one log shared by several plugins shows the order of
        // calls across them.
        if (log)
            log->append(name + u':' + what);
    }

    QString name;
    QStringList *log;
    bool providesSections = false;
    QList<TreeSection<TestItem>> ownSections;
    // Left empty, the plugin is not registered as a transform at all.
    std::optional<TransformPriority> priority;
    int dropPriority = 0;
    QList<TreeMenuItem> menuItems;
    QList<QSet<int>> selections;
    int applies = 0;
    int appeared = 0;
    int uninstalls = 0;
};

// Registers nothing in install, so the context has to recognise it by its SourcePlugin base.
class Source : public TreePlugin<TestItem>, public SourcePlugin {
public:
    void install(Context &) override {}
};

TreeMenuItem menuItem(const QString &group, qint64 order, const QString &title, bool enabled = true)
{
    return {group, order, title, enabled, [] {}};
}

QStringList actionTitles(QMenu *menu)
{
    QStringList titles;
    // Separators become "--", which lets a test compare grouping and order in a single list.
    for (QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return titles;
}

} // namespace

void ContextTests::transformPrioritiesOrderByRawValue()
{
    // 25 and -1 match no priority, so the conversion comes back empty, while 50 is the raw value
    // of ordering.
    QVERIFY(!TransformPriority::fromRawValue(25));
    QVERIFY(!TransformPriority::fromRawValue(-1));
    QCOMPARE(TransformPriority::fromRawValue(50), TransformPriority::ordering);
    QVERIFY(TransformPriority::shaping < TransformPriority::filtering);
    QCOMPARE(TransformPriority::ordering, TransformPriority::ordering);
}

void ContextTests::invalidateBeforeApplyDoesNothing()
{
    QStringList log;
    auto context = std::make_shared<Context>();
    auto plugin = std::make_shared<RecordingPlugin>(QStringLiteral("p"), &log);
    plugin->providesSections = true;
    plugin->priority = TransformPriority::ordering;
    context->install(plugin);
    // Nothing has been applied yet, so there is nothing to render: neither sections nor transform
    // may be called, although the plugin is registered for both.
    context->invalidate(true);
    QVERIFY(log.isEmpty());
    QVERIFY(!context->renderedSnapshot());
}

void ContextTests::sectionProvidersReplaceTheRawSections()
{
    auto context = std::make_shared<Context>();
    auto a = std::make_shared<RecordingPlugin>(QStringLiteral("a"));
    auto b = std::make_shared<RecordingPlugin>(QStringLiteral("b"));
    a->providesSections = b->providesSections = true;
    TestTree own;
    own.addSection(QStringLiteral("a1"), std::nullopt, {1});
    own.addSection(QStringLiteral("b1"), QStringLiteral("B"), {2});
    a->ownSections = {own.sections[0]};
    b->ownSections = {own.sections[1]};
    context->install(a);
    context->install(b);
    // Item 9 must not show up. Once providers are installed, their sections take the place of the
    // applied ones, in install order.
    context->apply(TestTree::flat({9}).snapshot(), ApplyMode::animated);
    const auto &rendered = *context->renderedSnapshot();
    QCOMPARE(rendered.sections.size(), 2);
    QCOMPARE(rendered.sections[0].id, QVariant(QStringLiteral("a1")));
    QCOMPARE(rendered.sections[1].id, QVariant(QStringLiteral("b1")));

    // A provider that returns nothing still counts as a provider, so the result is empty and does
    // not fall back to item 9.
    a->ownSections.clear();
    b->ownSections.clear();
    context->invalidate(false);
    QVERIFY(context->renderedSnapshot()->sections.isEmpty());
}

void ContextTests::transformsRunByPriorityThenRegistration()
{
    QStringList log;
    auto context = std::make_shared<Context>();
    const QList<std::pair<QString, TransformPriority>> plugins = {
        {QStringLiteral("T1"), TransformPriority::filtering},
        {QStringLiteral("T2"), TransformPriority::shaping},
        {QStringLiteral("T3"), TransformPriority::ordering},
        {QStringLiteral("T4"), TransformPriority::shaping},
    };
    for (const auto &[name, priority] : plugins) {
        auto plugin = std::make_shared<RecordingPlugin>(name, &log);
        plugin->priority = priority;
        context->install(plugin);
    }
    context->apply(TestTree::flat({1}).snapshot(), ApplyMode::animated);
    // Shaping runs before ordering, and ordering before filtering. T2 and T4 share a priority and
    // keep their install order, although T3 was installed between them.
    QCOMPARE(log, (QStringList{"T2:transform", "T4:transform", "T3:transform", "T1:transform"}));
}

void ContextTests::dropHandlersSortByPriorityStably()
{
    auto context = std::make_shared<Context>();
    QList<std::shared_ptr<RecordingPlugin>> handlers;
    for (const auto &[name, priority] : QList<std::pair<QString, int>>{{"H1", 0}, {"H2", 50}, {"H3", 0}}) {
        auto plugin = std::make_shared<RecordingPlugin>(name);
        plugin->dropPriority = priority;
        context->install(plugin);
        handlers.append(plugin);
    }
    const auto ordered = context->dropHandlers();
    // H2 with 50 comes first, so here the higher number wins, the reverse of transforms. H1 and H3
    // tie at 0 and keep their install order.
    QCOMPARE(ordered.size(), 3);
    // The cast goes to the DropHandler base, whose address can differ from the plugin's own
    // because of the multiple inheritance.
    QCOMPARE(ordered[0].get(), static_cast<DropHandler<TestItem> *>(handlers[1].get()));
    QCOMPARE(ordered[1].get(), static_cast<DropHandler<TestItem> *>(handlers[0].get()));
    QCOMPARE(ordered[2].get(), static_cast<DropHandler<TestItem> *>(handlers[2].get()));
}

void ContextTests::menusGroupWithSeparators_data()
{
    QTest::addColumn<QList<QList<TreeMenuItem>>>("contributed");
    QTest::addColumn<QStringList>("titles");
    // Groups sort by name and items by their order within the group: a5 leads despite its 5
    // because a comes before b, and b1 precedes b2 though it was contributed later. The separator
    // stands between groups only.
    QTest::newRow("three contributors") << QList<QList<TreeMenuItem>>{{menuItem("b", 2, "b2")}, {menuItem("a", 5, "a5")}, {menuItem("b", 1, "b1")}}
                                        << QStringList{"a5", "--", "b1", "b2"};
    QTest::newRow("one group") << QList<QList<TreeMenuItem>>{{menuItem("g", 2, "two"), menuItem("g", 1, "one")}}
                               << QStringList{"one", "two"};
    QTest::newRow("equal keys keep contributor order") << QList<QList<TreeMenuItem>>{{menuItem("g", 1, "first")}, {menuItem("g", 1, "second")}}
                                                       << QStringList{"first", "second"};
    QTest::newRow("nothing") << QList<QList<TreeMenuItem>>{{}, {}} << QStringList{};
}

void ContextTests::menusGroupWithSeparators()
{
    QFETCH(QList<QList<TreeMenuItem>>, contributed);
    QFETCH(QStringList, titles);
    auto context = std::make_shared<Context>();
    for (const auto &items : contributed) {
        auto plugin = std::make_shared<RecordingPlugin>(QStringLiteral("m"));
        plugin->menuItems = items;
        context->install(plugin);
    }
    const std::unique_ptr<QMenu> menu = context->buildMenu(MenuTarget<TestItem>::empty());
    // With no items there is no menu at all: the result is a null pointer, not a menu without
    // actions.
    if (titles.isEmpty()) {
        QVERIFY(!menu);
        return;
    }
    QVERIFY(menu);
    QCOMPARE(actionTitles(menu.get()), titles);
}

void ContextTests::disabledMenuItemsStayDisabled()
{
    auto context = std::make_shared<Context>();
    auto plugin = std::make_shared<RecordingPlugin>(QStringLiteral("m"));
    // The two callbacks add different amounts, so the total tells which ones ran: 10 means the
    // enabled item alone, 11 would mean both.
    int chosen = 0;
    plugin->menuItems = {TreeMenuItem{"g", 1, "off", false, [&] { ++chosen; }},
                         TreeMenuItem{"g", 2, "on", true, [&] { chosen += 10; }}};
    context->install(plugin);
    const std::unique_ptr<QMenu> menu = context->buildMenu(MenuTarget<TestItem>::item(TestTree::item(1)));
    QVERIFY(!menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    QCOMPARE(chosen, 10);
}

void ContextTests::uninstallRemovesEveryRole()
{
    auto context = std::make_shared<Context>();
    auto plugin = std::make_shared<RecordingPlugin>(QStringLiteral("p"));
    plugin->priority = TransformPriority::ordering;
    plugin->menuItems = {menuItem("g", 1, "item")};
    auto source = std::make_shared<Source>();
    context->install(plugin);
    context->install(source);
    QCOMPARE(context->installedSource().get(), static_cast<SourcePlugin *>(source.get()));
    context->apply(TestTree::flat({1}).snapshot(), ApplyMode::animated);
    QCOMPARE(plugin->appeared, 1);

    context->uninstall(plugin);
    context->uninstall(source);
    QCOMPARE(plugin->uninstalls, 1);
    QVERIFY(!context->installedSource());
    QVERIFY(!context->plugin<RecordingPlugin>());
    QVERIFY(context->dropHandlers().isEmpty());
    QVERIFY(!context->buildMenu(MenuTarget<TestItem>::empty()));
    // Item 2 is new, so a surviving registration would raise appeared, and any surviving observer
    // would raise applies. Both must stay at 1 from the first apply.
    context->apply(TestTree::flat({1, 2}).snapshot(), ApplyMode::animated);
    QCOMPARE(plugin->appeared, 1);
    QCOMPARE(plugin->applies, 1);
    // Only the test holds the plugin now.
    QCOMPARE(plugin.use_count(), 1);
}

void ContextTests::observersSeeUserSelectionsAndApplies()
{
    auto context = std::make_shared<Context>();
    auto plugin = std::make_shared<RecordingPlugin>(QStringLiteral("o"));
    context->install(plugin);
    context->apply(TestTree::flat({1, 2}).snapshot(), ApplyMode::animated);
    // Rendering again is not reported as an apply, so the count stays at 1.
    context->invalidate(false);
    QCOMPARE(plugin->applies, 1);
    // A selection set by code is not passed to observers. The engine's user callback is then
    // called directly, in place of a click, and that one must arrive.
    context->select({1});
    QVERIFY(plugin->selections.isEmpty());
    context->engine().onUserSelectionChange({2}, false);
    QCOMPARE(plugin->selections, QList<QSet<int>>{{2}});
}
