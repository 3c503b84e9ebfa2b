/*
 * Runs the one-time import of workspaces from old user defaults into an in-memory database and
 * compares the resulting rows. A test stores a manifest under "zorvel.workspaces" and, where
 * needed, further keys that end in or contain the workspace id, then calls run() and reads the
 * tables with SQL. A marker row in zorvel_imports ends the matter: once it is there, later runs
 * import nothing. It is written even when there was nothing to import, but not after a malformed
 * manifest or a failed write.
 */
#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/WorkspaceSchema.h"
#include "ZorvelWorkspace/ZorvelLegacyImport.h"

#include "ZorvelKitCore/ReferenceDate.h"

#include "Platform/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Zorvel;

namespace {

// The letters matter: one test puts this id into the manifest in lower case while the keys keep
// the upper-case form.
const QString upperID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString secondID = QStringLiteral("0AC3D5B2-1F6A-4E0B-9C7D-3E5F7A9B1C2D");

// Members are built in this order and destroyed in reverse. The folder comes first because root
// and defaults take their paths from it, and db comes before the bookmark store that uses it.
struct LegacyImportHarness {
    QTemporaryDir folder;
    // Canonical, like the paths makeFile() and makeFolder() return. If the temporary folder were
    // reached through a symbolic link, the addresses expected below would otherwise differ from
    // the imported ones.
    QString root = Fixtures::canonical(folder.path());
    std::shared_ptr<DatabaseWriter> db = Fixtures::workspaceDatabase();
    BookmarkStore bookmarks{db};
    Platform::UserDefaults defaults{folder.filePath("legacy-defaults.json")};

    void run() { ZorvelLegacyImport::runIfNeeded(db, &bookmarks, defaults); }
    // Creates the file or folder first, since the bookmark is made from an item on disk. The
    // result is dereferenced unchecked, so it must be possible to make one.
    QByteArray bookmark(const QString &relative, bool folderItem = false)
    {
        const QString path = folderItem ? Fixtures::makeFolder(root + relative) : Fixtures::makeFile(root + relative);
        return *BookmarkData::make(path);
    }
    // The URL text expected in the tables. Folders end in a slash, so a test must pass isDirectory
    // for roots but not for pins or recents.
    QString address(const QString &relative, bool isDirectory = false)
    {
        return QUrl::fromLocalFile(root + relative + (isDirectory ? "/" : "")).toString(QUrl::FullyEncoded);
    }
    QStringList rows(const std::string &sql) { return Fixtures::column(*db, sql); }
    // True only for exactly one marker row, so a missing marker and a second one both count as not
    // marked.
    bool marked() { return rows("SELECT key FROM zorvel_imports") == QStringList{"user-defaults"}; }
};

// Takes an array or an object. Another kind of value would turn into an empty object.
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// Builds a manifest from lists of id, name and optionally icon. With two entries the icon key is
// left out altogether, which makes the manifest malformed. The "extra" field is there in each
// workspace to show that unknown fields do no harm.
QByteArray manifest(const QList<QStringList> &workspaces)
{
    QJsonArray list;
    for (const QStringList &w : workspaces) {
        QJsonObject object{{"id", w.value(0)}, {"name", w.value(1)}, {"extra", 1}};
        if (w.size() > 2)
            object.insert("icon", w.value(2));
        list.append(object);
    }
    return json(QJsonObject{{"workspaces", list}});
}

// JSON has no type for raw bytes, so bookmarks inside it are written as base64 text.
QString base64(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

} // namespace

void LegacyImportTests::nothingStoredWritesOnlyTheMarkerOnce()
{
    LegacyImportHarness h;
    h.run();
    QVERIFY(h.marked());
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "Later", "i"}}));
    h.run();
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_spaces"), QStringList{"0"});

    // An empty manifest also writes only the marker, and the flat list is not read.
    LegacyImportHarness empty;
    empty.defaults.set("zorvel.workspaces", manifest({}));
    // A usable recent file is on offer here, so the count of 0 below shows that the list was
    // passed over and not merely empty.
    empty.defaults.set("recentFiles", QVariantList{empty.bookmark("/a.md")});
    empty.run();
    QVERIFY(empty.marked());
    QCOMPARE(empty.rows("SELECT count(*) FROM zorvel_recents"), QStringList{"0"});
}

