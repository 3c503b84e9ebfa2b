/*
 * Drives PinStore against a real temporary folder and a workspace database, checking the pin order
 * in memory, the rows written for it and what a second store loads from those rows. A harness
 * turns names into files and entry ids, and turns pinned ids and rows back into names, so
 * expectations read as short lists. "Program not running" is played by changing files on disk
 * between two stores over the same database. Rows of vanished files stay until findMovedPins has
 * reported its end and a later persistNow rewrites the table.
 */
#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/Plugins/PinStore.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Zorvel;

namespace {

// Stands in for the file tree's registry: paths get ids 0, 1, 2, ...
struct Registry {
    QHash<QString, EntryID> byPath;
    QHash<EntryID, QString> byID;
    QSet<EntryID> forgotten;

    EntryID idFor(const QString &path)
    {
        if (!byPath.contains(path)) {
            // The id is the map's size before the insert, so the first path gets 0 and the next 1.
            // Nothing is removed from the maps, so an id is not given out twice.
            const EntryID id{byPath.size()};
            byPath.insert(path, id);
            byID.insert(id, path);
        }
        return byPath.value(path);
    }
    std::optional<QString> pathFor(const EntryID &id) const
    {
        // A forgotten id loses its path here but stays in byID, so PinHarness::names can still
        // print it.
        if (!byID.contains(id) || forgotten.contains(id))
            return std::nullopt;
        return byID.value(id);
    }
};

// Members are initialised in declaration order, and later ones use earlier ones: root needs
// folder, the stores need db, and space needs workspaces. Reordering them would read members that
// are not built yet.
struct PinHarness {
    QTemporaryDir folder;
    QString root = Fixtures::canonical(folder.path());
    std::shared_ptr<DatabaseWriter> db = Fixtures::workspaceDatabase();
    // This store is given a locator over root, so a file moved below root is already found while
    // pins load.
    BookmarkStore bookmarks{db, Fixtures::treeLocator(root)};
    // Finds moved items only when asked to look for them, as the application's store.
    BookmarkStore searchingBookmarks{db};
    WorkspaceStore workspaces{db, &bookmarks, {}};
    QUuid space = workspaces.spaces().front().id;
    Registry registry;

    std::unique_ptr<PinStore> pins(const QUuid &id, BookmarkStore *store = nullptr)
    {
        // Both callbacks capture the harness, so it must outlive the stores made here and stay at
        // its address.
        return std::make_unique<PinStore>(
            id, db, store ? store : &bookmarks, [this](const EntryID &entry) { return registry.pathFor(entry); },
            [this](const QString &path) { return registry.idFor(path); });
    }
    std::unique_ptr<PinStore> pins() { return pins(space); }
    // Asking for an entry also makes the file on disk, so calling this for a removed file would
    // bring it back.
    EntryID entry(const QString &name) { return registry.idFor(Fixtures::makeFile(root + "/" + name)); }
    QStringList names(const QList<EntryID> &ids)
    {
        QStringList result;
        for (const EntryID &id : ids)
            result << registry.byID.value(id).mid(root.size() + 1);
        return result;
    }
    QStringList stored(const QUuid &id)
    {
        return db->read([&](DatabaseConnection &c) {
            QStringList rows;
            // Each row becomes "position name"; the extra 1 skips the slash after root.
            for (const PinRecord &row : PinRecord::fetchForSpace(c, UUIDText::format(id)))
                rows << QStringLiteral("%1 %2").arg(row.position).arg(QUrl(row.url).toLocalFile().mid(root.size() + 1));
            return rows;
        });
    }
};

} // namespace

void PinStoreTests::moveOrdersAndPersists_data()
{
    QTest::addColumn<QStringList>("moving");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QStringList>("expected");
    // From a, c, b: the second b is ignored, b and a are taken out, and both go before the
    // remaining c, giving b, a, c.
    QTest::newRow("repeated id dropped") << QStringList{"b", "a", "b"} << "c" << QStringList{"b", "a", "c"};
    QTest::newRow("append unpinned") << QStringList{"x"} << QString() << QStringList{"a", "c", "b", "x"};
    // The anchor is itself being moved, so it is no place to insert before, and c goes to the end:
    // a, b, c.
    QTest::newRow("anchor moving") << QStringList{"c"} << "c" << QStringList{"a", "b", "c"};
    // An anchor outside the pins acts like no anchor: a leaves the front and is appended after c,
    // b.
    QTest::newRow("anchor not pinned") << QStringList{"a"} << "z" << QStringList{"c", "b", "a"};
}

void PinStoreTests::moveOrdersAndPersists()
{
    QFETCH(QStringList, moving);
    QFETCH(QString, anchor);
    QFETCH(QStringList, expected);
    PinHarness h;
    auto pins = h.pins();
    pins->move({h.entry("a"), h.entry("c"), h.entry("b")}, std::nullopt);
    QList<EntryID> ids;
    for (const QString &name : moving)
        ids << h.entry(name);
    // An empty anchor in the table means no anchor, which appends.
    pins->move(ids, anchor.isEmpty() ? std::nullopt : std::optional<EntryID>(h.entry(anchor)));
    QCOMPARE(h.names(pins->pinned()), expected);
    QCOMPARE(pins->pinnedSet(), QSet<EntryID>(pins->pinned().cbegin(), pins->pinned().cend()));
    QStringList rows;
    // Positions must run from 0 without gaps, whatever the move was.
    for (int n = 0; n < expected.size(); ++n)
        rows << QStringLiteral("%1 %2").arg(n).arg(expected.at(n));
    QCOMPARE(h.stored(h.space), rows);
    QCOMPARE(h.names(h.pins()->pinned()), expected); // loads back in order
}

