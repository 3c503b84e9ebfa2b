#include "UI/Alerts/DesktopOpener.h"

#include "Platform/DefaultApplications.h"

#include <QMessageBox>
#include <QPointer>

namespace Tessaryn {

void DesktopOpener::open(const QUrl &url, QWidget *window)
{
    using Platform::DefaultApplications;
    // Without a window the alert stands alone; a window that is gone by then gets none.
    DefaultApplications::open(url, window, [url, over = QPointer<QWidget>(window)] {
        const QString title = DefaultApplications::notOpenedTitle(url);
        auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, over);
        alert->setInformativeText(DefaultApplications::notOpenedMessage(url));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
}

} // namespace Tessaryn
