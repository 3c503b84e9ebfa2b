/*
 * Checks the record of a single pane, and the JSON and drag data through which tabs and
 * identifiers travel. PaneState keeps its pinned tabs in front whenever tabs are inserted or
 * moved, and picks a neighbour when the selected tab is removed. The tests build panes from lists
 * of titles and compare titles again, so an expected order can be read directly. The tests on JSON
 * write a value, read it back and check which kind of error bad input gives.
 */
#include "PanorelTests.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Public/Types/UUIDText.h"

#include "Recorders.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Panorel;

namespace {

TabItem item(const QString &title, bool pinned = false)
{
    return PanorelTesting::makeItem(title, pinned);
}

QStringList titlesOf(const PaneState &pane)
{
    QStringList result;
    for (const TabItem &tab : pane.tabs())
        result.append(tab.title);
    return result;
}

// A pane of named tabs; names starting with "P" are pinned.
std::unique_ptr<PaneState> paneOf(const QStringList &names)
{
    QList<TabItem> tabs;
    for (const QString &name : names)
        tabs.append(item(name, name.startsWith(QLatin1Char('P'))));
    return std::make_unique<PaneState>(PaneID(), tabs);
}

// Titles serve as keys here, so a test pane needs distinct ones: the first match wins. An unknown
// title gives a null id and does not fail by itself.
QUuid idOf(const PaneState &pane, const QString &title)
{
    for (const TabItem &tab : pane.tabs()) {
        if (tab.title == title)
            return tab.id;
    }
    return {};
}

} // namespace

void PaneRecordTests::insertKeepsPinnedTabsInFront()
{
    auto pane = paneOf({"P1", "P2", "A", "B"});
    // Index 0 lies among the pinned tabs, so an unpinned tab is moved up to index 2, the first
    // place behind P1 and P2.
    pane->insertTab(item("X"), 0, false);
    QCOMPARE(titlesOf(*pane), (QStringList{"P1", "P2", "X", "A", "B"}));
    // The reverse case: index 4 lies among the unpinned tabs, so a pinned tab is brought down to
    // index 2, the end of the pinned ones.
    pane->insertTab(item("Y", true), 4, false);
    QCOMPARE(titlesOf(*pane).mid(0, 3), (QStringList{"P1", "P2", "Y"}));
    // An index past the end appends, and the last argument selects the new tab.
    pane->insertTab(item("Z"), 99, true);
    QCOMPARE(titlesOf(*pane).last(), QStringLiteral("Z"));
    QCOMPARE(pane->selectedTab()->title, QStringLiteral("Z"));
    // A negative index counts as 0, which a pinned tab may take.
    pane->insertTab(item("N", true), -5, false);
    QCOMPARE(titlesOf(*pane).first(), QStringLiteral("N"));

    auto small = paneOf({"P1", "A"});
    // addTab takes no index: a pinned tab goes behind the last pinned one, an unpinned tab to the
    // end of the list.
    small->addTab(item("new pinned", true), false);
    QCOMPARE(titlesOf(*small), (QStringList{"P1", "new pinned", "A"}));
    small->addTab(item("new"), false);
    QCOMPARE(titlesOf(*small).last(), QStringLiteral("new"));

    // A pane without tabs has no selection; one created with tabs starts with its first tab
    // selected.
    QVERIFY(!PaneState().selectedTabId());
    QCOMPARE(paneOf({"A", "B"})->selectedTab()->title, QStringLiteral("A"));
}

void PaneRecordTests::removeSelectsTheNeighbour_data()
{
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("selectedAfter"); // empty: none
    QTest::addColumn<bool>("callback");
    // After B leaves A, B, C, the tab that moves into its place is selected, which is C. The last
    // tab has none behind it, so its removal selects the one in front.
    QTest::newRow("selected middle") << QStringList{"A", "B", "C"} << "B" << "B" << "C" << true;
    QTest::newRow("selected last") << QStringList{"A", "B", "C"} << "C" << "C" << "B" << true;
    // No callback when the selection does not change, nor when the pane becomes empty and there is
    // nothing left to select.
    QTest::newRow("unselected") << QStringList{"A", "B", "C"} << "A" << "B" << "A" << false;
    QTest::newRow("only tab") << QStringList{"A"} << "A" << "A" << "" << false;
}

