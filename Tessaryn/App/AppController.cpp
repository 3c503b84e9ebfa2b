#include "App/AppController.h"

#include "App/Window/MainWindow.h"
#include "App/Window/UserNoticeAlerts.h"
#include "App/Window/WindowReveal.h"
#ifdef TESSARYN_AUTOMATION_HOOK
#include "App/Automation/AutomationServer.h"
#endif
#include "Core/Editor/Document/IndexedDocumentServices.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Features/Settings/AppRelauncher.h"
#include "Features/Settings/InterfaceLanguage.h"
#include "Features/Settings/SettingsWindow.h"
#include "Features/Updates/CheckForUpdatesViewModel.h"
#include "Features/Versions/VersionBrowser.h"
#include "Features/Versions/VersionCommands.h"
#include "Probewell/ViewTreeServer.h"
#include "Shell/AppDelegate.h"
#include "Shell/AppState.h"
#include "Shell/FocusedValues.h"
#include "Shell/AlertWidths.h"
#include "Shell/KeyboardFocusMark.h"
#include "Shell/SingleInstance.h"
#include "Shell/TerminationSignals.h"
#include "Shell/TessarynApp.h"
#include "Shell/TessarynApplication.h"
#include "Shell/ChoiceIndicatorStyle.h"
#include "Shell/WindowAppearance.h"
#include "UI/Editor/Document/MessageBoxPrompter.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"

#include "Markloom/EditorAssets.h"
#include "Markloom/EditorProfile.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "MarkloomViews/WebViewRendering.h"
#include "Platform/LaunchTrace.h"
#include "Platform/WindowSystemKeys.h"
#include "Platform/Updater.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayoutViews/WindowScreenFit.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace Tessaryn {

namespace {

// How long the launch waits at most for the page it started to have its script,
// and how long that page is kept for an editor to take.
constexpr int launchPageLongestWaitMs = 400;
constexpr int launchPageKeptMs = 10000;
// How long after the version window takes an editor window's spare page the next
// one is made.
constexpr double spareAfterVersionWindowSeconds = 2.0;

} // namespace

// The process-wide services, made in this order and destroyed in the reverse one.
struct AppController::Services {
    // Every window, dialog and sheet opens wholly on its screen, title bar included.
    Zorvel::EveryWindowScreenFit screenFit;
    // Every window rings the control that Tab moves the focus to.
    KeyboardFocusMark focusMark;
    // Every alert is as wide as its title and texts need.
    AlertWidths alertWidths;
    LiveStartupEnvironment startup;
    std::unique_ptr<Markloom::MarkloomWebViewPrewarmer> launchPage;
    MessageBoxPrompter prompter;
    std::unique_ptr<TessarynApp> shell;
    // Dialogs, alerts, menus, tooltips and the windows without a theme of their own
    // take the active theme's appearance.
    std::unique_ptr<WindowAppearance> appearance;
    FocusedValuesRegistry focusedValues;
    TerminationSignals terminationSignals;
    std::shared_ptr<Zorvel::OwnedRestorationCoordinator> coordinator;
    std::unique_ptr<AppRelauncher> relauncher;
    Platform::UnavailableUpdater updater;
    std::unique_ptr<VersionCommands> versionCommands;
    // Its windows hold editor pages: they go with it, before the application.
    VersionBrowser versionBrowser{VersionStore::shared()};
    MainWindowEnvironment environment;

    AppDelegate &delegate() const { return *shell->appDelegate(); }
    ThemeManager *themes() const { return shell->appState()->themeManager(); }
};

