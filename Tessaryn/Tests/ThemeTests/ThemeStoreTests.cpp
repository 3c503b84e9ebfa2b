/*
 * Runs ThemeManager against real JSON files in a temporary folder and checks loading, lookup,
 * duplication, saving, removal and editing. Each test gets its own fixture, writes the files it
 * needs and then calls start(), which loads them. The tests compare the manager's list of themes,
 * in which user themes follow the built-in ones, with what is on disk. Many also count
 * notifications: Qt signals for the views, and the fixture's broadcasts for the settings key that
 * the editor pages hear.
 */
#include "ThemeTests.h"
#include "ThemeTestSupport.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/Prerequisite.h"

#include "Core/Theme/ThemeFonts.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tessaryn;
using TestSupport::readFile;

namespace {
// Skips as many entries as there are built-in themes, since those come first. Order and repeated
// ids are kept, so callers can check both.
QStringList userIds(const ThemeManager &manager)
{
    QStringList ids;
    for (const EditorTheme &theme : manager.themes().mid(EditorTheme::builtInThemes().size()))
        ids << theme.id;
    return ids;
}
} // namespace

void ThemeStoreTests::init()
{
    // Qt Test calls init before each test function and each data row, so no row sees the files or
    // settings of another.
    m_fixture = std::make_unique<ThemeStoreFixture>();
    QVERIFY(m_fixture->dir.isValid());
}

void ThemeStoreTests::cleanup()
{
    // Destroys the manager and the temporary folder before the next row builds its own.
    m_fixture.reset();
}

// Of the seven files only a.json and x.json load. The others fail on the upper-case extension, the
// leading dot, the broken JSON, or an id that could not be used as a file name. A file name that
// differs from the id inside does not keep a theme out.
void ThemeStoreTests::loadsOnlyValidSafeJsonFiles()
{
    auto &f = *m_fixture;
    f.writeFile("a.json", ThemeStoreFixture::themeJson("a", "A"));
    f.writeFile("b.JSON", ThemeStoreFixture::themeJson("b", "B"));
    f.writeFile(".hidden.json", ThemeStoreFixture::themeJson("hidden", "Hidden"));
    f.writeFile("c.json", "{ not json");
    f.writeFile("d.json", ThemeStoreFixture::themeJson("../escape", "Escape"));
    f.writeFile("e.json", ThemeStoreFixture::themeJson("..", "Dots"));
    f.writeFile("x.json", ThemeStoreFixture::themeJson("y", "Y"));
    f.start();
    QCOMPARE(f.manager->themes().mid(0, EditorTheme::builtInThemes().size()), EditorTheme::builtInThemes());
    QCOMPARE(userIds(*f.manager), QStringList({"a", "y"}));
    // x.json holds id y: its file is looked for under y.json.
    QCOMPARE(f.manager->jsonPath(f.manager->resolve("y")), std::nullopt);
    QCOMPARE(f.manager->jsonPath(f.manager->resolve("a")), f.themesDir + "/a.json");
    // Built-in themes have no file, so there is no path to give.
    QCOMPARE(f.manager->jsonPath(EditorTheme::builtInThemes().at(1)), std::nullopt);
}

void ThemeStoreTests::resolve_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<QString>("resolved");
    // The id "system" follows the appearance: light gives the light theme, dark the dark one.
    QTest::newRow("system light") << "system" << false << "light";
    QTest::newRow("system dark") << "system" << true << "dark";
    QTest::newRow("unknown id") << "gone" << true << "dark";
    QTest::newRow("named") << "ocean" << false << "ocean";
    QTest::newRow("user") << "mine" << true << "mine";
    // A theme without variables has nothing to show, so it is treated like an unknown id and falls
    // back to the system's theme.
    QTest::newRow("empty user theme") << "blank" << true << "dark";
    QTest::newRow("repeated id takes the first") << "twin" << false << "twin";
}

