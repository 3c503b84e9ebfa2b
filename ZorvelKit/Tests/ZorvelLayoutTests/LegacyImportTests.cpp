/*
 * Imports a window session, held as JSON text under a user-defaults key, into a database and reads
 * back the window, layout, pane, tab and history rows. The JSON builders put a session together,
 * setSession stores it and runIfNeeded imports it, so the value must be in the defaults before the
 * import runs. The tests pin how far one bad value reaches. A wrong window field falls back to
 * null or false, a malformed layout costs its window the layouts but not the window itself, and an
 * unusable session brings in nothing.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/LayoutLegacyImport.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Zorvel;
using Import = LayoutLegacyImport;

namespace {

// A scratch user-defaults file holding the older value.
struct Defaults {
    // Declared before the store because the store's path is built from it. Members are destroyed
    // in reverse, so the store goes before the folder is deleted.
    QTemporaryDir folder;
    Platform::UserDefaults store{folder.filePath("defaults.json")};

    // Writes the session as a string. The type matters: the same JSON stored as a byte array is
    // not imported, as the "stored as data" case shows.
    void setSession(const QJsonObject &session)
    {
        store.set(Import::legacyKey, QString::fromUtf8(QJsonDocument(session).toJson()));
    }
};

// Leaves the "tabs" key out altogether when there are none, so a plain paneJson(1) also exercises
// a pane that lacks the key.
QJsonObject paneJson(int n, const QJsonArray &tabs = {})
{
    QJsonObject pane{{"id", id(n)}};
    if (!tabs.isEmpty())
        pane.insert("tabs", tabs);
    return {{"type", "pane"}, {"pane", pane}};
}

// Entries in `extra` are inserted last and replace the defaults, so a caller can override the
// title or the id.
QJsonObject tabJson(int n, const QJsonObject &extra = {})
{
    QJsonObject tab{{"id", id(n)}, {"title", QStringLiteral("Tab %1").arg(n)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        tab.insert(it.key(), it.value());
    return tab;
}

// Builds a window that has just an id unless `extra` adds fields, which are inserted last and win
// over it.
QJsonObject windowJson(int n, const QJsonObject &extra = {})
{
    QJsonObject window{{"id", id(n)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        window.insert(it.key(), it.value());
    return window;
}

// Sets no "lastActiveID"; a test that needs one inserts it into the result.
QJsonObject sessionJson(const QJsonArray &windows)
{
    return {{"windows", windows}};
}

// Workspace ids go through UUIDText so that they can be compared as text with the ids read back
// from the database.
QString text(const QUuid &uuid)
{
    return UUIDText::format(uuid);
}

QJsonArray history(const QStringList &names)
{
    QJsonArray urls;
    for (const QString &name : names)
        urls.append("file:///h/" + name + ".md");
    return urls;
}

} // namespace

// Imports one window with all its fields set and one with nothing but an id, then compares the
// stored result with values built by hand.
void LegacyImportTests::importsWindowsLayoutsAndHistories()
{
    Fixture f;
    Defaults defaults;
    const QUuid space = f.addSpace();
    // A vertical split whose first pane holds a tab with three history entries and whose second
    // holds a pinned, selected tab. The second pane's frame is an object with named numbers,
    // unlike the window's frame below.
    const QJsonObject tree{
        {"type", "split"},
        {"split", QJsonObject{{"id", id(10)},
                              {"orientation", "vertical"},
                              {"dividerPosition", 0.4},
                              {"first", paneJson(1, {tabJson(1, {{"history", history({"a", "b", "c"})},
                                                                 {"url", "file:///h/c.md"}})})},
                              {"second", QJsonObject{{"type", "pane"},
                                                     {"pane", QJsonObject{{"id", id(2)},
                                                                          {"frame", QJsonObject{{"x", 1}, {"y", 2},
                                                                                                {"width", 3},
                                                                                                {"height", 4}}},
                                                                          {"tabs", QJsonArray{tabJson(2, {{"isPinned", true}})}},
                                                                          {"selectedTabId", id(2)}}}}}}}};
    // The window's frame is a pair of pairs, origin then size, so [[10, 20], [800, 600]] must come
    // back as QRectF(10, 20, 800, 600). The active workspace is written in lower case and must
    // still match the workspace's UUID.
    QJsonObject session = sessionJson(
        {windowJson(1, {{"frame", QJsonArray{QJsonArray{10, 20}, QJsonArray{800, 600}}},
                        {"isFullscreen", true},
                        {"activeSpaceID", text(space).toLower()},
                        {"splits", QJsonObject{{text(space), QJsonObject{{"tree", tree}, {"focusedPaneId", id(2)}}}}}}),
         windowJson(2)});
    // Points at the window without a layout, so the last active window does not depend on having
    // one.
    session.insert("lastActiveID", id(2));
    defaults.setSession(session);

    Import::runIfNeeded(f.db, defaults.store);

    WindowSessionStore store(f.db);
    const WindowSessionEnvelope envelope = store.envelope();
    QCOMPARE(envelope.windows.size(), 2);
    QCOMPARE(envelope.windows[0], (WindowSession{uuid(1), QRectF(10, 20, 800, 600), true, space}));
    QCOMPARE(envelope.lastActiveID, uuid(2));

    // The expected tab carries the URL of the last history entry, c.md, which is also the tab's
    // own "url".
    Panorel::ExternalPaneNode first{id(1), {}, {tab(1, {}, QUrl("file:///h/c.md"))}, std::nullopt};
    Panorel::ExternalPaneNode second{id(2), {}, {tab(2)}, id(2)};
    second.tabs[0].isPinned = true;
    QCOMPARE(store.layout(uuid(1), space), LayoutTree(split(10, first, second, "vertical", 0.4), id(2)));
    // Three entries without a "historyIndex" put the cursor on the last one, at zero-based
    // position 2.
    QCOMPARE(store.processTabStore()->history().cursor(tabID(1)), 2);
    QCOMPARE(f.column("SELECT position FROM zorvel_layout_tab_history ORDER BY position"),
             (QStringList{"0", "1", "2"}));
    // The JSON has no id for a layout, so the import has to make one; the test can check just that
    // it parses as a UUID.
    QVERIFY(UUIDText::parse(f.column("SELECT layout_id FROM zorvel_layouts").value(0)));
    QVERIFY(!defaults.store.string(Import::legacyKey).isEmpty()); // the older value stays
}

// Each row spoils one window field. The expected text joins four results, so "NULL|0|NULL|1" means
// no frame, not full screen, no active workspace and one layout.
void LegacyImportTests::windowFieldsAreLenient_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("expected"); // frame width | full screen | workspace | layouts
    const QJsonObject layout{{"tree", paneJson(1)}};
    // A window's frame is accepted as nested arrays; named numbers, which a pane's frame uses,
    // leave the frame null.
    QTest::newRow("frame as an object") << QJsonObject{{"frame", QJsonObject{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}}}
                                        << "NULL|0|NULL|0";
    QTest::newRow("full screen not a Boolean") << QJsonObject{{"isFullscreen", "yes"}} << "NULL|0|NULL|0";
    QTest::newRow("workspace not a UUID") << QJsonObject{{"activeSpaceID", "home"}} << "NULL|0|NULL|0";
    // "SPACE" stands for the real workspace id, which the test fills in once its fixture exists.
    // The layout under it is valid and is still lost, because the "box" node beside it spoils the
    // whole "splits" value.
    QTest::newRow("unknown node type drops every layout")
        << QJsonObject{{"splits", QJsonObject{{"SPACE", layout},
                                              {id(77), QJsonObject{{"tree", QJsonObject{{"type", "box"}}}}}}}}
        << "NULL|0|NULL|0";
    // Here the tree is a number, so the layout is malformed, and that counts even though its key
    // could never name a workspace.
    QTest::newRow("bad layout under a key that is no UUID still drops every layout")
        << QJsonObject{{"splits", QJsonObject{{"SPACE", layout}, {"nope", QJsonObject{{"tree", 1}}}}}}
        << "NULL|0|NULL|0";
    // The same bad key with a well-formed layout: nothing is malformed, so the key costs its own
    // layout and the one under "SPACE" stays, giving a count of 1.
    QTest::newRow("key that is no UUID drops only its layout")
        << QJsonObject{{"splits", QJsonObject{{"SPACE", layout}, {"nope", layout}}}} << "NULL|0|NULL|1";
}

// Imports the spoiled window next to a sound one and reads the first window's row back as a single
// line of text.
void LegacyImportTests::windowFieldsAreLenient()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QString, expected);
    Fixture f;
    Defaults defaults;
    const QString space = text(f.addSpace());
    // Moves the layout from the placeholder key to the workspace's id. QJsonObject values are
    // copies, so the changed "splits" has to be put back into `fields`.
    if (fields.contains("splits")) {
        QJsonObject splits = fields.value("splits").toObject();
        splits.insert(space, splits.take("SPACE"));
        fields.insert("splits", splits);
    }
    // A sibling window with a valid layout is imported whatever happens to the first.
    defaults.setSession(sessionJson(
        {windowJson(1, fields), windowJson(2, {{"splits", QJsonObject{{space, QJsonObject{{"tree", paneJson(2)}}}}}})}));
    Import::runIfNeeded(f.db, defaults.store);
    // COALESCE is needed because joining text with an SQL null makes the whole result null, which
    // would hide the other parts.
    QCOMPARE(f.column("SELECT COALESCE(frame_width, 'NULL') || '|' || is_fullscreen || '|' || "
                      "COALESCE(active_space_id, 'NULL') || '|' || "
                      "(SELECT COUNT(*) FROM zorvel_layouts WHERE window_id = w.id) "
                      "FROM zorvel_layout_windows w WHERE id = ?",
                      {id(1)}),
             QStringList{expected});
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layouts WHERE window_id = ?", {id(2)}), 1);
}

// Inside a layout a wrong or missing value is not replaced by a default: the layout is refused.
// Each row differs from a valid layout in one respect, and `imported` tells whether it is still
// accepted.
void LegacyImportTests::layoutsAreStrict_data()
{
    QTest::addColumn<QJsonObject>("layout");
    QTest::addColumn<bool>("imported");
    // Wraps `fields` into a layout whose tree is the single pane 1, so a row need name nothing but
    // the pane fields it tests.
    const auto paneWith = [](const QJsonObject &fields) {
        QJsonObject pane{{"id", id(1)}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            pane.insert(it.key(), it.value());
        return QJsonObject{{"tree", QJsonObject{{"type", "pane"}, {"pane", pane}}}};
    };
    QTest::newRow("pane without tabs") << paneWith({}) << true;
    QTest::newRow("pane with a whole frame")
        << paneWith({{"frame", QJsonObject{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}}}) << true;
    // A pane may have no frame, but one that is present must be whole: an "x" alone refuses the
    // layout.
    QTest::newRow("pane with part of a frame") << paneWith({{"frame", QJsonObject{{"x", 1}}}}) << false;
    QTest::newRow("tab without title") << paneWith({{"tabs", QJsonArray{QJsonObject{{"id", id(5)}}}}}) << false;
    QTest::newRow("tab url that is no URL") << paneWith({{"tabs", QJsonArray{tabJson(5, {{"url", "::"}})}}}) << false;
    // The index 0.5 is a JSON number but not a whole one. It is not rounded; the layout is
    // refused.
    QTest::newRow("history index not an integer")
        << paneWith({{"tabs", QJsonArray{tabJson(5, {{"history", history({"a"})}, {"historyIndex", 0.5}})}}}) << false;
    // The number 1 is not taken for true.
    QTest::newRow("pin flag not a Boolean") << paneWith({{"tabs", QJsonArray{tabJson(5, {{"isPinned", 1}})}}}) << false;
    QTest::newRow("split without divider")
        << QJsonObject{{"tree", QJsonObject{{"type", "split"},
                                            {"split", QJsonObject{{"id", id(10)}, {"orientation", "horizontal"},
                                                                  {"first", paneJson(1)}, {"second", paneJson(2)}}}}}}
        << false;
    // The payload is looked up under the key that the type names, so a "split" node carrying just
    // "pane" has no payload.
    QTest::newRow("split type with a pane payload")
        << QJsonObject{{"tree", QJsonObject{{"type", "split"}, {"pane", QJsonObject{{"id", id(1)}}}}}} << false;
    QTest::newRow("focused pane not a string") << QJsonObject{{"tree", paneJson(1)}, {"focusedPaneId", 3}} << false;
}

// The window must be there in both outcomes; the layout count alone tells an accepted layout from
// a refused one.
void LegacyImportTests::layoutsAreStrict()
{
    QFETCH(QJsonObject, layout);
    QFETCH(bool, imported);
    Fixture f;
    Defaults defaults;
    const QString space = text(f.addSpace());
    defaults.setSession(sessionJson({windowJson(1, {{"splits", QJsonObject{{space, layout}}}})}));
    Import::runIfNeeded(f.db, defaults.store);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_windows"), 1);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layouts"), imported ? 1 : 0);
}

// The cursor is compared as text so that "NULL" can stand for a tab without one. An index outside
// the history is moved to the nearest entry: with three entries, 7 becomes 2 and -1 becomes 0.
void LegacyImportTests::historyCursor_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<int>("entries");
    QTest::newRow("no index: the last entry") << QJsonObject{{"history", history({"a", "b", "c"})}} << "2" << 3;
    QTest::newRow("index beyond the end") << QJsonObject{{"history", history({"a", "b", "c"})}, {"historyIndex", 7}}
                                          << "2" << 3;
    QTest::newRow("negative index") << QJsonObject{{"history", history({"a", "b", "c"})}, {"historyIndex", -1}} << "0"
                                    << 3;
    // With no entries there is no position to point at, so the cursor is null rather than 0.
    QTest::newRow("empty history") << QJsonObject{{"history", QJsonArray{}}} << "NULL" << 0;
}

// The session has a single tab, so the cursor query returns one row and the history count belongs
// to that tab.
void LegacyImportTests::historyCursor()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QString, cursor);
    QFETCH(int, entries);
    Fixture f;
    Defaults defaults;
    const QString space = text(f.addSpace());
    defaults.setSession(sessionJson(
        {windowJson(1, {{"splits", QJsonObject{{space, QJsonObject{{"tree", paneJson(1, {tabJson(5, fields)})}}}}}})}));
    Import::runIfNeeded(f.db, defaults.store);
    QCOMPARE(f.column("SELECT COALESCE(history_cursor, 'NULL') FROM zorvel_layout_tab_nodes"), QStringList{cursor});
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_history"), entries);
}

// A workspace id that parses but has no row in the database clears the window's active workspace
// and drops the layout stored for it, while the layout of an existing workspace is still imported.
void LegacyImportTests::missingWorkspaceKeepsWindowWithoutLayout()
{
    Fixture f;
    Defaults defaults;
    const QString space = text(f.addSpace());
    const QString missing = id(404);
    defaults.setSession(sessionJson({windowJson(
        1, {{"activeSpaceID", missing},
            {"splits", QJsonObject{{missing, QJsonObject{{"tree", paneJson(1, {tabJson(5, {{"history", history({"a"})}})})}}},
                                   {space, QJsonObject{{"tree", paneJson(2)}}}}}})}));
    Import::runIfNeeded(f.db, defaults.store);
    QCOMPARE(f.column("SELECT COALESCE(active_space_id, 'NULL') FROM zorvel_layout_windows"), QStringList{"NULL"});
    QCOMPARE(f.column("SELECT space_id FROM zorvel_layouts"), QStringList{space});
    // The dropped layout had the only tab with a history, so a row here would have been left over
    // from it.
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_history"), 0);
}

// A layout is written whole or not at all, and a failure in one does not undo its window or the
// layouts written before it.
void LegacyImportTests::failingLayoutLeavesNothingHalfWritten()
{
    Fixture f;
    Defaults defaults;
    const QString space = text(f.addSpace());
    // The second window's layout reuses pane 1, which already holds a tab of the first
    // window's layout: moving it fails after the split and pane 3 were written.
    const QJsonObject second{
        {"tree", QJsonObject{{"type", "split"},
                             {"split", QJsonObject{{"id", id(10)}, {"orientation", "horizontal"},
                                                   {"dividerPosition", 0.5}, {"first", paneJson(3)},
                                                   {"second", paneJson(1)}}}}}};
    defaults.setSession(sessionJson({windowJson(1, {{"splits", QJsonObject{{space, QJsonObject{{"tree", paneJson(1, {tabJson(5)})}}}}}}),
                                     windowJson(2, {{"splits", QJsonObject{{space, second}}}})}));
    Import::runIfNeeded(f.db, defaults.store);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_windows"), 2);
    QCOMPARE(f.column("SELECT window_id FROM zorvel_layouts"), QStringList{id(1)});
    // Split 10 belonged to the failed layout and must be gone, as must pane 3; pane 1 remains with
    // the first window.
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_split_nodes"), 0);
    QCOMPARE(f.column("SELECT node_id FROM zorvel_layout_pane_nodes"), QStringList{id(1)});
}

// First runs values that must bring in no window, each against its own database, then a valid
// value against a database that already holds a window.
void LegacyImportTests::nothingHappensWhenWindowsExistOrValueIsUnusable()
{
    const QByteArray valid = QJsonDocument(sessionJson({windowJson(1)})).toJson();
    const QList<std::pair<const char *, QVariant>> cases = {
        {"stored as data", QVariant(valid)},
        {"not JSON", QVariant(QString("{windows"))},
        {"no windows", QVariant(QString(R"({"windows": []})"))},
        {"last active not a UUID", QVariant(QString(R"({"windows": [], "lastActiveID": 4})"))},
        {"window without id", QVariant(QString(R"({"windows": [{"isFullscreen": true}]})"))},
        {"no value", QVariant()},
    };
    for (const auto &[name, value] : cases) {
        Fixture f;
        Defaults defaults;
        // Set directly rather than through setSession, which would turn the value into a string
        // and lose the byte-array and no-value cases.
        defaults.store.set(Import::legacyKey, value);
        Import::runIfNeeded(f.db, defaults.store);
        QVERIFY2(f.number("SELECT COUNT(*) FROM zorvel_layout_windows") == 0, name);
    }

    Fixture f;
    Defaults defaults;
    // Window 9 has to be stored before the import runs. The session holds window 1, so finding 9
    // alone shows that the import neither added to the stored windows nor replaced them.
    WindowSessionStore(f.db).upsert(bareWindow(uuid(9)));
    defaults.store.set(Import::legacyKey, QString::fromUtf8(valid));
    Import::runIfNeeded(f.db, defaults.store);
    QCOMPARE(f.column("SELECT id FROM zorvel_layout_windows"), QStringList{id(9)});
}