void PaneRecordTests::removeSelectsTheNeighbour()
{
    QFETCH(QStringList, tabs);
    QFETCH(QString, selected);
    QFETCH(QString, removed);
    QFETCH(QString, selectedAfter);
    QFETCH(bool, callback);
    auto pane = paneOf(tabs);
    // Selected before the signals are connected, so this change does not enter the recorded order.
    pane->selectTab(idOf(*pane, selected));
    QStringList order;
    connect(pane.get(), &PaneState::tabsChanged, this, [&] { order.append("tabs"); });
    connect(pane.get(), &PaneState::selectedTabIdChanged, this, [&] { order.append("selection"); });
    std::optional<QUuid> autoSelected;
    const QUuid removedId = idOf(*pane, removed);
    const auto result = pane->removeTab(removedId, [&](const QUuid &id) {
        order.append("callback");
        autoSelected = id;
    });
    QCOMPARE(result->id, removedId);
    QCOMPARE(pane->selectedTab() ? pane->selectedTab()->title : QString(), selectedAfter);
    QCOMPARE(autoSelected.has_value(), callback);
    // The callback comes last, when the list and the selection are both final, so it can read the
    // pane as it will stay.
    if (callback)
        QCOMPARE(order, (QStringList{"tabs", "selection", "callback"}));
    // An unknown id removes nothing and gives an empty result.
    QVERIFY(!pane->removeTab(QUuid::createUuid()));
}

void PaneRecordTests::moveTab_data()
{
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{"A", "B", "C"};
    // The target is a gap between tabs, counted before the tab is taken out. With three tabs the
    // gaps run from 0 to 3, so moving A from 0 to 3 puts it last, while the gaps on either side of
    // a tab leave it where it is. Gap 4 does not exist, and the move is ignored.
    QTest::newRow("first to end") << abc << 0 << 3 << QStringList{"B", "C", "A"};
    QTest::newRow("last to front") << abc << 2 << 0 << QStringList{"C", "A", "B"};
    QTest::newRow("to the next gap") << abc << 0 << 1 << abc;
    QTest::newRow("to its own gap") << abc << 1 << 1 << abc;
    QTest::newRow("past the end") << abc << 0 << 4 << abc;
    const QStringList pinned{"P1", "P2", "A", "B"};
    // Gap 0 lies in front of the pinned tabs, so B stops at gap 2, right behind P2.
    QTest::newRow("unpinned stays behind pins") << pinned << 3 << 0 << QStringList{"P1", "P2", "B", "A"};
    // P1 can go no further than gap 2, the end of the pinned tabs, which puts it behind P2.
    QTest::newRow("pinned stays among pins") << pinned << 0 << 4 << QStringList{"P2", "P1", "A", "B"};
}

void PaneRecordTests::moveTab()
{
    QFETCH(QStringList, tabs);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    auto pane = paneOf(tabs);
    // The selection is held as an id and not as a position, so a move must leave it unchanged.
    const auto selection = pane->selectedTabId();
    pane->moveTab(from, to);
    QCOMPARE(titlesOf(*pane), expected);
    QCOMPARE(pane->selectedTabId(), selection);
}

void PaneRecordTests::tabListEqualityLooksAtIdsOnly()
{
    auto pane = paneOf({"A", "B"});
    QSignalSpy changed(pane.get(), &PaneState::tabsChanged);
    QList<TabItem> renamed = pane->tabs();
    renamed[0].title = QStringLiteral("renamed");
    // The ids and their order are the same, so no signal is sent, yet the new title must still be
    // stored. Code that waits for tabsChanged does not hear of such a change.
    pane->setTabs(renamed);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(pane->tabs().first().title, QStringLiteral("renamed"));
    // Selecting an id the pane does not have leaves the first tab selected.
    pane->selectTab(QUuid::createUuid());
    QCOMPARE(pane->selectedTab()->title, QStringLiteral("renamed"));
}