void ThemeStoreTests::resolve()
{
    QFETCH(QString, id);
    QFETCH(bool, systemDark);
    QFETCH(QString, resolved);
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    f.writeFile("blank.json", EditorTheme{"blank", "Blank", false, {}}.toJsonData());
    f.writeFile("twin1.json", ThemeStoreFixture::themeJson("twin", "First", "#111111"));
    f.writeFile("twin2.json", ThemeStoreFixture::themeJson("twin", "Second", "#222222"));
    // Set before start(), so the manager begins with this appearance and no change is announced.
    f.appearance.dark = systemDark;
    f.start();
    const EditorTheme theme = f.manager->resolve(id);
    QCOMPARE(theme.id, resolved);
    // Both twins have the same id, so only the name shows which of the two files won.
    if (id == u"twin")
        QCOMPARE(theme.name, QStringLiteral("First"));
}

void ThemeStoreTests::appearanceChangeRepublishesOnce()
{
    auto &f = *m_fixture;
    f.start();
    f.countBroadcasts();
    QSignalSpy darkChanged(f.manager.get(), &ThemeManager::systemIsDarkChanged);
    f.appearance.set(true);
    // Repeats the current value, which must neither emit the signal nor broadcast again.
    f.appearance.set(true);
    QCOMPARE(f.manager->systemIsDark(), true);
    QCOMPARE(darkChanged.size(), 1);
    QCOMPARE(f.broadcasts, 1);
    QCOMPARE(f.manager->resolve("system").id, QStringLiteral("dark"));
    f.appearance.set(false);
    // The change back to light is a real one and adds exactly one broadcast.
    QCOMPARE(f.broadcasts, 2);
}

void ThemeStoreTests::duplicateGetsAFreeId()
{
    auto &f = *m_fixture;
    f.start();
    // Fixes the time, because the new id is the stem of the name followed by the clock's value:
    // "My Theme!" becomes my-theme and then my-theme-1700000000.
    f.manager->setClock([] { return qint64(1700000000); });
    const EditorTheme source = f.manager->resolve("roji");
    const auto first = f.manager->duplicate(source, "My Theme!");
    QVERIFY(first);
    QCOMPARE(first->id, QStringLiteral("my-theme-1700000000"));
    QCOMPARE(first->name, QStringLiteral("My Theme!"));
    QVERIFY(!first->builtIn);
    QCOMPARE(first->variables, source.variables);
    // A second duplicate within the same second gets a suffix instead of replacing the first.
    const auto second = f.manager->duplicate(source, "My Theme!");
    QVERIFY(second);
    QCOMPARE(second->id, QStringLiteral("my-theme-1700000000-2"));
    QCOMPARE(userIds(*f.manager), QStringList({"my-theme-1700000000", "my-theme-1700000000-2"}));
    QVERIFY(QFile::exists(f.themesDir + "/my-theme-1700000000.json"));
    const auto symbols = f.manager->duplicate(source, "!!!");
    // A name of symbols alone has an empty stem, so the id starts with the dash. Such an id still
    // counts as safe, as the "leading dash" row of idSafety_data shows.
    QCOMPARE(symbols->id, QStringLiteral("-1700000000"));
    // Written files load again on the next start.
    ThemeStoreFixture &same = f;
    // The old manager has to go first, so that the themes found afterwards can only come from the
    // files.
    same.manager.reset();
    same.start();
    // The two copies of "My Theme!" and the one named "!!!".
    QCOMPARE(userIds(*same.manager).size(), 3);
    QCOMPARE(same.manager->resolve("my-theme-1700000000").variables, source.variables);
}

// A user theme may share its id with a built-in one. Both are listed and lookup by id prefers the
// built-in, so save and remove must tell them apart by the builtIn flag and not by id alone.
void ThemeStoreTests::userThemeWithBuiltInIdNeverReplacesOrRemovesTheBuiltIn()
{
    auto &f = *m_fixture;
    f.writeFile("light.json", ThemeStoreFixture::themeJson("light", "My Light"));
    f.start();
    QCOMPARE(userIds(*f.manager), QStringList({"light"}));
    QVERIFY(f.manager->resolve("light").builtIn);
    // Taken from the end of the list, because resolve("light") would return the built-in theme.
    EditorTheme user = f.manager->themes().constLast();
    user.name = QStringLiteral("Renamed");
    QVERIFY(f.manager->save(user));
    QCOMPARE(f.manager->themes().at(1), EditorTheme::builtInThemes().at(1));
    QCOMPARE(f.manager->themes().constLast().name, QStringLiteral("Renamed"));
    // Removes both the list entry and the file, while the built-in theme with the same id stays.
    f.manager->remove(user);
    QCOMPARE(f.manager->themes(), EditorTheme::builtInThemes());
    QVERIFY(!QFile::exists(f.themesDir + "/light.json"));
    // Built-in themes are never removed.
    f.manager->remove(EditorTheme::builtInThemes().at(2));
    QCOMPARE(f.manager->themes(), EditorTheme::builtInThemes());
}

