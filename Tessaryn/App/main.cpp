#include "App/AppController.h"
#include "Shell/LaunchCommandLine.h"
#include "Shell/OpenFileLimitCheck.h"
#include "Shell/QuietStart.h"
#include "Shell/SingleInstance.h"
#include "Shell/TessarynApplication.h"
#include "Core/Editor/EditorSchemes.h"

#include "Platform/AppIdentity.h"
#include "Platform/LaunchTrace.h"
#include "Platform/OpenFileLimit.h"

#include <QDir>

int main(int argc, char **argv)
{
    // Before anything opens a file: a session may start programs with few open files
    // allowed, while the system lets them raise that limit themselves.
    const quint64 openFiles = Platform::OpenFileLimit::raise();
    Platform::LaunchTrace::mark("main");
    QApplication::setApplicationName(QLatin1String(Platform::appName));
    QApplication::setOrganizationName(QLatin1String(Platform::appName));
    QApplication::setApplicationVersion(QStringLiteral(TESSARYN_VERSION));
    QApplication::setDesktopFileName(QLatin1String(Platform::appIdentifier));
    // --help and --version answer before anything needs a display.
    Tessaryn::LaunchCommandLine commandLine;
    commandLine.answerInformationRequest(argc, argv);
    // Only the application's own log lines on the console.
    Tessaryn::QuietStart::install();
    Tessaryn::registerSchemes(); // the web engine needs its schemes before the application exists
    Tessaryn::TessarynApplication app(argc, argv);
    Platform::LaunchTrace::mark("application");

    const QList<QUrl> files = Tessaryn::SingleInstance::localFiles(commandLine.files(app), QDir::currentPath());

    // One running instance per user: a later launch hands its files over and ends;
    // it never runs beside an instance that does not answer.
    Tessaryn::SingleInstance instance;
    switch (instance.start(files)) {
    case Tessaryn::SingleInstance::Start::handedOver:
        return 0;
    case Tessaryn::SingleInstance::Start::notResponding:
        Tessaryn::SingleInstance::reportNotResponding();
        return 1;
    case Tessaryn::SingleInstance::Start::pathTaken:
        instance.reportPathTaken();
        return 1;
    case Tessaryn::SingleInstance::Start::cannotListen:
        instance.reportCannotListen();
        return 1;
    case Tessaryn::SingleInstance::Start::runHere:
        break;
    }
    // Handing files over takes few; running the application, many.
    if (!Tessaryn::OpenFileLimitCheck::suffices(openFiles))
        return 1;
    Tessaryn::AppController controller(app, instance, files);
    return app.exec();
}
