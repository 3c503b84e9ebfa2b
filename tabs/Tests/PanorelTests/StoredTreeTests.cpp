/*
 * Checks the stored form of a pane layout in both directions: decoding JSON with precise errors,
 * exporting a controller's tree on saveLayout, and rebuilding a controller with restoreTree. Area
 * supplies a controller with a recording store and log, while DurableStore plays a store that
 * keeps history itself, which changes what export writes and how restore fills histories. The
 * random test joins the steps: export, encode, decode, restore and export again must give an equal
 * tree. Frames depend on the container, so tests that compare them set it before saving.
 */
#include "EngineApiTests.h"

#include "Recorders.h"

#include "Panorel/Public/Types/UUIDText.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// Text that is not valid JSON gives an empty object here, so a typo in a test literal shows up as
// a missing key and not as a parse error.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QString newId()
{
    return uuidText(QUuid::createUuid());
}

ExternalPaneNode storedPane(const QString &id, QList<ExternalTab> tabs = {}, std::optional<QString> selected = {})
{
    ExternalPaneNode pane;
    pane.id = id;
    pane.tabs = std::move(tabs);
    pane.selectedTabId = std::move(selected);
    return pane;
}

// An empty path leaves url unset, which lets externalTabKeys see a tab without that key.
ExternalTab storedTab(const QString &id, const QString &title, const QString &path = QString())
{
    ExternalTab tab;
    tab.id = id;
    tab.title = title;
    if (!path.isEmpty())
        tab.url = fileUrl(path);
    return tab;
}

// A history store that keeps history by itself, recording the calls the controller makes.
class DurableHistory final : public TabHistoryStore
{
public:
    // Holds one line per replace or seedIfEmpty, as operation, entry count and cursor: three
    // entries with the cursor on the last give "seed 3 2". The other calls go to inner unrecorded.
    QStringList calls;
    InMemoryTabHistoryStore inner;

    // This answer makes the controller leave history out of exported tabs, as the end of
    // exportFramesAndHistories checks.
    bool isDurable() const override { return true; }
    QList<QUrl> entries(const TabID &tab) const override { return inner.entries(tab); }
    qsizetype cursor(const TabID &tab) const override { return inner.cursor(tab); }
    void replace(const QList<QUrl> &e, qsizetype c, const TabID &tab) override
    {
        calls.append(QStringLiteral("replace %1 %2").arg(e.size()).arg(c));
        inner.replace(e, c, tab);
    }
    void seedIfEmpty(const QList<QUrl> &e, qsizetype c, const TabID &tab) override
    {
        calls.append(QStringLiteral("seed %1 %2").arg(e.size()).arg(c));
        inner.seedIfEmpty(e, c, tab);
    }
    void push(const QUrl &url, const TabID &tab) override { inner.push(url, tab); }
    void setCursor(qsizetype c, const TabID &tab) override { inner.setCursor(c, tab); }
    void removeEntry(qsizetype i, const TabID &tab) override { inner.removeEntry(i, tab); }
    QSet<TabID> rewrite(const ResourceScope &s, const QString &p) override { return inner.rewrite(s, p); }
    QSet<TabID> purge(const ResourceScope &s) override { return inner.purge(s); }
};

// Keeps the last saved tree and hands out its own history. The edit operations do nothing, so a
// test has to call saveLayout before it reads saved.
class DurableStore final : public TabStore
{
public:
    DurableHistory durable;
    std::optional<ExternalTreeNode> saved;

    TabHistoryStore *history() override { return &durable; }
    void insert(const ExternalTab &, const QString &, qsizetype) override {}
    void remove(const QList<TabID> &) override {}
    void move(const TabID &, const QString &, qsizetype) override {}
    void update(const ExternalTab &) override {}
    void select(const std::optional<TabID> &, const QString &) override {}
    void save(const ExternalTreeNode &tree, const std::optional<QString> &) override { saved = tree; }
    void replace(const QString &, const ExternalTreeNode &, const std::optional<QString> &) override {}
    void focus(const std::optional<QString> &) override {}
    void setDivider(const QString &, double) override {}
    QSet<TabID> rewrite(const ResourceScope &, const QString &) override { return {}; }
    QSet<TabID> purge(const ResourceScope &) override { return {}; }
};

} // namespace