void ThemeStoreTests::deleteActiveFallsBackToSystem()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    f.start();
    f.manager->setActiveThemeID("mine");
    // Created after the theme is activated, so it counts only the switch that the removal causes.
    QSignalSpy activeChanged(f.manager.get(), &ThemeManager::activeThemeIDChanged);
    f.manager->remove(f.manager->resolve("mine"));
    QCOMPARE(f.manager->activeThemeID(), QStringLiteral("system"));
    QCOMPARE(activeChanged.size(), 1);
    QVERIFY(userIds(*f.manager).isEmpty());
    // A missing file is no error.
    f.manager->remove(EditorTheme{"absent", "Absent", false, {}});
}

void ThemeStoreTests::activeThemeChangesReachListenersOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("announced"); // activeThemeIDChanged, and the pages' re-send of the key
    // The first word of a row picks the action and the second the theme it acts on. "mine" is
    // active at the start, so acting on "other" announces something only when it changes the
    // active id.
    QTest::newRow("another id") << "set other" << 1;
    QTest::newRow("the same id") << "set mine" << 0;
    QTest::newRow("saved edit of the active theme") << "save mine" << 1;
    QTest::newRow("saved edit of another theme") << "save other" << 0;
    QTest::newRow("active theme reloaded") << "reload" << 1;
    QTest::newRow("system appearance") << "appearance" << 1;
    QTest::newRow("outside write of another id") << "outside other" << 1;
    QTest::newRow("outside write of the same id") << "outside mine" << 0;
}

// Every change of the theme shown reaches the views (the signal) and the editor pages
// (the key heard again in the settings store) once; what shows no other theme reaches neither.
void ThemeStoreTests::activeThemeChangesReachListenersOnce()
{
    QFETCH(QString, change);
    QFETCH(int, announced);
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#111111"));
    f.writeFile("other.json", ThemeStoreFixture::themeJson("other", "Other", "#222222"));
    f.start();
    f.manager->setActiveThemeID("mine");
    f.countBroadcasts();
    QSignalSpy activeChanged(f.manager.get(), &ThemeManager::activeThemeIDChanged);

    // Everything after the first space: "outside other" gives "other", and "reload" gives an empty
    // string, which its branch does not use.
    const QString id = change.section(u' ', 1);
    if (change.startsWith(u"set")) {
        f.manager->setActiveThemeID(id);
    } else if (change.startsWith(u"save")) {
        // A changed colour makes the edit visible in the theme itself. The id stays the same, yet
        // the active theme must still be announced.
        EditorTheme edited = f.manager->resolve(id);
        edited.variables.insert(QStringLiteral("--bg-color"), QStringLiteral("#333333"));
        QVERIFY(f.manager->save(edited));
    } else if (change == u"reload") {
        // The manager learns of the new file content only through the reload that follows.
        f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#444444"));
        f.manager->reloadActiveTheme();
    } else if (change == u"appearance") {
        // The active theme is "mine" and not "system", and the change of appearance is still
        // expected to be announced once.
        f.appearance.set(true);
    } else {
        // Another instance writes the same settings file.
        Platform::UserDefaults other(f.defaults.filePath());
        other.set(QStringLiteral("activeThemeID"), id);
    }
    // Changes made outside reach the store on the next turn of the event loop.
    QTRY_COMPARE(activeChanged.size(), announced);
    // Where no signal is expected, the comparison above passes at once. This extra turn gives an
    // unwanted or second signal the chance to arrive before the final counts.
    QCoreApplication::processEvents();
    QCOMPARE(activeChanged.size(), announced);
    // Views and pages are told by separate routes, so the broadcasts are counted apart from the
    // signal.
    QCOMPARE(f.broadcasts, announced);
}

