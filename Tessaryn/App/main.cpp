#include "App/EditorWindow.h"
#include "Core/Editor/EditorSchemes.h"

#include "Markloom/EditorAssets.h"
#include "Markloom/WebViewRendering.h"
#include "Platform/AppIdentity.h"
#include "UI/Editor/Document/MessageBoxPrompter.h"

#include <QApplication>
#include <QCommandLineParser>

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
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A Markdown file to open."), QStringLiteral("[file]"));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    Tessaryn::EditorWindow window(files.isEmpty() ? QString() : files.first());
    window.show();
    return app.exec();
}
