#include "ZorvelWorkspace/WatchLimitAlert.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include "Platform/WatchLimit.h"

#include <QApplication>
#include <QMessageBox>

namespace Zorvel::WatchLimitAlert {

namespace {

void show(const QString &folder)
{
    // Widgets only: a headless process has no one to tell beyond the log.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, WorkspaceTexts::text("Changes Inside a Folder Go Unseen"),
                                message(folder), QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

QString message(const QString &folder)
{
    return WorkspaceTexts::text("The system's limit of watched folders is reached, so changes inside “%1” are not "
                                "shown. Raise the setting %2 (for example with sysctl) and reopen the folder.")
        .arg(folder, Platform::WatchLimit::settingName());
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Platform::WatchLimit &limit = Platform::WatchLimit::instance();
    if (const std::optional<QString> &folder = limit.firstRefusedFolder()) {
        show(*folder);
        return;
    }
    QObject::connect(&limit, &Platform::WatchLimit::tableFull, &limit, &show);
}

} // namespace Zorvel::WatchLimitAlert