void LegacyImportTests::fullManifestIsImportedAfterExistingWorkspaces()
{
    LegacyImportHarness h;
    h.db->write([](DatabaseConnection &db) { SpaceRecord{"EXISTING", "Existing", "i", 0}.insert(db); });
    // The bookmark has to be made while the folder exists. Removed afterwards, the folder still
    // gives a root with its old address, but with NULL for the bookmark id.
    const QByteArray goneRoot = h.bookmark("/gone", true);
    QDir(h.root + "/gone").removeRecursively();
    // The lower-case id is stored in upper case, and the keys below are found under that form as
    // well.
    h.defaults.set("zorvel.workspaces", manifest({{upperID.toLower(), "First", "🌲"}, {secondID, "Second", "star"}}));
    // Four entries give three roots. The one that is no bookmark is skipped without using up a
    // position, so r1, gone and r2 get 0, 1 and 2.
    h.defaults.set("zorvel." + upperID + ".tree",
                   json(QJsonObject{{"fileRootBookmarks", QJsonArray{base64(h.bookmark("/r1", true)), base64(goneRoot),
                                                                     base64("garbage"), base64(h.bookmark("/r2", true))}}}));
    h.defaults.set("zorvel." + upperID + ".pinned", QVariantList{h.bookmark("/r1/p.md")});
    h.defaults.set("zorvel." + upperID + ".expanded", QStringList{"k1", "k2"});
    h.defaults.set("zorvel." + upperID + ".selection", QStringList{"k3"});
    h.defaults.set("recentFiles." + upperID,
                   json(QJsonArray{QJsonObject{{"bookmark", base64(h.bookmark("/r1/new.md"))}, {"lastOpened", 700.5}},
                                   QJsonObject{{"bookmark", base64(h.bookmark("/r1/old.md"))}, {"lastOpened", 300.0}}}));
    h.defaults.set("recentFiles", QVariantList{h.bookmark("/flat.md")}); // ignored: per-space recents exist

    h.run();
    QVERIFY(h.marked());
    // The existing workspace holds position 0, so the imported ones follow at 1 and 2 in manifest
    // order.
    QCOMPARE(h.rows("SELECT id || ' ' || name || ' ' || icon || ' ' || position FROM zorvel_spaces ORDER BY position"),
             QStringList({"EXISTING Existing i 0", upperID + " First 🌲 1", secondID + " Second star 2"}));
    // This query and those below name no space, so their exact lists also show that the second
    // workspace, which has no keys of its own, adds no rows.
    QCOMPARE(h.rows("SELECT position || ' ' || url || ' ' || coalesce(bookmark_id, 'NULL') FROM zorvel_roots "
                    "ORDER BY position"),
             QStringList({"0 " + h.address("/r1", true) + " 1", "1 " + h.address("/gone", true) + " NULL",
                          "2 " + h.address("/r2", true) + " 2"}));
    QCOMPARE(h.rows("SELECT url FROM zorvel_pins"), QStringList{h.address("/r1/p.md")});
    QCOMPARE(h.rows("SELECT kind || ' ' || row_key FROM zorvel_tree_state ORDER BY kind, row_key"),
             QStringList({"expanded k1", "expanded k2", "selection k3"}));
    QCOMPARE(h.rows("SELECT url || ' ' || last_opened FROM zorvel_recents ORDER BY last_opened DESC"),
             QStringList({h.address("/r1/new.md") + " 700.5", h.address("/r1/old.md") + " 300.0"}));
    QVERIFY(h.defaults.hasStoredValue("zorvel.workspaces")); // old keys are only read
    QVERIFY(h.defaults.hasStoredValue("recentFiles." + upperID));
}