void PaneRecordTests::tabRecordJson()
{
    const QUuid id = QUuid::createUuid();
    // Only the id and the title are needed. An unknown key is ignored, absent flags read as false
    // and absent optional values stay unset.
    const QJsonObject minimal{{"id", uuidText(id)}, {"title", "Notes"}, {"unknown", 5}};
    const auto decoded = TabItem::fromJson(minimal);
    QVERIFY(decoded);
    const TabItem &tab = decoded.value();
    QCOMPARE(tab.id, id);
    QVERIFY(!tab.hasCustomTitle && !tab.isDirty && !tab.isPinned && !tab.icon && !tab.iconImageData && !tab.url);
    // Compared byte for byte: flags are written even when false, optional values without content
    // leave no key, and the order of the keys is fixed.
    QCOMPARE(tab.toJson(), QByteArray("{\"id\":\"") + uuidText(id).toLatin1()
                               + "\",\"title\":\"Notes\",\"hasCustomTitle\":false,\"isDirty\":false,"
                                 "\"showsNotificationBadge\":false,\"isLoading\":false,\"isPinned\":false}");

    TabItem full = tab;
    full.icon = QStringLiteral("doc");
    // The byte 0xff is not valid UTF-8, so the data would not survive being written as plain text.
    // The explicit length makes it exactly three bytes.
    full.iconImageData = QByteArray("\x01\x02\xff", 3);
    full.kind = QStringLiteral("editor");
    full.url = QUrl::fromLocalFile(QStringLiteral("/a b/c.md"));
    full.isPinned = true;
    const QByteArray json = full.toJson();
    // Positions are searched in the raw bytes because a QJsonObject sorts its keys and would hide
    // the written order. Sorted, "url" would come after "isDirty".
    QVERIFY(json.indexOf("\"icon\"") < json.indexOf("\"iconImageData\""));
    QVERIFY(json.indexOf("\"url\"") < json.indexOf("\"isDirty\""));
    const auto back = TabItem::fromJson(QJsonDocument::fromJson(json).object());
    QVERIFY(back);
    QCOMPARE(back.value().toTab(), full.toTab());
}

void PaneRecordTests::tabRecordRejectsBadValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    const QByteArray id = "\"id\":\"" + uuidText(QUuid::createUuid()).toLatin1() + "\"";
    QTest::newRow("no title") << "{" + id + "}" << int(CodingError::Kind::KeyNotFound);
    QTest::newRow("no id") << QByteArray("{\"title\":\"t\"}") << int(CodingError::Kind::KeyNotFound);
    QTest::newRow("bad uuid") << QByteArray("{\"id\":\"nope\",\"title\":\"t\"}") << int(CodingError::Kind::DataCorrupted);
    // QUuid itself accepts braces, but the record takes only the plain form.
    QTest::newRow("braced uuid") << QByteArray("{\"id\":\"{00000000-0000-0000-0000-000000000001}\",\"title\":\"t\"}")
                                 << int(CodingError::Kind::DataCorrupted);
    // The number 1 is not converted to true; a flag has to be a JSON boolean.
    QTest::newRow("flag of wrong type") << "{" + id + ",\"title\":\"t\",\"isPinned\":1}"
                                        << int(CodingError::Kind::TypeMismatch);
    QTest::newRow("bad base64") << "{" + id + ",\"title\":\"t\",\"iconImageData\":\"***\"}"
                                << int(CodingError::Kind::DataCorrupted);
    QTest::newRow("bad url") << "{" + id + ",\"title\":\"t\",\"url\":\"\"}" << int(CodingError::Kind::DataCorrupted);
}

void PaneRecordTests::tabRecordRejectsBadValues()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    const auto decoded = TabItem::fromJson(QJsonDocument::fromJson(json).object());
    QVERIFY(!decoded);
    QCOMPARE(int(decoded.error().kind), kind);
}