void StoredTreeTests::externalTabKeys()
{
    const ExternalTab bare = storedTab(newId(), "t");
    // Unset optional fields are left out of the object, not written as null, while isPinned
    // appears even though the helper does not set it.
    QStringList keys = bare.toJson().value().keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"id", "isPinned", "title"}));

    // A null url reads as absent and a missing isPinned reads as false, so neither stops the tab
    // from decoding.
    const auto minimal = ExternalTab::fromJson(QJsonObject{{"id", bare.id}, {"title", "t"}, {"url", QJsonValue()}});
    QVERIFY(minimal);
    QVERIFY(!minimal.value().isPinned && !minimal.value().url && !minimal.value().history && !minimal.value().historyIndex);

    // Decoding keeps a history without an index as it is. The cursor is chosen later, on restore,
    // where restoreConvertsAndClamps expects the last entry.
    const auto withHistory = ExternalTab::fromJson(parse(
        "{\"id\":\"x\",\"title\":\"t\",\"history\":[\"file:///a\",\"file:///b\",\"file:///c\"]}"));
    QVERIFY(withHistory);
    QCOMPARE(withHistory.value().history->size(), 3);
    QVERIFY(!withHistory.value().historyIndex);

    const auto emptyPane = ExternalPaneNode::fromJson(parse(
        "{\"id\":\"p\",\"frame\":{\"x\":0,\"y\":0,\"width\":1,\"height\":1},\"tabs\":[]}"));
    QVERIFY(emptyPane && emptyPane.value().tabs.isEmpty() && !emptyPane.value().selectedTabId);
}

void StoredTreeTests::decodeErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("description"); // empty: not checked
    const QByteArray pane = "{\"id\":\"p\",\"frame\":{\"x\":0,\"y\":0,\"width\":1,\"height\":1},\"tabs\":[]}";
    // The type decides which payload key is looked up, so a split that carries a pane payload
    // fails on the missing split key.
    QTest::newRow("payload of the other case") << "{\"type\":\"split\",\"pane\":" + pane + "}"
                                               << int(CodingError::Kind::KeyNotFound) << "split" << "";
    QTest::newRow("unknown type") << "{\"type\":\"tab\",\"pane\":" + pane + "}" << int(CodingError::Kind::DataCorrupted)
                                  << "type" << "Unknown type: tab";
    QTest::newRow("type in another case") << "{\"type\":\"Pane\",\"pane\":" + pane + "}"
                                          << int(CodingError::Kind::DataCorrupted) << "type" << "Unknown type: Pane";
    QTest::newRow("no type") << "{\"pane\":" + pane + "}" << int(CodingError::Kind::KeyNotFound) << "type"
                             << "No value for key 'type'";
    QTest::newRow("frame of the wrong kind")
        << QByteArray("{\"type\":\"pane\",\"pane\":{\"id\":\"p\",\"frame\":\"wide\",\"tabs\":[]}}")
        << int(CodingError::Kind::TypeMismatch) << "frame" << "Expected Dictionary, got QString";
    // A null in a required place has its own kind, ValueNotFound, apart from the KeyNotFound of an
    // absent key. The optional tab url, in contrast, accepts null.
    QTest::newRow("null width")
        << QByteArray("{\"type\":\"pane\",\"pane\":{\"id\":\"p\",\"frame\":{\"x\":0,\"y\":0,\"width\":null,\"height\":1},"
                      "\"tabs\":[]}}")
        << int(CodingError::Kind::ValueNotFound) << "width" << "Value for key 'width' is null";
    QTest::newRow("bad tab url")
        << QByteArray("{\"type\":\"pane\",\"pane\":{\"id\":\"p\",\"frame\":{\"x\":0,\"y\":0,\"width\":1,\"height\":1},"
                      "\"tabs\":[{\"id\":\"t\",\"title\":\"t\",\"url\":\"\"}]}}")
        << int(CodingError::Kind::DataCorrupted) << "url" << "";
    // The error names the missing key alone, without the path of nodes that leads to it.
    QTest::newRow("split without second")
        << "{\"type\":\"split\",\"split\":{\"id\":\"s\",\"orientation\":\"horizontal\",\"dividerPosition\":0.5,"
           "\"first\":{\"type\":\"pane\",\"pane\":" + pane + "}}}"
        << int(CodingError::Kind::KeyNotFound) << "second" << "";
}