void PinStoreTests::unpinAndOtherWorkspacesUntouched()
{
    PinHarness h;
    const QUuid other = QUuid::createUuid();
    h.workspaces.addSpace(other, "other", "i", {});
    auto mine = h.pins();
    auto theirs = h.pins(other);
    theirs->move({h.entry("a")}, std::nullopt);
    mine->move({h.entry("a"), h.entry("b")}, std::nullopt);
    // The second entry was not pinned; unpinning it must have no effect on the rest.
    mine->unpin({h.entry("a"), h.entry("never")});
    QCOMPARE(h.names(mine->pinned()), QStringList{"b"});
    QVERIFY(!mine->pinnedSet().contains(h.entry("a")));
    // b was stored at position 1 and is renumbered to 0 once a is gone.
    QCOMPARE(h.stored(h.space), QStringList{"0 b"});
    QCOMPARE(h.stored(other), QStringList{"0 a"});
}

void PinStoreTests::loadFollowsBookmarksAndDropsVanishedPins()
{
    PinHarness h;
    auto pins = h.pins();
    pins->move({h.entry("a.md"), h.entry("b.md")}, std::nullopt);
    // Changes made while the program was not running.
    QDir().mkpath(h.root + "/sub");
    QVERIFY(QFile::rename(h.root + "/a.md", h.root + "/sub/a2.md"));
    QVERIFY(QFile::remove(h.root + "/b.md"));

    auto reloaded = h.pins();
    // The bookmark leads from a.md to its new place, while b.md is nowhere and is left out of the
    // loaded pins.
    QCOMPARE(h.names(reloaded->pinned()), QStringList{"sub/a2.md"});
    QCOMPARE(h.stored(h.space), QStringList({"0 a.md", "1 b.md"})); // until the next write
    bool searched = false;
    reloaded->findMovedPins({h.root}, [&] { searched = true; });
    // The callback may arrive from the event loop, so the test waits for it. Persisting before the
    // search ended would keep the row of b.md.
    QTRY_VERIFY(searched);
    reloaded->persistNow();
    QCOMPARE(h.stored(h.space), QStringList{"0 sub/a2.md"});
}

// A pin its bookmark finds nowhere at load may have been moved while the program was
// not running: its row is kept by every write until the search below the roots has
// ended; then it is pinned again before the pin that followed it, or its row goes.
void PinStoreTests::unresolvedPinsAreKeptUntilSearched()
{
    PinHarness h;
    // The temporary store is gone after this statement, so the later one can only know these pins
    // from the database.
    h.pins()->move({h.entry("b.md"), h.entry("c.md"), h.entry("a.md")}, std::nullopt);
    QDir().mkpath(h.root + "/sub");
    QVERIFY(QFile::rename(h.root + "/b.md", h.root + "/sub/b2.md"));
    QVERIFY(QFile::remove(h.root + "/c.md"));

    auto reloaded = h.pins(h.space, &h.searchingBookmarks);
    QCOMPARE(h.names(reloaded->pinned()), QStringList{"a.md"});
    reloaded->move({h.entry("d.md")}, std::nullopt);
    // The write for d.md keeps the unresolved b.md and c.md at 0 and 1, and numbers the loaded
    // pins after them.
    QCOMPARE(h.stored(h.space), QStringList({"0 b.md", "1 c.md", "2 a.md", "3 d.md"}));
    bool searched = false;
    reloaded->findMovedPins({h.root}, [&] { searched = true; });
    QTRY_VERIFY(searched);
    // b.md was followed by c.md and then a.md; with c.md gone, the found file goes in before a.md.
    QCOMPARE(h.names(reloaded->pinned()), QStringList({"sub/b2.md", "a.md", "d.md"}));
    QCOMPARE(h.stored(h.space), QStringList({"0 b.md", "1 c.md", "2 a.md", "3 d.md"})); // the search writes nothing
    reloaded->persistNow();
    QCOMPARE(h.stored(h.space), QStringList({"0 sub/b2.md", "1 a.md", "2 d.md"}));
}

void PinStoreTests::rowsNamingOneFileAreMergedAtLoad()
{
    PinHarness h;
    auto pins = h.pins();
    pins->move({h.entry("a.md"), h.entry("b.md")}, std::nullopt);
    // The old b.md has to go first, since QFile::rename does not overwrite an existing file.
    QVERIFY(QFile::remove(h.root + "/b.md"));
    QVERIFY(QFile::rename(h.root + "/a.md", h.root + "/b.md")); // a's bookmark follows onto b's place

    auto reloaded = h.pins();
    // Both rows now resolve to b.md, one by its bookmark and one by its own path, and must give a
    // single pin.
    QCOMPARE(h.names(reloaded->pinned()), QStringList{"b.md"});
    reloaded->persistNow();
    QCOMPARE(h.stored(h.space), QStringList{"0 b.md"});
}

void PinStoreTests::entriesWithoutPathAreLeftOutWithoutGaps()
{
    PinHarness h;
    auto pins = h.pins();
    const EntryID gone = h.entry("b.md");
    pins->move({h.entry("a.md"), gone, h.entry("c.md")}, std::nullopt);
    // From here the path callback returns nothing for this id, though its file still exists.
    h.registry.forgotten.insert(gone);
    pins->persistNow();
    // The skipped entry takes no position, so c.md moves from 2 to 1.
    QCOMPARE(h.stored(h.space), QStringList({"0 a.md", "1 c.md"}));
    QCOMPARE(pins->pinned().size(), 3); // still pinned in memory
}
