/*
 * Tests what the sidebar's tree shows: root sections, sort order and the Pinned section, including
 * drops onto it and failed saves. Most tests use nested roots, so one entry can have a row under
 * each root and another in the Pinned section; a row is thus identified by its entry together with
 * its root. Helpers translate between relative paths, entry ids and rows, which lets the tables be
 * written as plain paths. Pins are compared both as the store holds them and as the sidebar
 * renders them, because the two can differ. Sort order is kept in the user defaults, which outlast
 * a single sidebar.
 */
#include "SidebarFixture.h"
#include "SidebarTests.h"

#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// ws/ holds a.md, b.md and docs/ (sub/x.md, y.md, z.md); ws and ws/docs are roots.
const QStringList nestedLayout = {"ws/a.md", "ws/b.md", "ws/docs/sub/x.md", "ws/docs/y.md", "ws/docs/z.md"};
// The second root lies inside the first, so the contents of ws/docs are listed under both and
// y.md, for instance, has two rows before anything is pinned.
const QStringList nestedRoots = {"ws", "ws/docs"};

// Lists the pins in stored order as paths relative to the test folder, by cutting off the folder's
// path and the slash after it. An entry without a path yields an empty name, so it still takes its
// place in the list.
QStringList pinnedNames(Sidebar &sidebar)
{
    QStringList names;
    for (const EntryID &entry : sidebar.pins->store().pinned())
        names.append(sidebar.tree.path(entry).value_or(QString()).mid(sidebar.path(QString()).size() + 1));
    return names;
}

// Keeps the order of the given paths, which matters because the order of pinning is the order
// shown.
QList<EntryID> ids(Sidebar &sidebar, const QStringList &relatives)
{
    QList<EntryID> result;
    for (const QString &relative : relatives)
        result.append(sidebar.id(relative));
    return result;
}

// "p:" names a row of the Pinned section, anything else a row under the first root.
FileRow rowNamed(Sidebar &sidebar, const QString &spec)
{
    if (!spec.startsWith(u"p:"))
        return sidebar.row(spec);
    // Takes the row under the first root and swaps its root for that of the Pinned section:
    // "p:ws/a.md" gives the entry of ws/a.md as its pinned row.
    FileRow row = sidebar.row(spec.mid(2));
    row.id.root = sidebar.pins->sectionRoot();
    return row;
}

} // namespace

// Two roots with the same folder name get the same title, so the path in the section id is what
// tells them apart.
void SidebarTreeTests::rootSectionsCarryTheirPathAndIcon()
{
    Sidebar sidebar({"a/notes/x.md", "b/notes/y.md"}, {"a/notes", "b/notes"});
    const QList<TreeSection<FileRow>> sections = sidebar.source->sections();
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections[0].title, QString("notes"));
    QCOMPARE(sections[1].title, QString("notes"));
    QCOMPARE(sections[0].id, QVariant(sidebar.path("a/notes")));
    QCOMPARE(sections[1].id, QVariant(sidebar.path("b/notes")));
    QCOMPARE(sections[0].group, SectionGroup(FileTreePlugin::rootGroup));
    QCOMPARE(sections[0].userInfo.value<FileSectionInfo>(), (FileSectionInfo{std::nullopt, sidebar.path("a/notes")}));

    // A new icon reaches the rendered section as a different user info.
    sidebar.tree.setRootIcon(QStringLiteral("star"), sidebar.path("b/notes"));
    // The second section belongs to b/notes, the root whose icon was just set.
    const TreeSection<FileRow> &shown = sidebar.context->renderedSnapshot()->sections[1];
    QCOMPARE(shown.userInfo.value<FileSectionInfo>(), (FileSectionInfo{"star", sidebar.path("b/notes")}));
    QVERIFY(shown.userInfo != QVariant::fromValue(FileSectionInfo{std::nullopt, sidebar.path("b/notes")}));

    // A tree without roots must give no sections, not one empty section.
    FileTree empty(QList<QUrl>{});
    QVERIFY(FileTreePlugin(&empty).sections().isEmpty());
}