void StoredTreeTests::decodeErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, description);
    const auto decoded = ExternalTreeNode::fromJson(parse(json));
    QVERIFY(!decoded);
    QCOMPARE(int(decoded.error().kind), kind);
    QCOMPARE(decoded.error().key, key);
    if (!description.isEmpty())
        QCOMPARE(decoded.error().description, description);
}

// JSON has no form for NaN or infinity, and Qt writes such doubles as null. Encoding therefore has
// to fail with InvalidValue; otherwise the saved text would come back as the null width case of
// decodeErrors and the layout could not be read.
void StoredTreeTests::nonFiniteNumbersAreRefused()
{
    ExternalPaneNode pane = storedPane(newId());
    pane.frame.width = std::nan("");
    const auto encoded = ExternalTreeNode(pane).toJson();
    QVERIFY(!encoded);
    QCOMPARE(int(encoded.error().kind), int(CodingError::Kind::InvalidValue));
    QVERIFY(!(ExternalTreeNode(pane) == ExternalTreeNode(pane))); // NaN equals nothing

    ExternalPaneNode left = storedPane(newId()), right = storedPane(newId());
    const ExternalSplitNode split(newId(), "horizontal", INFINITY, left, right);
    QVERIFY(!ExternalTreeNode(split).toJson());
    LayoutSnapshot snapshot;
    snapshot.timestamp = INFINITY;
    QVERIFY(!snapshot.toJson());

    // Equality of trees does not round: dividers of 0.5 and 0.5000001 make them different. The
    // round trip test relies on this, since a coarser comparison could hide lost digits.
    const ExternalSplitNode a(newId(), "horizontal", 0.5, left, right);
    ExternalSplitNode b = a;
    b.dividerPosition = 0.5000001;
    QVERIFY(!(ExternalTreeNode(a) == ExternalTreeNode(b)));
}

void StoredTreeTests::exportFramesAndHistories()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.controller.navigate(a, fileUrl("/b.md"));
    const auto second = area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>());
    const QUuid splitId = internals(area.controller).internalController->rootNode().id();
    area.controller.setDividerPosition(0.25, splitId, false);
    area.controller.setContainerFrame(QRectF(0, 0, 1000, 800));
    area.controller.saveLayout();
    const ExternalSplitNode &tree = area.store->lastSaved->split();
    // The divider at 0.25 of 1000 leaves 250 for the first pane; the second starts at x 250 and
    // takes the other 750. Both keep the full height of 800.
    QCOMPARE(tree.first().pane().frame, (PixelRect{0, 0, 250, 800}));
    QCOMPARE(tree.second().pane().frame, (PixelRect{250, 0, 750, 800}));
    QCOMPARE(tree.orientation, QStringLiteral("horizontal"));
    const ExternalTab &stored = tree.first().pane().tabs.first();
    // Opening the tab and navigating once gives two entries with the cursor on the newer one,
    // hence index 1.
    QCOMPARE(stored.history, std::optional<QList<QUrl>>({fileUrl("/a.md"), fileUrl("/b.md")}));
    QCOMPARE(stored.historyIndex, std::optional<qint64>(1));
    QVERIFY(!tree.second().pane().selectedTabId);
    Q_UNUSED(second)

    // Inserts never carry history.
    area.log.clear();
    area.open("C", "/c.md");
    QCOMPARE(area.log.matching("store.insert").size(), 1);

    PanorelConfiguration configuration = plainConfiguration();
    auto durable = std::make_shared<DurableStore>();
    PanorelController controller(configuration, durable);
    const TabID t = *controller.createTab(tabNamed("T", "/t.md"));
    controller.navigate(t, fileUrl("/u.md"));
    controller.splitPane(std::nullopt, SplitOrientation::Vertical, std::optional<Tab>());
    controller.setContainerFrame(QRectF(100, 50, 600, 400));
    controller.saveLayout();
    const ExternalSplitNode &vertical = durable->saved->split();
    // The split halves the height of 400, so the second pane starts at 50 + 200 = 250. Frames
    // include the container's origin, which is why both have x 100.
    QCOMPARE(vertical.first().pane().frame, (PixelRect{100, 50, 600, 200}));
    QCOMPARE(vertical.second().pane().frame, (PixelRect{100, 250, 600, 200}));
    QVERIFY(!vertical.first().pane().tabs.first().history); // the durable store keeps it
}

