/*
 * Gives WatchLimitAlert a callback that turns its title and message into a warning box.
 */
#include "ZorvelWorkspaceViews/WatchLimitMessageBox.h"

#include "ZorvelWorkspace/WatchLimitAlert.h"

#include <QApplication>
#include <QMessageBox>

namespace Zorvel::WatchLimitMessageBox {

void install()
{
    WatchLimitAlert::install([](const QString &title, const QString &message) {
        // The cast fails without a widgets application, where no QMessageBox can be built.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, QApplication::activeWindow());
        // show() returns at once, so the box frees itself on closing.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}

} // namespace Zorvel::WatchLimitMessageBox