AppController::AppController(TessarynApplication &application, SingleInstance &instance, const QList<QUrl> &launchFiles)
    : m_services(std::make_unique<Services>())
{
    Services &services = *m_services;
    // The interface language chosen in Settings, before any text or window is made.
    InterfaceLanguage::applyAtStartup(application, services.startup.settings());
    Markloom::WebViewRendering::chooseForDisplay();
    // A broken installation stops here with a clear message, not with a blank editor.
    Markloom::EditorAssets::bundleFolder();
    // A launch that opens files starts the first editor's page before anything else,
    // and builds the services and the window while the page compiles and runs its
    // script; the first editor made takes it. The page's loading needs this thread
    // until its script is in.
    services.launchPage = std::make_unique<Markloom::MarkloomWebViewPrewarmer>(
        &EditorWebViewWarmerProviderPlugin::makeSpareWebView, Markloom::MarkloomWebViewPrewarmer::ParkingView{});
    if (!launchFiles.isEmpty()) {
        services.launchPage->ensureSpare();
        if (services.launchPage->spare())
            Markloom::EditorProfile::waitUntilScriptSent(launchPageLongestWaitMs);
        QTimer::singleShot(launchPageKeptMs, services.launchPage.get(), &Markloom::MarkloomWebViewPrewarmer::retire);
    }
    // Documents put their questions to the user in application-modal dialogs.
    DocumentPrompter::setApplicationPrompter(&services.prompter);

    services.shell = std::make_unique<TessarynApp>(services.startup);
    services.appearance = std::make_unique<WindowAppearance>(services.themes());
    // Radio buttons and check boxes that stand out in a dark look too (the application owns it).
    QApplication::setStyle(new ChoiceIndicatorStyle);
    Platform::LaunchTrace::mark("services");
    AppDelegate &delegate = services.delegate();
    delegate.windowList = [this] { return visibleWindows(); };
    delegate.applicationDidFinishLaunching();
    // Another program ending the application (kill, a closed terminal, Ctrl+C) quits
    // as the Quit command does: documents saved, drafts asked about.
    connect(&services.terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::requestQuit);
    services.coordinator = Zorvel::OwnedRestorationCoordinator::shared();
    services.coordinator->setIsTerminating(&AppDelegate::isTerminating);

    // A restart starts the new instance only once the quit went ahead, and after this
    // one stopped answering later launches.
    services.relauncher = std::make_unique<AppRelauncher>();
    connect(services.relauncher.get(), &AppRelauncher::quitRequested, this, &AppController::requestQuit);
    connect(&delegate, &AppDelegate::quitConfirmed, &instance, &SingleInstance::stopListening);
    // Before a restart starts the new instance: a launch from now on waits for this one to
    // let go of the database, where it would take it for another login's instance.
    connect(&delegate, &AppDelegate::quitConfirmed, this, &Zorvel::ZorvelDatabase::announceEnding);
    connect(&delegate, &AppDelegate::quitConfirmed, services.relauncher.get(), &AppRelauncher::quitConfirmed);
    connect(&delegate, &AppDelegate::quitCancelled, services.relauncher.get(), &AppRelauncher::quitCancelled);

    VersionCommands::Services versionServices;
    versionServices.focusedDocument = [&services]() { return services.focusedValues.current().documentManager; };
    versionServices.settings = &services.shell->settings();
    versionServices.versionStore = &VersionStore::shared();
    versionServices.themeManager = services.themes();
    services.versionBrowser.setSparePages([this] { return takeSpareEditorPage(); });
    // Open version windows follow every change of theme, as the editor windows do.
    services.versionBrowser.setThemes(services.themes());
    versionServices.confirmDelete = &VersionCommands::askBeforeDeleting;
    services.versionCommands = std::make_unique<VersionCommands>(versionServices);
    connect(services.versionCommands.get(), &VersionCommands::browseRequested, &services.versionBrowser,
            [&services](DocumentManager &document, const std::optional<VersionCommands::Theme> &theme) {
                services.versionBrowser.present(document, theme);
            });
    connect(&services.versionBrowser, &VersionBrowser::applicationCommandRequested, this,
            &AppController::runApplicationCommand);
    connect(&services.focusedValues, &FocusedValuesRegistry::currentChanged, services.versionCommands.get(),
            &VersionCommands::followFocusedDocument);

    MainWindowEnvironment &environment = services.environment;
    WindowCommands::Hooks &hooks = environment.commands;
    hooks.hasSettings = true;
    hooks.makeRevertToMenu = [&services](QWidget *parent) { return services.versionCommands->makeRevertToMenu(parent); };
    hooks.makeCheckForUpdatesAction = [&services](QObject *parent) {
        return new CheckForUpdatesAction(services.updater, parent);
    };
    environment.settings = &services.shell->settings();
    environment.themeManager = services.themes();
    environment.store = services.shell->store();
    environment.recentFiles = services.shell->recentFiles();
    environment.fileOpenRouter = &delegate.fileOpenRouter();
    environment.coordinator = services.coordinator;
    environment.focusedValues = &services.focusedValues;
    environment.launchPage = services.launchPage.get();
    environment.asksOverItself = true;
    // Documents renew their files' bookmarks and tell the file index of files they find
    // deleted or moved, so that tabs, recent files and bookmarks follow.
    environment.stateDependencies.documents.services = &IndexedDocumentServices::shared();
    connect(&delegate.fileOpenRouter(), &FileOpenRouter::windowRequested, this, &AppController::openWindow);

    openWindow();
    // What start-up had to do to the user's damaged files is told over the first window.
    UserNoticeAlerts::install(m_windows.front().get());
    // The view inspector's service, only when the user starts the app asking for it.
    Probewell::ViewTreeServer::startIfRequested();
#ifdef TESSARYN_AUTOMATION_HOOK
    AutomationServer::startIfRequested(&application);
#endif
    connect(&instance, &SingleInstance::filesReceived, this, &AppController::receiveFiles);
    delegate.open(launchFiles);
    Platform::LaunchTrace::mark("files.opened");
}

