#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace Platform {

// The desktop's file manager, as far as the application uses it.
class FileManager {
public:
    // Shows the items selected in their folders through the freedesktop call
    // org.freedesktop.FileManager1.ShowItems on the session bus; when no file
    // manager answers, opens the folder holding the first item instead, and when
    // nothing opens that either, the user is told (DefaultApplications). Returns
    // at once; no program is ever started through a shell.
    static void revealItems(const QList<QUrl> &files);

    // The text of the menu command that reveals an item, as the desktop's own
    // applications name it.
    static QString revealTitle(const QString &currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
};

} // namespace Platform