// Neither the tree's callback nor the installed plugin may own the context, or the weak pointer
// would not expire once the single shared pointer here is reset.
void SidebarTreeTests::aReleasedContextIsNotKeptAlive()
{
    FileTreeTestSupport::LoadedTree files({"a.md"}, {QString()});
    auto context = std::make_shared<FileTreeContext>();
    context->install(std::make_shared<FileTreePlugin>(&files.tree));
    QCOMPARE(context->renderedSnapshot()->sections.front().items.size(), 1);
    std::weak_ptr<FileTreeContext> weak = context;
    context.reset();
    QVERIFY(weak.expired());
    files.tree.emitSnapshot(ApplyMode::animated); // reaches nothing
}

void SidebarTreeTests::sortOrderIsStoredAndAlwaysReloads()
{
    Platform::UserDefaults &defaults = Platform::UserDefaults::standard();
    // An unknown stored value falls back to nameAsc but is left in the defaults as it was; a known
    // one is taken over.
    for (const auto &[stored, expected] : std::initializer_list<std::pair<QString, FileSortOrder>>{
             {"bogus", FileSortOrder::nameAsc}, {"dateOldest", FileSortOrder::dateOldest}}) {
        defaults.set(FileSortPlugin::defaultsKey, stored);
        QCOMPARE(FileSortPlugin().order(), expected);
        QCOMPARE(defaults.string(FileSortPlugin::defaultsKey), stored); // creating writes nothing
    }

    Sidebar sidebar({"ws/a.md", "ws/b.md"}, {"ws"});
    // The loop above left dateOldest in the defaults, yet a newly built sidebar is expected to
    // start in nameAsc.
    QCOMPARE(sidebar.sort->order(), FileSortOrder::nameAsc);
    QSignalSpy changed(sidebar.sort.get(), &FileSortPlugin::orderChanged);
    // Building the sidebar may already have caused reloads, so the check below counts from this
    // value.
    const auto reloads = sidebar.context->stats().fullReloads;
    // Choosing the order already in use announces no change, but it still reloads once and writes
    // the preference.
    sidebar.sort->setOrder(FileSortOrder::nameAsc);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(sidebar.context->stats().fullReloads, reloads + 1);
    QCOMPARE(defaults.string(FileSortPlugin::defaultsKey), QString("nameAsc"));

    sidebar.sort->setOrder(FileSortOrder::nameDesc);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sidebar.sectionItems(sidebar.rootSectionID(0)), (QStringList{"b.md", "a.md"}));

    // Without a context the preference is still written.
    FileSortPlugin loose;
    loose.setOrder(FileSortOrder::dateNewest);
    QCOMPARE(defaults.string(FileSortPlugin::defaultsKey), QString("dateNewest"));
}

void SidebarTreeTests::pinnedSectionShowsEachPinOnce_data()
{
    QTest::addColumn<QStringList>("pins");
    // The sort order travels through the table as an int and is cast back in the test, so the enum
    // need not be a registered type.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // The rendered form puts section titles in brackets, indents two spaces for each level and
    // ends folders with a slash. Folders come before files, and the contents of docs appear twice
    // because it is also a root.
    const QStringList untouched = {"[ws]", "  docs/", "    sub/", "      x.md", "    y.md", "    z.md", "  a.md", "  b.md",
                                   "[docs]", "  sub/", "    x.md", "  y.md", "  z.md"};
    QTest::newRow("no pins") << QStringList{} << int(FileSortOrder::nameAsc) << untouched;
    // ghost.md is not among the files, so it has no row to show. The pin itself is kept all the
    // same, which the test confirms by comparing the stored pins as well.
    QTest::newRow("pinned but not listed: no section")
        << QStringList{"ws/ghost.md"} << int(FileSortOrder::nameAsc) << untouched;
    // y.md disappears both from docs under ws and from the docs root, and is listed once under
    // Pinned.
    QTest::newRow("hidden in every root, shown once")
        << QStringList{"ws/b.md", "ws/docs/y.md"} << int(FileSortOrder::nameAsc)
        << QStringList{"[Pinned]", "  b.md", "  y.md", "[ws]", "  docs/", "    sub/", "      x.md", "    z.md", "  a.md",
                       "[docs]", "  sub/", "    x.md", "  z.md"};
    // x.md gets its own line under Pinned, so the pinned folder sub that contains it is shown
    // without children.
    QTest::newRow("pinned file inside a pinned folder")
        << QStringList{"ws/docs/sub", "ws/docs/sub/x.md"} << int(FileSortOrder::nameAsc)
        << QStringList{"[Pinned]", "  sub/", "  x.md", "[ws]", "  docs/", "    y.md", "    z.md", "  a.md", "  b.md",
                       "[docs]", "  y.md", "  z.md"};
    // The pins stay as b.md, docs, a.md although the order is descending; inside docs, z.md comes
    // before y.md. Pinning ws/docs leaves ws without rows, while the docs root keeps its own
    // listing.
    QTest::newRow("pin order kept, folder contents sorted")
        << QStringList{"ws/b.md", "ws/docs", "ws/a.md"} << int(FileSortOrder::nameDesc)
        << QStringList{"[Pinned]", "  b.md", "  docs/", "    sub/", "      x.md", "    z.md", "    y.md", "  a.md", "[ws]",
                       "[docs]", "  sub/", "    x.md", "  z.md", "  y.md"};
}

