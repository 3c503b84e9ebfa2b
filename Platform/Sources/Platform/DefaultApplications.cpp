#include "Platform/DefaultApplications.h"

#include "Platform/ProgramLauncher.h"
#include "Platform/UserNotices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace Platform {

void DefaultApplications::open(const QUrl &url, QObject *context, NotOpened notOpened)
{
    const bool guarded = context != nullptr;
    const QPointer<QObject> guard(context);
    const auto tell = [url, guarded, guard, notOpened = std::move(notOpened)] {
        if (guarded && !guard)
            return;
        if (notOpened)
            notOpened();
        else
            UserNotices::post(notOpenedTitle(url), notOpenedMessage(url));
    };

    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Nothing else is tried in its place: another way of starting a program would
        // hand it the application's open descriptors.
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
        return;
    }

    // The process belongs to the application: at quit the opener itself is ended, a
    // program it started is not.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The opener and the program it starts get nothing of the application's.
    ProgramLauncher::prepare(*process);
    QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            tell();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash also ends in finished()
        tell();
        process->deleteLater();
    });
    process->start();
}

QString DefaultApplications::notOpenedTitle(const QUrl &url)
{
    return QCoreApplication::translate("Platform", "Couldn’t open “%1”").arg(displayName(url));
}

QString DefaultApplications::notOpenedMessage(const QUrl &url)
{
    return QCoreApplication::translate("Platform", "No application on this computer could open “%1”.").arg(displayName(url));
}

QString DefaultApplications::displayName(const QUrl &url)
{
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        const QString name = QFileInfo(path).fileName();
        return name.isEmpty() ? path : name; // the root folder, or a folder's path ending in "/"
    }
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace Platform
