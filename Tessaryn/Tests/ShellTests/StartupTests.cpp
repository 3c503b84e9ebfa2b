/*
 * Checks what constructing a TessarynApp does to its surroundings, and where TessarynDatabase puts
 * its file. The app calls a RecordingEnvironment during construction; each override notes its name
 * in a list or keeps what it was given, and the test reads that afterwards. Values that must
 * influence startup are therefore stored before the app is built. The tests keep their defaults in
 * a file inside a temporary folder, so no run sees another's settings. The two database tests skip
 * the app, call open directly and then look at the shared writer.
 */
#include "ShellTests.h"

#include "Shell/AppDelegate.h"
#include "Shell/AppState.h"
#include "Shell/TessarynApp.h"
#include "Shell/TessarynDatabase.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/UserDefaults.h"
#include "ZorvelFiles/FileFilter.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {

// Records the steps and what each could see of the ones before it.
class RecordingEnvironment : public StartupEnvironment {
public:
    // The settings are built over the store, so the store has to be declared first: members are
    // initialised in declaration order, whatever the order written here.
    explicit RecordingEnvironment(const QString &defaultsFile)
        : store(defaultsFile)
        , appSettings(store)
    {
    }

    Platform::UserDefaults store;
    AppSettings appSettings;
    QStringList steps;
    // Empty until setFileFilter has run, which lets a test tell a missing call from a filter with
    // unexpected contents.
    std::optional<Zorvel::FileFilter> filter;
    bool fallbacksBeforeFilter = false;

    AppSettings &settings() override { return appSettings; }
    // The factories here return null, so the startup under test has to get through without a theme
    // manager, a delegate, a workspace store or recent files.
    ThemeManager *makeThemeManager() override
    {
        steps << QStringLiteral("themes");
        return nullptr;
    }
    AppDelegate *makeDelegate() override
    {
        steps << QStringLiteral("delegate");
        return nullptr;
    }
    // Doubles as a probe. With nothing stored, a key reads as valid only once its fallback is
    // registered, so registering too late changes the recorded name and fails the comparison in
    // stepsRunInOrder.
    void installExceptionReporter() override
    {
        // The fallbacks are registered by now, in two calls before this step.
        steps << (store.object(QStringLiteral("autoSaveEnabled")).isValid()
                          && store.object(QStringLiteral("labs.appAllowsPDFs")).isValid()
                      ? QStringLiteral("reporter")
                      : QStringLiteral("reporter before fallbacks"));
    }
    void setFileFilter(const Zorvel::FileFilter &value) override
    {
        steps << QStringLiteral("filter");
        filter = value;
    }
    void makeFileIndex() override { steps << QStringLiteral("file index"); }
    void openDatabase() override { steps << QStringLiteral("database"); }
    void makeBookmarksAndWikiTargets() override { steps << QStringLiteral("bookmarks and wiki targets"); }
    Zorvel::WorkspaceStore *makeWorkspaceStore() override
    {
        steps << QStringLiteral("workspace store");
        return nullptr;
    }
    Zorvel::RecentFilesManager *makeRecentFiles(Zorvel::WorkspaceStore *) override
    {
        steps << QStringLiteral("recent files");
        return nullptr;
    }
};

} // namespace

void StartupTests::stepsRunInOrder()
{
    // Declared first and so destroyed last: the folder is still there while the app and then the
    // environment go away.
    QTemporaryDir folder;
    RecordingEnvironment environment(folder.filePath(QStringLiteral("defaults.json")));
    TessarynApp app(environment);
    // Comparing the whole list catches a missing, extra or repeated step as well as a wrong order.
    // No event loop runs in between, so the steps must have happened inside the constructor.
    QCOMPARE(environment.steps,
             (QStringList{"themes", "delegate", "reporter", "filter", "file index", "database",
                          "bookmarks and wiki targets", "workspace store", "recent files"}));
    QVERIFY(app.appState());
}

// In each row the stored value differs from the fallback; otherwise reading the fallback by
// mistake would pass as reading the stored value.
void StartupTests::fallbacks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("autoSaveEnabled") << "autoSaveEnabled" << QVariant(true) << QVariant(false);
    QTest::newRow("externalChangePolicy") << "externalChangePolicy" << QVariant("ask") << QVariant("reload");
    QTest::newRow("openLinksInNewTab") << "openLinksInNewTab" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.virtualCursor") << "labs.virtualCursor" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.linkPopoverModeBar") << "labs.linkPopoverModeBar" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.webviewPrewarm") << "labs.webviewPrewarm" << QVariant(true) << QVariant(false);
    QTest::newRow("prefillHeading") << "prefillHeading" << QVariant(true) << QVariant(false);
    QTest::newRow("hideMarkdownExtensions") << "hideMarkdownExtensions" << QVariant(false) << QVariant(true);
    QTest::newRow("titleBinding") << "titleBinding" << QVariant("onCreation") << QVariant("never");
    QTest::newRow("sidebarVisible") << "sidebarVisible" << QVariant(false) << QVariant(true);
    QTest::newRow("workspaceNamesOnHover") << "workspaceNamesOnHover" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.navButtonPlacement") << "labs.navButtonPlacement" << QVariant("inSidebar") << QVariant("beforeTitle");
    QTest::newRow("outlineFollowsCursor") << "outlineFollowsCursor" << QVariant(true) << QVariant(false);
    QTest::newRow("statusBar.blockTypePicker") << "statusBar.blockTypePicker" << QVariant(true) << QVariant(false);
    QTest::newRow("keepVersionHistory") << "keepVersionHistory" << QVariant(true) << QVariant(false);
    // Traced through the test: 7 is read while nothing is stored, 30 after the set, and 7 again
    // after the remove.
    QTest::newRow("versionRetentionDays") << "versionRetentionDays" << QVariant(qint64(7)) << QVariant(qint64(30));
    QTest::newRow("labs.appAllowsImages") << "labs.appAllowsImages" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.appAllowsVideo") << "labs.appAllowsVideo" << QVariant(true) << QVariant(false);
    QTest::newRow("labs.appAllowsPDFs") << "labs.appAllowsPDFs" << QVariant(true) << QVariant(false);
}

