#include "App/Window/UserNoticeAlerts.h"

#include "App/Window/WindowReveal.h"

#include "Platform/UserNotices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace Tessaryn::UserNoticeAlerts {

void install(QWidget *window)
{
    const QPointer<QWidget> over(window);
    const auto present = [over](const Platform::UserNotices::Notice &notice) {
        QWidget *parent = over && over->isVisible() ? over.data() : QApplication::activeWindow();
        auto *box = new QMessageBox(QMessageBox::Warning, notice.title, notice.message, QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // It takes the keyboard, guarded as every question over the window: what is typed at
        // it goes on to the note, and only a key pressed at it on purpose answers it.
        box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        box->show();
    };
    // A window kept off the screen until its documents are painted shows the alerts
    // once it is on the screen; its reveal goes away then.
    if (auto *reveal = window->findChild<WindowReveal *>(QString(), Qt::FindDirectChildrenOnly)) {
        QObject::connect(reveal, &QObject::destroyed, window, [present] { Platform::UserNotices::setPresenter(present); });
        return;
    }
    Platform::UserNotices::setPresenter(present);
}

} // namespace Tessaryn::UserNoticeAlerts