// Restoring repairs a tab id, split id, orientation, divider or focus it cannot use. A bad pane id
// is treated differently and fails the restore, see failedRestoreWritesNoHistory.
void StoredTreeTests::restoreConvertsAndClamps()
{
    Area area;
    QVERIFY(area.controller.restoreTree(storedPane(newId()), std::nullopt));
    QCOMPARE(area.controller.allPaneIds().size(), 1);
    QVERIFY(area.controller.focusedPaneId());

    const QString kept = newId(), dropped = QStringLiteral("not-a-uuid");
    const QString secondPane = newId();
    // Three repairs are set up here: Vertical with a capital falls back to horizontal, 1.3 is
    // clamped to 0.9, and the tab whose id is no UUID is dropped although the pane selects it.
    const ExternalSplitNode inner(newId(), "Vertical", 1.3, storedPane(newId()),
                                  storedPane(secondPane, {storedTab(dropped, "bad"), storedTab(kept, "kept")}, dropped));
    // An unparseable split id does not stop the restore, and 0.02 is raised to the lower limit
    // 0.1.
    const ExternalSplitNode outer(QStringLiteral("no uuid either"), "vertical", 0.02, storedPane(newId()), inner);
    QVERIFY(area.controller.restoreTree(outer, QStringLiteral("names no pane")));
    const SplitNode &root = internals(area.controller).internalController->rootNode();
    QCOMPARE(root.split()->orientation(), SplitOrientation::Vertical);
    QCOMPARE(root.split()->dividerPosition(), 0.1);
    QVERIFY(!root.split()->animationOrigin());
    QCOMPARE(root.split()->second().split()->orientation(), SplitOrientation::Horizontal);
    QCOMPARE(root.split()->second().split()->dividerPosition(), 0.9);
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(area.controller.allPaneIds().first()));
    // The pane is found by its stored id, so pane ids must survive a restore. Selection falls to
    // the remaining tab because the selected id went with the dropped one.
    const PaneID withTabs(*parseUUIDText(secondPane));
    QCOMPARE(titles(area.controller.tabs(withTabs)), QStringList{"kept"});
    QCOMPARE(area.controller.selectedTab(withTabs)->title, QStringLiteral("kept"));
    const Tab restored = *area.controller.selectedTab(withTabs);
    QCOMPARE(restored.icon, std::optional<QString>(QStringLiteral("doc.text")));
    QVERIFY(!restored.hasCustomTitle);

    auto durable = std::make_shared<DurableStore>();
    PanorelController controller(plainConfiguration(), durable);
    ExternalTab withHistory = storedTab(newId(), "h", "/h.md");
    withHistory.history = QList<QUrl>{fileUrl("/1.md"), fileUrl("/2.md"), fileUrl("/h.md")};
    const ExternalTab plain = storedTab(newId(), "p", "/p.md");
    QVERIFY(controller.restoreTree(storedPane(newId(), {withHistory, plain}), std::nullopt));
    // History reaches a durable store through seedIfEmpty and not replace. Three entries without
    // an index put the cursor on the last, 2; a tab with just a url gets that one entry and cursor
    // 0.
    QCOMPARE(durable->durable.calls, (QStringList{"seed 3 2", "seed 1 0"}));

    // With persistsHistory off, the three stored entries are ignored and the tab starts with its
    // own url alone.
    PanorelConfiguration noHistory = plainConfiguration();
    noHistory.persistsHistory = false;
    Area ignoring(noHistory);
    QVERIFY(ignoring.controller.restoreTree(storedPane(newId(), {withHistory}), std::nullopt));
    QCOMPARE(ignoring.histories().entries(TabID(*parseUUIDText(withHistory.id))), QList<QUrl>{fileUrl("/h.md")});
}