AppController::~AppController()
{
    // Every web page ends here, while the application and its web engine still exist:
    // the engine's profiles go with the application object, and a page left for
    // later would outlive them. The windows go first (they were given the services);
    // what either lets go of with deleteLater (a tab's cached editor view, a spare
    // page) is deleted at once, as the event loop that would have done it has ended.
    const auto deleteLetGo = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    // A page that ends here fails what was still asked of it (a quit that went ahead
    // without a save leaves its question to the page unanswered): nothing is asked of
    // the user any more, and the prompter goes with the services.
    DocumentPrompter::setApplicationPrompter(nullptr);
    m_windows.clear();
    deleteLetGo();
    m_services.reset();
    deleteLetGo();
}

void AppController::openWindow()
{
    addWindow(WindowReveal::Focus::asALaunch);
}

void AppController::openAskedWindow()
{
    // What is typed after the command (in Qt's hands already for the window it was typed at,
    // or delivered anywhere while the new window comes up) waits for the new window to have
    // the keyboard and reaches it in order.
    Platform::WindowSystemKeys &keys = Platform::WindowSystemKeys::instance();
    keys.hold(QGuiApplication::focusWindow());
    addWindow(WindowReveal::Focus::always);
    keys.handTo(m_windows.back()->windowHandle());
}

void AppController::addWindow(WindowReveal::Focus focus)
{
    m_windows.push_back(std::make_unique<MainWindow>(m_services->environment));
    ContentView &content = m_windows.back()->content();
    // Before the window is shown: on its first showing it asks for the windows of the
    // other stored records.
    connect(&content, &ContentView::windowRequested, this, &AppController::openWindow);
    connect(&content.commands(), &WindowCommands::newWindowRequested, this, &AppController::openAskedWindow);
    connect(&content.commands(), &WindowCommands::quitRequested, this, &AppController::requestQuit);
    connect(&content.commands(), &WindowCommands::settingsRequested, this, &AppController::showSettings);
    Platform::LaunchTrace::mark("window.built");
    // On the screen once its first document is painted, never with an empty editor.
    WindowReveal::show(m_windows.back().get(), WindowReveal::longestWaitMs, focus);
    Platform::LaunchTrace::mark("window.shown");
}

void AppController::requestQuit()
{
    m_services->delegate().requestQuit();
}

void AppController::showSettings()
{
    SettingsWindow::Services services;
    services.appSettings = &m_services->shell->settings();
    services.themeManager = m_services->themes();
    // Shown again, the one window is already connected.
    SettingsWindow *window = SettingsWindow::show(services);
    connect(window, &SettingsWindow::restartRequested, m_services->relauncher.get(), &AppRelauncher::requestRestart,
            Qt::UniqueConnection);
    connect(window, &SettingsWindow::applicationCommandRequested, this, &AppController::runApplicationCommand,
            Qt::UniqueConnection);
}

void AppController::runApplicationCommand(ApplicationCommand command)
{
    switch (command) {
    case ApplicationCommand::newWindow:
        openAskedWindow();
        break;
    case ApplicationCommand::open:
        showOpenPanel();
        break;
    case ApplicationCommand::settings:
        showSettings();
        break;
    case ApplicationCommand::quit:
        requestQuit();
        break;
    }
}

void AppController::showOpenPanel()
{
    QWidget *target = m_services->focusedValues.lastEditorWindow();
    const QList<QWidget *> open = visibleWindows();
    if (!open.contains(target))
        target = open.isEmpty() ? nullptr : open.last();
    for (const std::unique_ptr<MainWindow> &window : m_windows) {
        if (window.get() == target) {
            window->raise();
            window->activateWindow();
            window->content().showOpenPanel();
            return;
        }
    }
}

void AppController::receiveFiles(const QList<QUrl> &files)
{
    if (!files.isEmpty()) {
        m_services->delegate().open(files);
        return;
    }
    QWidget *window = m_services->focusedValues.activeEditorWindow();
    if (!window) {
        const QList<QWidget *> open = visibleWindows();
        window = open.isEmpty() ? nullptr : open.last();
    }
    if (!window) {
        openWindow();
        return;
    }
    window->raise();
    window->activateWindow();
}

Markloom::MarkloomWebView *AppController::takeSpareEditorPage()
{
    QWidget *window = m_services->focusedValues.activeEditorWindow();
    for (const std::unique_ptr<MainWindow> &candidate : m_windows) {
        if (candidate.get() != window)
            continue;
        Markloom::MarkloomWebViewPrewarmer *warmer = candidate->content().editorWarmer();
        Markloom::MarkloomWebView *page = warmer ? warmer->dequeue() : nullptr;
        // The window's next tab finds one again; made a little later, so that it does
        // not slow down the version window's own pages.
        if (page)
            warmer->scheduleEnsureSpare(spareAfterVersionWindowSeconds);
        return page;
    }
    return nullptr;
}

QList<QWidget *> AppController::visibleWindows() const
{
    QList<QWidget *> open;
    for (QWidget *window : m_services->focusedValues.windows()) {
        if (window->isVisible())
            open << window;
    }
    return open;
}

} // namespace Tessaryn