void SidebarTreeTests::pinnedSectionShowsEachPinOnce()
{
    QFETCH(QStringList, pins);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    Sidebar sidebar(nestedLayout, nestedRoots);
    sidebar.sort->setOrder(FileSortOrder(order));
    sidebar.pins->pin(ids(sidebar, pins));
    QCOMPARE(sidebar.rendered(), expected);
    // Checks the store apart from the display, because a pin may be stored without being shown.
    QCOMPARE(pinnedNames(sidebar), pins);
}

// A row gets another id when it is pinned, since its root changes. Expansion and selection are
// kept by row id, so they must be carried over to the new row and back again on unpinning.
void SidebarTreeTests::pinningCarriesExpansionAndSelection()
{
    Sidebar sidebar(nestedLayout, nestedRoots);
    sidebar.context->state().setExpanded({sidebar.rowID("ws/docs")});
    sidebar.select({sidebar.rowID("ws/a.md")});
    sidebar.pins->pin(ids(sidebar, {"ws/docs", "ws/a.md", "ws/docs/sub"}));
    QVERIFY(sidebar.context->state().expanded().contains(sidebar.pinnedRowID("ws/docs")));
    QVERIFY(sidebar.context->state().selection().contains(sidebar.pinnedRowID("ws/a.md")));

    // The folder under both roots is shown from the deeper root.
    const TreeSnapshot<FileRow> &snapshot = *sidebar.context->renderedSnapshot();
    // Index 2 is the third pin, ws/docs/sub, as the section follows the order of pinning.
    const FileRow sub = snapshot.sections.front().items.at(2);
    QCOMPARE(sub.name, QString("sub"));
    // The 1 asks for the row under the second root, ws/docs; a child id with the first root would
    // mean that the folder was taken from ws.
    QCOMPARE(sub.children->front().id, sidebar.rowID("ws/docs/sub/x.md", 1));

    sidebar.select({sidebar.pinnedRowID("ws/a.md")});
    sidebar.pins->unpin(ids(sidebar, {"ws/a.md"}));
    QVERIFY(sidebar.context->state().selection().contains(sidebar.rowID("ws/a.md")));
    QCOMPARE(pinnedNames(sidebar), (QStringList{"ws/docs", "ws/docs/sub"}));
}

// A target or selected row starting with "p:" means the row in the Pinned section, other paths the
// row in the tree.
void SidebarTreeTests::pinMenuItem_data()
{
    QTest::addColumn<QStringList>("pinned");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pinnedAfter");
    QTest::newRow("one row") << QStringList{} << QStringList{} << "ws/a.md" << "Pin" << QStringList{"ws/a.md"};
    QTest::newRow("a pinned row") << QStringList{"ws/a.md"} << QStringList{} << "p:ws/a.md" << "Unpin" << QStringList{};
    QTest::newRow("row outside the selection")
        << QStringList{} << QStringList{"ws/a.md", "ws/b.md"} << "ws/docs" << "Pin" << QStringList{"ws/docs"};
    QTest::newRow("selection of unpinned rows")
        << QStringList{} << QStringList{"ws/a.md", "ws/b.md", "ws/docs"} << "ws/b.md" << "Pin 3 Items"
        << QStringList{"ws/a.md", "ws/b.md", "ws/docs"};
    // One unpinned row is enough to make the action pin. The title counts both rows, while a.md
    // keeps its place and is not pinned twice.
    QTest::newRow("mixed selection pins the rest")
        << QStringList{"ws/a.md"} << QStringList{"p:ws/a.md", "ws/b.md"} << "ws/b.md" << "Pin 2 Items"
        << QStringList{"ws/a.md", "ws/b.md"};
    // Once each selected row is pinned, the item switches to unpinning all of them.
    QTest::newRow("all pinned") << QStringList{"ws/a.md", "ws/b.md"} << QStringList{"p:ws/a.md", "p:ws/b.md"}
                                << "p:ws/b.md" << "Unpin 2 Items" << QStringList{};
}