void PaneRecordTests::transferPayloadAndProcessCheck()
{
    const TabItem tab = item("dragged");
    const QUuid source = QUuid::createUuid();
    QMimeData drag;
    TabTransferData::writeDrag(drag, tab, source);
    QCOMPARE(TabTransferData::transferMimeType(), QStringLiteral("application/x-org.tessaryn.Tessaryn.tabtransfer"));
    QCOMPARE(TabTransferData::tabMimeType(), QStringLiteral("application/x-org.tessaryn.Tessaryn.tab"));
    const QByteArray json = drag.data(TabTransferData::transferMimeType());
    QVERIFY(json.startsWith("{\"tab\":{\"id\""));
    // The payload carries the source pane and then the process id, which readDrop compares with
    // the running process before it accepts the tab.
    QVERIFY(json.indexOf("\"sourcePaneId\"") < json.indexOf("\"sourceProcessId\""));
    const auto accepted = TabTransferData::readDrop(drag);
    QVERIFY(accepted);
    QCOMPARE(accepted->tab.title, QStringLiteral("dragged"));
    QCOMPARE(accepted->sourcePaneId, source);

    // -1 stands for no process id. With the field cut out of the bytes, fromJson still succeeds
    // and gives -1 again, so it is readDrop that has to refuse the payload, not the decoder.
    TabTransferData withoutProcess{tab, source, -1};
    QByteArray bytes = withoutProcess.toJson();
    bytes.replace(",\"sourceProcessId\":-1", "");
    const auto decoded = TabTransferData::fromJson(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded.value().sourceProcessId, -1);
    QMimeData foreign;
    foreign.setData(TabTransferData::transferMimeType(), bytes);
    QVERIFY(!TabTransferData::readDrop(foreign)); // no process: refused
    // Adding 1 to the current process id keeps the payload well formed, so the process id is the
    // only reason left to refuse it.
    foreign.setData(TabTransferData::transferMimeType(),
                    TabTransferData{tab, source, TabTransferData::currentProcessId() + 1}.toJson());
    QVERIFY(!TabTransferData::readDrop(foreign)); // another process: refused
    // The tab lacks its required id and title, so the payload cannot be decoded; readDrop answers
    // with an empty result, as it does for a drag that has no transfer data.
    foreign.setData(TabTransferData::transferMimeType(), "{\"tab\":{}}");
    QVERIFY(!TabTransferData::readDrop(foreign));
    QVERIFY(!TabTransferData::readDrop(QMimeData()));
}

void PaneRecordTests::identifiersAndSnapshots()
{
    const QUuid u = QUuid::createUuid();
    QCOMPARE(TabID(u), TabID(u));
    QCOMPARE(qHash(TabID(u)), qHash(TabID(u)));
    // Equality rests on the uuid, and a default-made identifier draws a new one, so two of them
    // differ.
    QVERIFY(TabID() != TabID());
    QCOMPARE(TabID(u).text(), PaneID(u).description());
    QCOMPARE(PaneID(u).description(), PaneID(u).description().toUpper());
    // 32 hexadecimal digits and four hyphens, without braces.
    QCOMPARE(PaneID(u).description().size(), 36);

    const QJsonObject encoded = PaneID(u).toJson();
    QCOMPARE(encoded.keys(), QStringList{"id"});
    QCOMPARE(PaneID::fromJson(encoded).value(), PaneID(u));
    // An identifier is encoded as an object with the single key "id". A bare uuid string is
    // therefore a wrong type, while an object without the key is reported as a missing key.
    QCOMPARE(int(PaneID::fromJson(QJsonValue(uuidText(u))).error().kind), int(CodingError::Kind::TypeMismatch));
    QCOMPARE(int(TabID::fromJson(QJsonObject{}).error().kind), int(CodingError::Kind::KeyNotFound));

    // The names are matched by exact case: "Horizontal" is refused, and lower-case "vertical" is
    // read.
    QVERIFY(!splitOrientationFromRawValue(QStringLiteral("Horizontal")));
    QCOMPARE(splitOrientationFromJson(QJsonValue(QStringLiteral("vertical"))).value(), SplitOrientation::Vertical);
    QVERIFY(!splitOrientationFromJson(QJsonValue(QStringLiteral("diagonal"))));

    Tab plain = PanorelTesting::makeTab(QStringLiteral("t"));
    Tab emptyIcon = plain;
    // An optional that holds a null string is not the same as an empty optional. Equality must
    // tell them apart, for the icon as for its image data.
    emptyIcon.icon = QString();
    Tab emptyData = plain;
    emptyData.iconImageData = QByteArray();
    QVERIFY(plain != emptyIcon);
    QVERIFY(plain != emptyData);
    QVERIFY(qHash(plain) != qHash(emptyIcon));
    // Reading accepts lower-case digits but insists on the hyphens.
    QVERIFY(parseUUIDText(uuidText(u).toLower()));
    QVERIFY(!parseUUIDText(uuidText(u).remove(QLatin1Char('-'))));
}
