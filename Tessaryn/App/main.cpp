#include "App/Window/MainWindow.h"
#include "App/Window/UserNoticeAlerts.h"
#include "App/Window/WindowReveal.h"
#ifdef TESSARYN_AUTOMATION_HOOK
#include "App/Automation/AutomationServer.h"
#endif
#include "Core/Editor/Document/IndexedDocumentServices.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Editor/EditorSchemes.h"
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
#include "Shell/QuietStart.h"
#include "Shell/SingleInstance.h"
#include "Shell/TerminationSignals.h"
#include "Shell/TessarynApp.h"
#include "Shell/TessarynApplication.h"
#include "UI/Editor/Document/MessageBoxPrompter.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"

#include "Markloom/EditorAssets.h"
#include "Markloom/EditorProfile.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "MarkloomViews/WebViewRendering.h"
#include "Platform/AppIdentity.h"
#include "Platform/LaunchTrace.h"
#include "Platform/Updater.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// How long the launch waits at most for the page it started to have its script,
// and how long that page is kept for an editor to take.
constexpr int launchPageLongestWaitMs = 400;
constexpr int launchPageKeptMs = 10000;

// A later launch found the running instance unresponsive: it says so and ends.
void reportInstanceNotResponding()
{
    const QString message = QObject::tr("%1 is already running but not responding.").arg(QLatin1String(Platform::appName));
    const QString advice = QObject::tr("Wait until it responds, or quit it, then try again.");
    std::fprintf(stderr, "%s %s\n", qUtf8Printable(message), qUtf8Printable(advice));
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return; // no display to show a message on
    QMessageBox box(QMessageBox::Warning, QLatin1String(Platform::appName), message, QMessageBox::Ok);
    box.setInformativeText(advice);
    box.exec();
}

} // namespace