// The id identifies a theme, not its name. Saving under the same id therefore replaces the entry
// and its file, and the list keeps a single "mine".
void ThemeStoreTests::renameReplacesTheEntry()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    f.start();
    f.manager->setActiveThemeID("mine");
    f.countBroadcasts();
    EditorTheme renamed = f.manager->resolve("mine");
    renamed.name = QStringLiteral("Ours");
    QSignalSpy themesChanged(f.manager.get(), &ThemeManager::themesChanged);
    QVERIFY(f.manager->save(renamed));
    QCOMPARE(themesChanged.size(), 1);
    QCOMPARE(f.broadcasts, 1); // the active theme changed: the pages hear it
    QCOMPARE(userIds(*f.manager), QStringList({"mine"}));
    // Read back from disk, since the list alone would not show that the file was rewritten.
    QFile file(f.themesDir + "/mine.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(EditorTheme::fromJsonData(file.readAll())->name, QStringLiteral("Ours"));
}

void ThemeStoreTests::failedWriteIsReportedAndChangesNothing()
{
    auto &f = *m_fixture;
    f.start();
    // A folder in the way of the file makes the write fail.
    QVERIFY(QDir().mkpath(f.themesDir + "/blocked.json"));
    QSignalSpy failed(f.manager.get(), &ThemeManager::writeFailed);
    QVERIFY(!f.manager->save(EditorTheme{"blocked", "Blocked", false, {{"--bg-color", "#000000"}}}));
    QCOMPARE(failed.size(), 1);
    // The message names the theme, so the user can tell which one was not saved.
    QVERIFY(failed.at(0).at(0).toString().contains("Blocked"));
    QVERIFY(userIds(*f.manager).isEmpty());
    // An unsafe id is refused and reported through the same signal as a failed write.
    QVERIFY(!f.manager->save(EditorTheme{"../x", "Escape", false, {}}));
    QCOMPARE(failed.size(), 2);
    // Joined to the themes folder, the id "../x" would name a file one level up, so this looks for
    // x.json in the fixture's folder.
    QVERIFY(!QFile::exists(f.dir.filePath("x.json")));
}

// A save that runs out of space must leave the earlier version intact, both on disk and in memory.
void ThemeStoreTests::fullDiskKeepsTheSavedTheme()
{
    TestSupport::FullDisk disk;
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    auto &f = *m_fixture;
    // Redirected before start(), so that the manager uses the small disk from the beginning.
    f.themesDir = disk.filePath("Themes");
    f.start();
    const EditorTheme ocean{"ocean", "Ocean", false, {{"--bg-color", "#123456"}}};
    // The first save has to succeed while there is still room, as it creates the version that must
    // survive.
    QVERIFY(f.manager->save(ocean));
    const QByteArray saved = readFile(f.themesDir + "/ocean.json");
    QVERIFY(disk.fill());

    QSignalSpy failed(f.manager.get(), &ThemeManager::writeFailed);
    QVERIFY(!f.manager->save(EditorTheme{"ocean", "Deep Ocean", false, {{"--bg-color", "#000080"}}}));
    QCOMPARE(failed.size(), 1);
    // Compared byte for byte, which would show a file that was emptied or partly overwritten by
    // the failed save.
    QCOMPARE(readFile(f.themesDir + "/ocean.json"), saved);
    QCOMPARE(f.manager->resolve("ocean").name, QStringLiteral("Ocean"));
}

// An id becomes a file name in the themes folder, so separators, the dot names, the empty string
// and NUL are refused. A dot within a name is harmless.
void ThemeStoreTests::idSafety_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("safe");
    QTest::newRow("word") << "ocean" << true;
    QTest::newRow("duplicate id") << "my-theme-1700000000" << true;
    QTest::newRow("leading dash") << "-17" << true;
    QTest::newRow("inner dot") << "a.b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("parent") << "../a" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // Joined from pieces, because a QString made from a plain C string ends at the first NUL and
    // would hold only "a".
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
}

void ThemeStoreTests::idSafety()
{
    QFETCH(QString, id);
    QFETCH(bool, safe);
    QCOMPARE(ThemeManager::isSafeThemeId(id), safe);
}