// Runs once per row with a new folder and a new app, so a value stored for one key cannot leak
// into the next row.
void StartupTests::fallbacks()
{
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, stored);
    QTemporaryDir folder;
    RecordingEnvironment environment(folder.filePath(QStringLiteral("defaults.json")));
    TessarynApp app(environment);
    Platform::UserDefaults &defaults = environment.store;
    QCOMPARE(defaults.object(key), fallback);
    // A stored value wins; removing it brings the fallback back.
    defaults.set(key, stored);
    QCOMPARE(defaults.object(key), stored);
    defaults.remove(key);
    QCOMPARE(defaults.object(key), fallback);
}

void StartupTests::quitKeepsWindowsIsWrittenFalse()
{
    QTemporaryDir folder;
    RecordingEnvironment environment(folder.filePath(QStringLiteral("defaults.json")));
    // Stored as true before startup. A registered fallback would lose to it, so reading false
    // afterwards proves that startup overwrote the value.
    environment.store.set(AppSettings::keys().quitAlwaysKeepsWindows.key(), true);
    TessarynApp app(environment);
    // Tells a written false from one that merely comes from a fallback or from the key being
    // absent.
    QVERIFY(environment.store.hasStoredValue(AppSettings::keys().quitAlwaysKeepsWindows.key()));
    QCOMPARE(environment.store.object(AppSettings::keys().quitAlwaysKeepsWindows.key()), QVariant(false));
}

void StartupTests::fileFilterFollowsStoredSwitches()
{
    QTemporaryDir folder;
    RecordingEnvironment environment(folder.filePath(QStringLiteral("defaults.json")));
    // Has to come before the app is built, because the filter is handed over during construction.
    // Only images are switched off: png must go, while pdf stays through its fallback of true.
    environment.store.set(QStringLiteral("labs.appAllowsImages"), false);
    TessarynApp app(environment);
    QVERIFY(environment.filter);
    QVERIFY(environment.filter->hidesHidden);
    // The set of extensions may be absent. A failed QVERIFY returns from the test, so the lines
    // below do not dereference an empty one.
    QVERIFY(environment.filter->allowedExtensions);
    QVERIFY(environment.filter->allowedExtensions->contains(QStringLiteral("md")));
    QVERIFY(environment.filter->allowedExtensions->contains(QStringLiteral("pdf")));
    QVERIFY(!environment.filter->allowedExtensions->contains(QStringLiteral("png")));
}

void StartupTests::databaseOpensInItsFolder()
{
    // The expected path is built from the variable at run time, so the check follows whatever data
    // folder the test run has set.
    QCOMPARE(TessarynDatabase::directory(),
             std::optional<QString>(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/org.tessaryn.Tessaryn")));
    QTemporaryDir folder;
    // Neither of the two levels exists yet, so opening has to create the parent as well.
    const QString directory = folder.filePath(QStringLiteral("nested/org.tessaryn.Tessaryn"));
    Platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    TessarynDatabase::open(directory, defaults);
    QVERIFY(QFileInfo::exists(directory + QStringLiteral("/app.sqlite")));
    // The list is compared in full and in order, so a new migration has to be added here too, at
    // the place where it is applied.
    const QStringList applied = Zorvel::DatabaseMigrator::appliedIdentifiers(*Zorvel::ZorvelDatabase::writer());
    QCOMPARE(applied, (QStringList{"zorvel-bookmarks-v1", "zorvel-workspace-v1", "zorvel-pins-v1", "zorvel-imports-v1",
                                   "zorvel-layout-v1"}));
}

void StartupTests::unopenableDatabaseRunsInMemory()
{
    QTemporaryDir folder;
    // A file where the folder should be: neither the folder nor the database can be made.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    // Opening for writing is what creates the file; it stays empty.
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // Has to be set before the open that logs the message. Qt Test also fails the test if the
    // message never arrives, so this checks the report as well as silencing it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Could not open the database at .*Running in memory")));
    TessarynDatabase::open(blocked + QStringLiteral("/org.tessaryn.Tessaryn"), defaults);
    QVERIFY(!QFileInfo::exists(blocked + QStringLiteral("/org.tessaryn.Tessaryn/app.sqlite")));
    // The database in memory must have been migrated too, or the stores would find no tables in
    // it.
    QVERIFY(Zorvel::DatabaseMigrator::appliedIdentifiers(*Zorvel::ZorvelDatabase::writer()).contains("zorvel-layout-v1"));
}
