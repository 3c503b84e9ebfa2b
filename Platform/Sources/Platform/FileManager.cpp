/*
 * Asks the desktop's file manager over the session bus to show files, and falls back to opening a
 * folder when the bus is not connected or the call fails. The call is asynchronous, so its outcome
 * arrives later, at a watcher owned by the application object. A separate lookup picks the menu
 * text from the desktop's name.
 */
#include "Platform/FileManager.h"

#include "Platform/DefaultApplications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>

namespace Platform {

namespace {

void openContainingFolder(const QUrl &file)
{
    DefaultApplications::open(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

} // namespace

void FileManager::revealItems(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(files.first());
        return;
    }
    QStringList uris;
    for (const QUrl &file : files)
        uris.append(QString::fromUtf8(file.toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The bus may first have to start the file manager: never wait for it here.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The first URL is copied into the lambda because the caller's list may be gone when the reply
    // arrives. The watcher deletes itself once it has finished, on success and on error.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, first = files.first()] {
        if (watcher->isError())
            openContainingFolder(first);
        watcher->deleteLater();
    });
}

QString FileManager::revealTitle(const QString &currentDesktop)
{
    // The value can name several desktops: "ubuntu:GNOME" splits into "ubuntu" and "GNOME", and
    // the second gives "Show in Files".
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    const auto any = [&](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (desktops.contains(QLatin1String(name), Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    if (any({"GNOME", "Unity", "Budgie", "Pantheon"}))
        return QStringLiteral("Show in Files");
    if (any({"KDE"}))
        return QStringLiteral("Open Containing Folder");
    return QStringLiteral("Show in Folder");
}

} // namespace Platform
