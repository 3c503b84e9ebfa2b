/*
 * Writes the message to stderr first, then blocks in a modal warning until it is dismissed, except
 * on platforms that show nothing.
 */
#include "Shell/LaunchStop.h"

#include "Platform/AppIdentity.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace Tessaryn::LaunchStop {

void report(const QString &message, const QString &advice)
{
    std::fprintf(stderr, "%s %s\n", qUtf8Printable(message), qUtf8Printable(advice));
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return; // no display to show a message on
    // A message box is a widget, so the QApplication must exist by now.
    QMessageBox box(QMessageBox::Warning, QLatin1String(Platform::appName), message, QMessageBox::Ok);
    box.setInformativeText(advice);
    box.exec();
}

} // namespace Tessaryn::LaunchStop
