#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace Tessaryn {

// Hands a file or an address to the desktop's default application. When no
// program takes it, an alert over the window names what could not be opened, so
// the user is never left with nothing happening.
class DesktopOpener {
    Q_DECLARE_TR_FUNCTIONS(DesktopOpener)

public:
    // The desktop's opener: QDesktopServices::openUrl unless replaced (tests); {}
    // restores it. Answers whether a program took the file or address.
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpener(Opener opener);

    // Opens the file or address; false, after the alert, when nothing took it.
    static bool open(const QUrl &url, QWidget *window);

    // How the alert names it: a file by its name, an address without its query.
    static QString nameOf(const QUrl &url);
};

} // namespace Tessaryn