void StoredTreeTests::failedRestoreWritesNoHistory()
{
    Area area;
    const TabID existing = area.open("A", "/a.md");
    ExternalTab withHistory = storedTab(newId(), "h", "/h.md");
    withHistory.history = QList<QUrl>{fileUrl("/1.md"), fileUrl("/h.md")};
    withHistory.historyIndex = 1;
    // The valid pane with history comes first and the bad pane id second. A restore that wrote
    // histories while walking the tree would have stored the first tab's entries before it met the
    // failure.
    const ExternalSplitNode broken(newId(), "horizontal", 0.5, storedPane(newId(), {withHistory}),
                                   storedPane(QStringLiteral("bad pane id")));
    const auto historiesBefore = area.histories().stacks();
    QVERIFY(!area.controller.restoreTree(broken, std::nullopt));
    QCOMPARE(area.histories().stacks().size(), historiesBefore.size());
    QVERIFY(area.histories().entries(TabID(*parseUUIDText(withHistory.id))).isEmpty());
    QCOMPARE(area.controller.allTabIds(), QList<TabID>{existing});
}

void StoredTreeTests::restoreReportsOnlyNewTabs()
{
    Area area;
    const TabID kept = area.open("kept", "/k.md");
    const TabID gone = area.open("gone", "/g.md");
    // parent owns both views, so the survivor is freed at the end of the test; the QPointers turn
    // null when their view is destroyed.
    QObject parent;
    QPointer<QObject> goneView = new QObject(&parent);
    QPointer<QObject> keptView = new QObject(&parent);
    internals(area.controller).internalController->leafCache().registerLeaf(goneView, gone.uuid());
    internals(area.controller).internalController->leafCache().registerLeaf(keptView, kept.uuid());
    area.controller.selectTab(kept);

    // The tree reuses the ids of the live pane and of the kept tab, so the restore can match them
    // with what is already open.
    const QString paneId = area.firstPane().description();
    const QString fresh = newId();
    area.log.clear();
    QVERIFY(area.controller.restoreTree(
        storedPane(paneId, {storedTab(kept.text(), "kept", "/k.md"), storedTab(fresh, "fresh", "/f.md")}, kept.text()),
        paneId));
    // One creation is the whole list of did calls: the closing of gone and the selection of kept
    // are not announced.
    QCOMPARE(area.log.matching("did"), QStringList{"didCreateTab(fresh," + shortPane(area.firstPane()) + ")"});
    QVERIFY(area.log.matching("willMountTab").isEmpty()); // kept is mounted at its address already
    QVERIFY(area.log.matching("store.").isEmpty());
    // Runs deletions posted by deleteLater, which would otherwise wait for an event loop, so that
    // goneView can be checked now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!goneView);
    QVERIFY(keptView);
    QVERIFY(!internals(area.controller).mounted.byTab.contains(gone.uuid()));
}