// The stem is lower case, with spaces turned into dashes and other characters outside the plain
// set dropped. "Café Noir" loses its é and becomes caf-noir, while a tab is dropped and not turned
// into a dash.
void ThemeStoreTests::idStem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("spaces and symbols") << "My Theme!" << "my-theme";
    QTest::newRow("only symbols") << "!!!" << "";
    QTest::newRow("accents dropped") << "Café Noir" << "caf-noir";
    QTest::newRow("slashes dropped") << "../x" << "x";
    QTest::newRow("tab kept out") << "a\tb" << "ab";
}

void ThemeStoreTests::idStem()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(ThemeManager::idStem(name), stem);
}

void ThemeStoreTests::updateActiveVariableRebuildsWebFonts_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("mono");
    QTest::addColumn<QString>("googleFonts"); // empty: removed
    // The list is sorted and joined with commas. System fonts need no download, so they are left
    // out.
    QTest::newRow("sorted, system mono left out") << "Fraunces" << "Lora" << "System Mono" << "Fraunces,Lora";
    QTest::newRow("each once") << "Lora" << "Lora" << "Fira Code" << "Fira Code,Lora";
    QTest::newRow("all system") << "System" << "System" << "System Mono" << "";
    QTest::newRow("installed font is not a web font") << "Georgia" << "Menlo" << "Inconsolata" << "Inconsolata";
}

void ThemeStoreTests::updateActiveVariableRebuildsWebFonts()
{
    QFETCH(QString, heading);
    QFETCH(QString, body);
    QFETCH(QString, mono);
    QFETCH(QString, googleFonts);
    auto &f = *m_fixture;
    f.start();
    // A copy is edited, because updateActiveVariable does not change built-in themes.
    const auto copy = f.manager->duplicate(f.manager->resolve("roji"), "Copy");
    f.manager->setActiveThemeID(copy->id);
    f.countBroadcasts();
    f.manager->updateActiveVariable("--font-heading", ThemeFonts::cssFontFamily(heading));
    f.manager->updateActiveVariable("--font-body", ThemeFonts::cssFontFamily(body));
    f.manager->updateActiveVariable("--font-mono", ThemeFonts::cssFontFamily(mono));
    // Each of the three edits is announced by itself.
    QCOMPARE(f.broadcasts, 3);
    const EditorTheme edited = f.manager->resolve(copy->id);
    QCOMPARE(edited.variables.value("--google-fonts"), googleFonts);
    // value() returns an empty string for a missing key too, so only this check proves that the
    // key is removed when no web font is left.
    QCOMPARE(edited.variables.contains("--google-fonts"), !googleFonts.isEmpty());
    QCOMPARE(edited.variables.value("--font-body"), ThemeFonts::cssFontFamily(body));
    // Each edit is on disk.
    QFile file(*f.manager->jsonPath(edited));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing whole themes shows that the last edit was written and that nothing is lost on the
    // way through JSON.
    QCOMPARE(*EditorTheme::fromJsonData(file.readAll()), edited);
}

// Covers both named built-in themes and "system", which resolves to one. Neither an edit nor a
// reload may change the list or leave a file in the themes folder.
void ThemeStoreTests::builtInThemesAreNeverEdited()
{
    auto &f = *m_fixture;
    f.start();
    for (const QString id : {"system", "light", "ocean"}) {
        f.manager->setActiveThemeID(id);
        f.manager->updateActiveVariable("--bg-color", "#000000");
        f.manager->reloadActiveTheme();
    }
    QCOMPARE(f.manager->themes(), EditorTheme::builtInThemes());
    QVERIFY(QDir(f.themesDir).isEmpty());
}

// A file that cannot be parsed leaves the loaded theme in use and announces nothing, so an
// unfinished edit on disk does not disturb the editor.
void ThemeStoreTests::reloadIgnoresAnInvalidFile()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#111111"));
    f.start();
    f.manager->setActiveThemeID("mine");
    f.countBroadcasts();
    f.writeFile("mine.json", "{ broken");
    f.manager->reloadActiveTheme();
    QCOMPARE(f.broadcasts, 0);
    QCOMPARE(f.manager->resolve("mine").variables.value("--bg-color"), QStringLiteral("#111111"));
    // Once the file is valid again the next reload takes it, so the earlier failure has no lasting
    // effect.
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#222222"));
    f.manager->reloadActiveTheme();
    QCOMPARE(f.broadcasts, 1);
    QCOMPARE(f.manager->resolve("mine").variables.value("--bg-color"), QStringLiteral("#222222"));
}