void SidebarTreeTests::pinMenuItem()
{
    QFETCH(QStringList, pinned);
    QFETCH(QStringList, selection);
    QFETCH(QString, target);
    QFETCH(QString, title);
    QFETCH(QStringList, pinnedAfter);
    Sidebar sidebar(nestedLayout, nestedRoots);
    sidebar.pins->pin(ids(sidebar, pinned));
    QList<FileRow> selected;
    for (const QString &spec : std::as_const(selection))
        selected.append(rowNamed(sidebar, spec));
    const QList<TreeMenuItem> items =
        sidebar.pins->contributeMenuItems(MenuTarget<FileRow>::item(rowNamed(sidebar, target)), selected);
    // The plugin adds a single item, and order 0 with its group name fixes where the item stands
    // in the merged menu.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].title, title);
    QCOMPARE(items[0].group, QString("2-edit"));
    QCOMPARE(items[0].order, 0);
    QVERIFY(items[0].isEnabled);
    items[0].action();
    QCOMPARE(pinnedNames(sidebar), pinnedAfter);

    // Sections and the empty area get no pin item, even though selected rows are passed along.
    QVERIFY(sidebar.pins->contributeMenuItems(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), selected).isEmpty());
    QVERIFY(sidebar.pins->contributeMenuItems(MenuTarget<FileRow>::empty(), selected).isEmpty());
}

// The index refers to the list as it stands before the drop, with the dragged pins still in it; -1
// in the table stands for a drop without an index.
void SidebarTreeTests::pinnedSectionDrops_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<int>("childIndex");
    QTest::addColumn<QStringList>("pinnedAfter");
    // Pinned at first: ws/a.md, ws/b.md, ws/docs.
    QTest::newRow("to the top") << QStringList{"ws/docs"} << 0 << QStringList{"ws/docs", "ws/a.md", "ws/b.md"};
    QTest::newRow("no index appends") << QStringList{"ws/a.md"} << -1 << QStringList{"ws/b.md", "ws/docs", "ws/a.md"};
    // Index 3 lies behind the last of the three pins. Taking a.md out leaves two, and the drop
    // still has to append instead of running past the end.
    QTest::newRow("at the end appends") << QStringList{"ws/a.md"} << 3 << QStringList{"ws/b.md", "ws/docs", "ws/a.md"};
    QTest::newRow("a new pin in the middle")
        << QStringList{"ws/docs/y.md"} << 1 << QStringList{"ws/a.md", "ws/docs/y.md", "ws/b.md", "ws/docs"};
    QTest::newRow("onto its own place") << QStringList{"ws/a.md"} << 0 << QStringList{"ws/a.md", "ws/b.md", "ws/docs"};
    QTest::newRow("dragged rows skipped at the index")
        << QStringList{"ws/docs", "ws/b.md"} << 1 << QStringList{"ws/a.md", "ws/docs", "ws/b.md"};
}

