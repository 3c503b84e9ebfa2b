/*
 * Runs start-up as one fixed sequence in the TessarynApp constructor, each step a call on the
 * StartupEnvironment it is given. The constructor keeps the pointers the steps return, and the
 * accessors hand them out afterwards. LiveStartupEnvironment supplies the real steps, most of them
 * thin calls to shared instances. Its steps depend on each other through those instances and not
 * through arguments, so a changed order still compiles.
 */
#include "Shell/TessarynApp.h"

#include "Shell/AppDelegate.h"
#include "Shell/AppState.h"
#include "Shell/TessarynDatabase.h"
#include "Shell/UncaughtExceptionReporter.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"

#include "Markloom/Settings/SettingsStore.h"
#include "Platform/LaunchTrace.h"
#include "Platform/SystemAppearance.h"
#include "Platform/UserDefaults.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

namespace Tessaryn {

// The environment is used only during construction, but the settings are held by reference and
// must outlive this object.
TessarynApp::TessarynApp(StartupEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_settings(environment.settings())
{
    m_appState = new AppState(environment.makeThemeManager(), this);
    Platform::LaunchTrace::mark("themes");
    m_appDelegate = environment.makeDelegate();
    m_settings.registerFallbacks();
    environment.installExceptionReporter();
    // Windows come back through the layout store, never through a system restoration.
    m_settings.setValue(AppSettings::keys().quitAlwaysKeepsWindows, false);
    // The filter is computed from the settings, so it has to follow registerFallbacks().
    environment.setFileFilter(DocumentFileTypes::getFileFilter(m_settings));
    environment.makeFileIndex();
    environment.openDatabase();
    // The stretch since the "themes" mark also takes in the delegate, the settings, the filter and
    // the file index, not the database alone.
    Platform::LaunchTrace::mark("database");
    environment.makeBookmarksAndWikiTargets();
    m_store = environment.makeWorkspaceStore();
    // Takes the store just made, which may be null; recentFiles() can then be null as well.
    m_recentFiles = environment.makeRecentFiles(m_store);
}

// Deletes none of the pointers it holds: the live delegate, store and recent files are given the
// application object as parent, and the state is given this one.
TessarynApp::~TessarynApp() = default;

AppSettings &LiveStartupEnvironment::settings()
{
    return AppSettings::standard();
}

ThemeManager *LiveStartupEnvironment::makeThemeManager()
{
    auto *appearance = new Platform::SystemAppearance;
    auto *themes = new ThemeManager(ThemeManager::defaultThemesDirectory(), appearance, Markloom::SettingsStore::shared());
    // The appearance has to exist before the theme manager that takes it, so it is parented only
    // afterwards; it is then deleted along with the manager.
    appearance->setParent(themes);
    return themes;
}

AppDelegate *LiveStartupEnvironment::makeDelegate()
{
    // The application object must already exist here, or the delegate is given a null parent.
    return new AppDelegate(QCoreApplication::instance());
}

void LiveStartupEnvironment::installExceptionReporter()
{
    UncaughtExceptionReporter::install();
}

void LiveStartupEnvironment::setFileFilter(const Zorvel::FileFilter &filter)
{
    // Scanner and watcher get the same filter, so that a file left out of a scan is not brought
    // back by a change on disk.
    Zorvel::FileScanner::shared().setFilter(filter);
    Zorvel::FileWatcher::shared().setFilter(filter);
}

void LiveStartupEnvironment::makeFileIndex()
{
    // Called for its effect alone; the returned instance is not needed here.
    Zorvel::FileIndex::shared();
}

void LiveStartupEnvironment::openDatabase()
{
    TessarynDatabase::open(settings().store());
}

void LiveStartupEnvironment::makeBookmarksAndWikiTargets()
{
    Zorvel::BookmarkStore::shared();
    Zorvel::WikiTargetIndex::shared();
}

Zorvel::WorkspaceStore *LiveStartupEnvironment::makeWorkspaceStore()
{
    // Takes the database's writer, so openDatabase() must have run.
    return new Zorvel::WorkspaceStore(Zorvel::ZorvelDatabase::writer(), nullptr, {}, QCoreApplication::instance());
}

Zorvel::RecentFilesManager *LiveStartupEnvironment::makeRecentFiles(Zorvel::WorkspaceStore *store)
{
    // The store is dereferenced below, so a null one has to stop here.
    if (!store)
        return nullptr;
    return new Zorvel::RecentFilesManager(&Zorvel::FileIndex::shared(), *store, Zorvel::ZorvelDatabase::writer(), nullptr,
                                          QCoreApplication::instance());
}

} // namespace Tessaryn
