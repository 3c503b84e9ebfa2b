#include "UI/Alerts/DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>

namespace Tessaryn {

namespace {

DesktopOpener::Opener &replacedOpener()
{
    static DesktopOpener::Opener opener;
    return opener;
}

} // namespace

void DesktopOpener::setOpener(Opener opener)
{
    replacedOpener() = std::move(opener);
}

bool DesktopOpener::open(const QUrl &url, QWidget *window)
{
    const Opener &opener = replacedOpener();
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return true;
    auto *alert = new QMessageBox(QMessageBox::Warning, tr("Couldn’t open “%1”").arg(nameOf(url)),
                                  tr("Couldn’t open “%1”").arg(nameOf(url)), QMessageBox::Ok, window);
    alert->setInformativeText(tr("No application on this computer is set up to open it."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return false;
}

QString DesktopOpener::nameOf(const QUrl &url)
{
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).fileName();
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace Tessaryn