int main(int argc, char **argv)
{
    Platform::LaunchTrace::mark("main");
    // Only the application's own log lines on the console.
    Tessaryn::QuietStart::install();
    Tessaryn::registerSchemes(); // the web engine needs its schemes before the application exists
    Tessaryn::TessarynApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(Platform::appName));
    QApplication::setOrganizationName(QLatin1String(Platform::appName));
    QApplication::setApplicationVersion(QStringLiteral(TESSARYN_VERSION));
    QApplication::setDesktopFileName(QLatin1String(Platform::appIdentifier));
    Platform::LaunchTrace::mark("application");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A Markdown editor"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Markdown files to open."), QStringLiteral("[files…]"));
    parser.process(app);
    const QList<QUrl> files = Tessaryn::SingleInstance::localFiles(parser.positionalArguments(), QDir::currentPath());

    // One running instance per user: a later launch hands its files over and ends;
    // it never runs beside an instance that does not answer.
    Tessaryn::SingleInstance instance;
    switch (instance.start(files)) {
    case Tessaryn::SingleInstance::Start::handedOver:
        return 0;
    case Tessaryn::SingleInstance::Start::notResponding:
        reportInstanceNotResponding();
        return 1;
    case Tessaryn::SingleInstance::Start::runHere:
        break;
    }

    Tessaryn::LiveStartupEnvironment startup;
    // The interface language chosen in Settings, before any text or window is made.
    Tessaryn::InterfaceLanguage::applyAtStartup(app, startup.settings().store());
    Markloom::WebViewRendering::chooseForDisplay();
    // A broken installation stops here with a clear message, not with a blank editor.
    Markloom::EditorAssets::bundleFolder();
    // A launch that opens files starts the first editor's page before anything else,
    // and builds the services and the window while the page compiles and runs its
    // script; the first editor made takes it. The page's loading needs this thread
    // until its script is in.
    Markloom::MarkloomWebViewPrewarmer launchPage(&Tessaryn::EditorWebViewWarmerProviderPlugin::makeSpareWebView, {});
    if (!files.isEmpty()) {
        launchPage.ensureSpare();
        if (launchPage.spare())
            Markloom::EditorProfile::waitUntilScriptSent(launchPageLongestWaitMs);
        QTimer::singleShot(launchPageKeptMs, &launchPage, &Markloom::MarkloomWebViewPrewarmer::retire);
    }
    // Documents put their questions to the user in application-modal dialogs.
    Tessaryn::MessageBoxPrompter prompter;
    Tessaryn::DocumentPrompter::setApplicationPrompter(&prompter);

    // The process-wide services, in their fixed order.
    Tessaryn::TessarynApp shell(startup);
    Platform::LaunchTrace::mark("services");
    Tessaryn::AppDelegate &delegate = *shell.appDelegate();
    Tessaryn::ThemeManager *themes = shell.appState()->themeManager();

    Tessaryn::FocusedValuesRegistry focusedValues;
    // The open editor windows; a closed one stays in memory until the end, unasked.
    delegate.windowList = [&focusedValues] {
        QList<QWidget *> open;
        for (QWidget *window : focusedValues.windows()) {
            if (window->isVisible())
                open << window;
        }
        return open;
    };
    delegate.applicationDidFinishLaunching();
    // Another program ending the application (kill, a closed terminal, Ctrl+C) quits
    // as the Quit command does: documents saved, drafts asked about.
    Tessaryn::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &Tessaryn::TerminationSignals::received, &delegate, &Tessaryn::AppDelegate::requestQuit);
    const auto coordinator = Zorvel::OwnedRestorationCoordinator::shared();
    coordinator->setIsTerminating(&Tessaryn::AppDelegate::isTerminating);

    // A restart starts the new instance only once the quit went ahead, and after this
    // one stopped answering later launches.
    Tessaryn::AppRelauncher relauncher([&delegate] { delegate.requestQuit(); });
    QObject::connect(&delegate, &Tessaryn::AppDelegate::quitConfirmed, &instance, &Tessaryn::SingleInstance::stopListening);
    QObject::connect(&delegate, &Tessaryn::AppDelegate::quitConfirmed, &relauncher, &Tessaryn::AppRelauncher::quitConfirmed);
    QObject::connect(&delegate, &Tessaryn::AppDelegate::quitCancelled, &relauncher, &Tessaryn::AppRelauncher::quitCancelled);

    Platform::UnavailableUpdater updater;
    Tessaryn::VersionCommands::Services versionServices;
    versionServices.focusedDocument = [&focusedValues]() -> Tessaryn::DocumentManager * {
        return focusedValues.current().documentManager;
    };
    versionServices.settings = &shell.settings();
    versionServices.versionStore = &Tessaryn::VersionStore::shared();
    versionServices.themeManager = themes;
    versionServices.browse = [](Tessaryn::DocumentManager &document, std::optional<Tessaryn::VersionCommands::Theme> theme) {
        Tessaryn::VersionBrowser::shared().present(document, theme);
    };
    versionServices.confirmDelete = &Tessaryn::VersionCommands::askBeforeDeleting;
    Tessaryn::VersionCommands versionCommands(versionServices);
    QObject::connect(&focusedValues, &Tessaryn::FocusedValuesRegistry::currentChanged, &versionCommands,
                     &Tessaryn::VersionCommands::followFocusedDocument);

    Tessaryn::MainWindowEnvironment environment;
    Tessaryn::WindowCommands::Hooks &hooks = environment.commands;
    hooks.newWindow = [&environment] { environment.openWindow(); };
    hooks.quit = [&delegate] { delegate.requestQuit(); };
    hooks.showSettings = [themes, &shell, &relauncher] {
        Tessaryn::SettingsWindow::Services services;
        services.appSettings = &shell.settings();
        services.themeManager = themes;
        services.restartApp = [&relauncher] { relauncher.requestRestart(); };
        Tessaryn::SettingsWindow::show(services);
    };
    hooks.makeRevertToMenu = [&versionCommands](QWidget *parent) { return versionCommands.makeRevertToMenu(parent); };
    hooks.makeCheckForUpdatesAction = [&updater](QObject *parent) {
        return new Tessaryn::CheckForUpdatesAction(updater, parent);
    };

    environment.settings = &shell.settings();
    environment.themeManager = themes;
    environment.store = shell.store();
    environment.recentFiles = shell.recentFiles();
    environment.fileOpenRouter = &delegate.fileOpenRouter();
    environment.coordinator = coordinator;
    environment.focusedValues = &focusedValues;
    environment.launchPage = &launchPage;
    // Documents renew their files' bookmarks and tell the file index of files they find
    // deleted or moved, so that tabs, recent files and bookmarks follow.
    environment.stateDependencies.documents.services = &Tessaryn::IndexedDocumentServices::shared();
    // A closed window stays until the application ends: its documents save after the
    // close, from pages that must still exist then.
    std::vector<std::unique_ptr<Tessaryn::MainWindow>> windows;
    std::function<void()> openWindow = [&environment, &windows] {
        windows.push_back(std::make_unique<Tessaryn::MainWindow>(environment));
        Platform::LaunchTrace::mark("window.built");
        // On the screen once its first document is painted, never with an empty editor.
        Tessaryn::WindowReveal::show(windows.back().get());
        Platform::LaunchTrace::mark("window.shown");
    };
    environment.openWindow = [&openWindow] { openWindow(); };
    delegate.fileOpenRouter().openWindow = environment.openWindow;
    openWindow();
    // What start-up had to do to the user's damaged files is told over the first window.
    Tessaryn::UserNoticeAlerts::install(windows.front().get());
    // The view inspector's service, only when the user starts the app asking for it.
    Probewell::ViewTreeServer::startIfRequested();
#ifdef TESSARYN_AUTOMATION_HOOK
    Tessaryn::AutomationServer::startIfRequested(&app);
#endif

    // Files from a later launch; a launch without files brings the active window forward.
    QObject::connect(&instance, &Tessaryn::SingleInstance::filesReceived, &delegate, [&](const QList<QUrl> &received) {
        if (!received.isEmpty()) {
            delegate.open(received);
            return;
        }
        const QList<QWidget *> open = delegate.windowList();
        if (QWidget *window = focusedValues.activeEditorWindow() ? focusedValues.activeEditorWindow() : open.isEmpty() ? nullptr : open.last()) {
            window->raise();
            window->activateWindow();
        } else {
            environment.openWindow();
        }
    });
    delegate.open(files);
    Platform::LaunchTrace::mark("files.opened");
    return app.exec();
}