void LegacyImportTests::malformedManifestWritesNothingAndRetries()
{
    LegacyImportHarness h;
    // One workspace without an icon is enough to reject the manifest, and so is an id that is not
    // a UUID. Neither run leaves the marker, which is why the third run can still import.
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "No icon"}}));
    h.run();
    QVERIFY(!h.marked());
    h.defaults.set("zorvel.workspaces", manifest({{"not-a-uuid", "Bad id", "i"}}));
    h.run();
    QVERIFY(!h.marked());
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "Fixed", "i"}}));
    h.run();
    QVERIFY(h.marked());
    QCOMPARE(h.rows("SELECT name FROM zorvel_spaces"), QStringList{"Fixed"});
}

void LegacyImportTests::malformedKeysOnlyEmptyTheirPart()
{
    LegacyImportHarness h;
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "Partial", "i"}}));
    h.defaults.set("zorvel." + upperID + ".tree", QStringLiteral("text, not data"));
    // One element of the wrong type empties the whole list, so the valid bookmark before it is not
    // pinned either. This is stricter than for roots, where an undecodable bookmark is skipped
    // alone.
    h.defaults.set("zorvel." + upperID + ".pinned", QVariantList{h.bookmark("/p.md"), QStringLiteral("text")});
    h.defaults.set("zorvel." + upperID + ".expanded", QStringLiteral("not a list"));
    // Stored beside a broken "expanded" value to show that the two kinds of tree state are read
    // independently.
    h.defaults.set("zorvel." + upperID + ".selection", QStringList{"kept"});
    h.defaults.set("recentFiles." + upperID, QByteArray("{broken json"));
    h.run();
    QVERIFY(h.marked());
    QCOMPARE(h.rows("SELECT name FROM zorvel_spaces"), QStringList{"Partial"});
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_roots"), QStringList{"0"});
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_pins"), QStringList{"0"});
    QCOMPARE(h.rows("SELECT kind || ' ' || row_key FROM zorvel_tree_state"), QStringList{"selection kept"});
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_recents"), QStringList{"0"});
}

void LegacyImportTests::flatRecentsGoToTheFirstWorkspaceCappedAtTwenty()
{
    LegacyImportHarness h;
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "First", "i"}, {secondID, "Second", "i"}}));
    QVariantList flat;
    // Five more than the limit of 20, so f0 to f19 are kept and f20 to f24 are dropped.
    for (int n = 0; n < 25; ++n)
        flat << h.bookmark(QStringLiteral("/f%1.md").arg(n));
    h.defaults.set("recentFiles", flat);
    // Taken before the import because the flat list carries no times: the newest entry gets a time
    // from the run itself.
    const double before = ReferenceDate::now();
    h.run();
    const QStringList rows = h.rows("SELECT space_id || ' ' || url FROM zorvel_recents ORDER BY last_opened DESC");
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.front(), upperID + " " + h.address("/f0.md"));
    QCOMPARE(rows.back(), upperID + " " + h.address("/f19.md"));
    const QStringList times = h.rows("SELECT last_opened FROM zorvel_recents ORDER BY last_opened DESC");
    QVERIFY(times.front().toDouble() >= before - 0.01); // text form keeps 15 digits
    // The entries are spaced one second apart to keep the list's order, so the 20 rows span 19
    // steps, or 19 seconds.
    QVERIFY(qAbs(times.front().toDouble() - times.back().toDouble() - 19.0) < 0.01);
}

void LegacyImportTests::failedWriteLeavesNoMarker()
{
    LegacyImportHarness h;
    h.defaults.set("zorvel.workspaces", manifest({{upperID, "First", "i"}}));
    h.defaults.set("zorvel." + upperID + ".tree",
                   json(QJsonObject{{"fileRootBookmarks", QJsonArray{base64(h.bookmark("/r", true))}}}));
    // The trigger makes the first insert of a root fail. The workspace and the marker are then
    // missing too, which shows that they are written in the same transaction as the roots.
    h.db->write([](DatabaseConnection &db) {
        db.executeScript("CREATE TRIGGER refuse BEFORE INSERT ON zorvel_roots BEGIN SELECT RAISE(ABORT, 'no'); END");
    });
    h.run();
    QVERIFY(!h.marked());
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_spaces"), QStringList{"0"});
    QCOMPARE(h.rows("SELECT count(*) FROM zorvel_bookmarks"), QStringList{"1"}); // adopted outside the transaction
}
