#include "App/Window/MainWindow.h"
#include "Core/Editor/EditorSchemes.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/FileOpenRouter.h"

#include "Markloom/EditorAssets.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Markloom/WebViewRendering.h"
#include "Platform/AppIdentity.h"
#include "Platform/StandardFolders.h"
#include "Platform/SystemAppearance.h"
#include "UI/Editor/Document/MessageBoxPrompter.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    Tessaryn::registerSchemes(); // the web engine needs its schemes before the application exists
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(Platform::appName));
    QApplication::setOrganizationName(QLatin1String(Platform::appName));
    QApplication::setDesktopFileName(QLatin1String(Platform::appIdentifier));
    Markloom::WebViewRendering::chooseForDisplay();
    // A broken installation stops here with a clear message, not with a blank editor.
    Markloom::EditorAssets::bundleFolder();
    // Documents put their questions to the user in application-modal dialogs.
    Tessaryn::MessageBoxPrompter prompter;
    Tessaryn::DocumentPrompter::setApplicationPrompter(&prompter);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A Markdown editor"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Markdown files to open."), QStringLiteral("[files…]"));
    parser.process(app);

    const QString dataFolder = Platform::StandardFolders::dataHome() + QLatin1Char('/') + QLatin1String(Platform::appIdentifier);
    QDir().mkpath(dataFolder);
    const auto database = Zorvel::ZorvelDatabase::open(dataFolder + QStringLiteral("/app.sqlite"),
                                                       [](Zorvel::DatabaseMigrator &migrator) {
                                                           Zorvel::LayoutSchema::registerMigrations(migrator);
                                                       });
    Zorvel::WorkspaceStore store(database, nullptr, {});
    Zorvel::RecentFilesManager recentFiles(&Zorvel::FileIndex::shared(), store, database, nullptr);
    Platform::SystemAppearance appearance;
    Tessaryn::ThemeManager themes(Tessaryn::ThemeManager::defaultThemesDirectory(), &appearance,
                                  Markloom::SettingsStore::shared());
    Tessaryn::FileOpenRouter router;

    Tessaryn::MainWindowEnvironment environment;
    environment.themeManager = &themes;
    environment.store = &store;
    environment.recentFiles = &recentFiles;
    environment.fileOpenRouter = &router;
    environment.coordinator = Zorvel::OwnedRestorationCoordinator::shared();
    // A closed window stays until the application ends: its documents save after the
    // close, from pages that must still exist then.
    std::vector<std::unique_ptr<Tessaryn::MainWindow>> windows;
    std::function<void()> openWindow = [&environment, &windows] {
        windows.push_back(std::make_unique<Tessaryn::MainWindow>(environment));
        windows.back()->show();
    };
    environment.openWindow = [&openWindow] { openWindow(); };
    openWindow();

    QList<QUrl> files;
    for (const QString &file : parser.positionalArguments())
        files << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    router.open(files);
    return app.exec();
}