// Builds 25 random layouts of 12 steps each. The fixed seed makes a failing round repeatable.
void StoredTreeTests::randomTreesRoundTrip()
{
    QRandomGenerator random(4242);
    for (int round = 0; round < 25; ++round) {
        Area area;
        area.controller.setContainerFrame(QRectF(10, 20, 1200, 900));
        area.open("t0", "/f0.md");
        for (int step = 0; step < 12; ++step) {
            const QList<PaneID> panes = area.controller.allPaneIds();
            const PaneID pane = panes.at(random.bounded(int(panes.size())));
            const QString name = QStringLiteral("t%1").arg(step + 1);
            switch (random.bounded(4)) {
            case 0:
                area.controller.splitPane(pane, random.bounded(2) ? SplitOrientation::Horizontal : SplitOrientation::Vertical,
                                          std::optional<Tab>(), random.bounded(2));
                break;
            case 1:
                area.open(name, "/" + name + ".md", pane);
                break;
            case 2: {
                auto parameters = tabNamed(name, "/" + name + ".md", pane);
                parameters.isPinned = true;
                parameters.kind = QStringLiteral("kind");
                area.controller.createTab(parameters);
                break;
            }
            // Navigation acts on the focused tab, not on the random pane, and the step does
            // nothing when there is none.
            case 3:
                if (const auto tab = area.controller.focusedTabID())
                    area.controller.navigate(*tab, fileUrl("/nav" + name + ".md"));
                break;
            }
        }
        // bounded(0.8) gives 0 up to but not including 0.8, so dividers stay within 0.1 to 0.9.
        // Restore clamps to that range, and a value outside it would come back changed and fail
        // the comparison.
        for (const auto &split : SplitViewController::collectSplits(internals(area.controller).internalController->rootNode()))
            area.controller.setDividerPosition(0.1 + random.bounded(0.8), split->id(), false);

        area.controller.saveLayout();
        const ExternalTreeNode original = *area.store->lastSaved;
        const auto json = original.toJson();
        QVERIFY(json);
        const auto decoded = ExternalTreeNode::fromJson(
            QJsonDocument::fromJson(QJsonDocument(json.value()).toJson()).object());
        QVERIFY(decoded);
        QVERIFY2(decoded.value() == original, "encode → decode gives the same tree");

        Area restored;
        // The container must match the source area's, since frames are computed from it on save
        // and are part of the compared tree.
        restored.controller.setContainerFrame(QRectF(10, 20, 1200, 900));
        QVERIFY(restored.controller.restoreTree(decoded.value(), area.controller.focusedPaneId()->description()));
        restored.controller.saveLayout();
        QVERIFY2(*restored.store->lastSaved == original, "export → restore → export gives the same tree");
        QCOMPARE(restored.controller.focusedPaneId(), area.controller.focusedPaneId());
    }
}

void StoredTreeTests::layoutSnapshot()
{
    Area area;
    const TabID a = area.open("A");
    area.controller.setContainerFrame(QRectF(5, 6, 700, 500));
    const LayoutSnapshot single = area.controller.layoutSnapshot();
    QCOMPARE(single.panes.size(), 1);
    QCOMPARE(single.panes.first().frame, (PixelRect{5, 6, 700, 500}));
    QCOMPARE(single.containerFrame, (PixelRect{5, 6, 700, 500}));
    QCOMPARE(single.panes.first().tabIds, QList<QString>{a.text()});
    QCOMPARE(single.panes.first().selectedTabId, std::optional<QString>(a.text()));
    QCOMPARE(single.focusedPaneId, std::optional<QString>(area.firstPane().description()));
    // The timestamp is in seconds, hence the division by 1000; five seconds of slack cover a slow
    // run.
    QVERIFY(std::abs(single.timestamp - QDateTime::currentMSecsSinceEpoch() / 1000.0) < 5);

    const auto decoded = LayoutSnapshot::fromJson(single.toJson().value());
    QVERIFY(decoded);
    QVERIFY(decoded.value() == single);
    // The timestamp counts in equality, so two snapshots of an unchanged layout taken at different
    // times are not equal.
    LayoutSnapshot later = single;
    later.timestamp += 1;
    QVERIFY(!(later == single));
}