void SidebarTreeTests::pinnedSectionDrops()
{
    QFETCH(QStringList, dragged);
    QFETCH(int, childIndex);
    QFETCH(QStringList, pinnedAfter);
    Sidebar sidebar(nestedLayout, nestedRoots);
    sidebar.pins->pin(ids(sidebar, {"ws/a.md", "ws/b.md", "ws/docs"}));
    const auto onSection = DropTarget<FileRow>::section(FilePinPlugin::sectionID);

    // Only rows of this tree are taken; a folder row inside the section is the other handlers' business.
    const auto outside = Sidebar::outsideData({sidebar.url("ws/a.md")});
    // The file named here also exists in the tree, but it arrives as outside data, and that alone
    // makes the section refuse it.
    QCOMPARE(sidebar.pins->validateDrop({DragPayload<FileRow>::external(outside.get()), onSection, 0,
                                         DragOperation::copy}).kind,
             DropVerdict::Kind::deny);
    // Pass differs from deny: it leaves the decision to the next handler instead of ending the
    // drop.
    QCOMPARE(sidebar.pins->validateDrop(sidebar.localDrop({sidebar.rowID("ws/a.md")},
                                                          DropTarget<FileRow>::item(rowNamed(sidebar, "p:ws/docs"))))
                 .kind,
             DropVerdict::Kind::pass);

    // An entry that is already pinned is dragged as its pinned row, a new one as its row under the
    // first root, so one table covers both reordering and adding.
    QList<FileRowID> rows;
    for (const QString &relative : std::as_const(dragged))
        rows.append(sidebar.pins->store().pinnedSet().contains(sidebar.id(relative)) ? sidebar.pinnedRowID(relative)
                                                                                     : sidebar.rowID(relative));
    const auto info = sidebar.localDrop(rows, onSection, DragOperation::move,
                                        childIndex < 0 ? std::nullopt : std::optional<int>(childIndex));
    // Asks the whole sidebar and not just the pin plugin, so the verdict includes the other
    // handlers before the drop is carried out.
    const DropVerdict verdict = sidebar.validate(info);
    QCOMPARE(verdict.kind, DropVerdict::Kind::accept);
    QCOMPARE(verdict.operation, DragOperation::move);
    QVERIFY(sidebar.drop(info));
    QCOMPARE(pinnedNames(sidebar), pinnedAfter);
}

// A pin change that cannot be saved must leave memory, table and display as they were, and the
// pins must work again once the database accepts writes.
void SidebarTreeTests::failedPinWriteIsLoggedAndUndone()
{
    Sidebar sidebar(nestedLayout, nestedRoots);
    sidebar.pins->pin(ids(sidebar, {"ws/a.md", "ws/b.md"}));
    // Reads the table itself rather than the store, so a change kept in memory alone would be
    // noticed.
    const auto stored = [&] {
        return Fixtures::column(*sidebar.db, "SELECT url FROM zorvel_pins ORDER BY position").size();
    };
    QCOMPARE(stored(), 2);

    // The trigger blocks inserts alone, yet unpinning is expected to fail as well. In SQLite,
    // ABORT undoes the failing statement but not earlier ones, so rows already deleted in the same
    // save would return only with a rollback of the whole transaction.
    sidebar.db->write([](DatabaseConnection &db) {
        db.execute("CREATE TRIGGER refuse BEFORE INSERT ON zorvel_pins BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    {
        Fixtures::LogCapture log(QStringLiteral("org.tessaryn.Tessaryn.database"));
        sidebar.pins->unpin(ids(sidebar, {"ws/a.md"}));
        sidebar.pins->pin(ids(sidebar, {"ws/docs"}));
        // One message for each of the two calls, compared without waiting: a failed save has to be
        // reported before the call returns.
        QCOMPARE(log.messages().size(), 2);
        QVERIFY(log.messages().front().startsWith("Could not save the pinned items: "));
    }
    // Memory, table and the section all still show what was stored.
    QCOMPARE(pinnedNames(sidebar), (QStringList{"ws/a.md", "ws/b.md"}));
    QCOMPARE(stored(), 2);
    QCOMPARE(sidebar.sectionItems(FilePinPlugin::sectionID), (QStringList{"a.md", "b.md"}));

    sidebar.db->write([](DatabaseConnection &db) { db.execute("DROP TRIGGER refuse"); });
    // The same unpinning that failed before succeeds now, so the earlier failure has left nothing
    // behind that blocks later saves.
    sidebar.pins->unpin(ids(sidebar, {"ws/a.md"}));
    QCOMPARE(pinnedNames(sidebar), QStringList{"ws/b.md"});
    QCOMPARE(stored(), 1);
}
