#include "Shell/TessarynApp.h"

#include "Shell/AppDelegate.h"
#include "Shell/AppState.h"
#include "Shell/TessarynDatabase.h"
#include "Shell/UncaughtExceptionReporter.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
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

QVariantMap TessarynApp::registeredDefaults()
{
    return {
        {QStringLiteral("autoSaveEnabled"), true},
        {QStringLiteral("externalChangePolicy"), QStringLiteral("ask")},
        {QStringLiteral("openLinksInNewTab"), true},
        {QStringLiteral("labs.virtualCursor"), true},
        {QStringLiteral("labs.linkPopoverModeBar"), true},
        {QStringLiteral("labs.webviewPrewarm"), true},
        {QStringLiteral("prefillHeading"), true},
        {QStringLiteral("hideMarkdownExtensions"), false},
        {QStringLiteral("titleBinding"), QStringLiteral("onCreation")},
        {QStringLiteral("sidebarVisible"), false},
        {QStringLiteral("workspaceNamesOnHover"), true},
        {QStringLiteral("labs.navButtonPlacement"), QStringLiteral("inSidebar")},
        {QStringLiteral("outlineFollowsCursor"), true},
        {QStringLiteral("statusBar.blockTypePicker"), true},
        {QStringLiteral("keepVersionHistory"), true},
        {QStringLiteral("versionRetentionDays"), qint64(7)},
    };
}

TessarynApp::TessarynApp(StartupEnvironment &environment, QObject *parent)
    : QObject(parent)
{
    m_appState = new AppState(environment.makeThemeManager(), this);
    Platform::LaunchTrace::mark("themes");
    m_appDelegate = environment.makeDelegate();
    Platform::UserDefaults &defaults = environment.defaults();
    defaults.registerDefaults(registeredDefaults());
    defaults.registerDefaults(DocumentFileTypes::registeredDefaults());
    environment.installExceptionReporter();
    // Windows come back through the layout store, never through a system restoration.
    defaults.set(QLatin1String(quitAlwaysKeepsWindowsKey), false);
    environment.setFileFilter(DocumentFileTypes::getFileFilter(defaults));
    environment.makeFileIndex();
    environment.openDatabase();
    Platform::LaunchTrace::mark("database");
    environment.makeBookmarksAndWikiTargets();
    m_store = environment.makeWorkspaceStore();
    m_recentFiles = environment.makeRecentFiles(m_store);
}

TessarynApp::~TessarynApp() = default;

Platform::UserDefaults &LiveStartupEnvironment::defaults()
{
    return Platform::UserDefaults::standard();
}

ThemeManager *LiveStartupEnvironment::makeThemeManager()
{
    auto *appearance = new Platform::SystemAppearance;
    auto *themes = new ThemeManager(ThemeManager::defaultThemesDirectory(), appearance, Markloom::SettingsStore::shared());
    appearance->setParent(themes);
    return themes;
}

AppDelegate *LiveStartupEnvironment::makeDelegate()
{
    return new AppDelegate(QCoreApplication::instance());
}

void LiveStartupEnvironment::installExceptionReporter()
{
    UncaughtExceptionReporter::install();
}

void LiveStartupEnvironment::setFileFilter(const Zorvel::FileFilter &filter)
{
    Zorvel::FileScanner::shared().setFilter(filter);
    Zorvel::FileWatcher::shared().setFilter(filter);
}

void LiveStartupEnvironment::makeFileIndex()
{
    Zorvel::FileIndex::shared();
}

void LiveStartupEnvironment::openDatabase()
{
    TessarynDatabase::open(defaults());
}

void LiveStartupEnvironment::makeBookmarksAndWikiTargets()
{
    Zorvel::BookmarkStore::shared();
    Zorvel::WikiTargetIndex::shared();
}

Zorvel::WorkspaceStore *LiveStartupEnvironment::makeWorkspaceStore()
{
    return new Zorvel::WorkspaceStore(Zorvel::ZorvelDatabase::writer(), nullptr, {}, QCoreApplication::instance());
}

Zorvel::RecentFilesManager *LiveStartupEnvironment::makeRecentFiles(Zorvel::WorkspaceStore *store)
{
    if (!store)
        return nullptr;
    return new Zorvel::RecentFilesManager(&Zorvel::FileIndex::shared(), *store, Zorvel::ZorvelDatabase::writer(), nullptr,
                                          QCoreApplication::instance());
}

} // namespace Tessaryn
