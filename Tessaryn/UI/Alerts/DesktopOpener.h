#pragma once

#include <QUrl>

class QWidget;

namespace Tessaryn {

// Hands a file or an address to the desktop's default application. When nothing
// opens it, an alert over the window names what could not be opened, so the user
// is never left with nothing happening. Returns at once: the desktop answers later.
class DesktopOpener {
public:
    DesktopOpener() = delete;

    static void open(const QUrl &url, QWidget *window);
};

} // namespace Tessaryn
