#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace Platform {

// The desktop's icons for kinds of files: by the type a name's extension gives,
// or by what a file on disk turns out to be. Icons come from the icon theme by
// their freedesktop MIME icon names, with bundled drawings where the theme has
// none.
class FileTypeIcons {
public:
    // The folder icon.
    static QIcon folderIcon();
    // The icon of the type the name's extension gives; the generic data icon
    // when the extension names no type. GUI thread.
    static QIcon iconForFileName(const QString &name);
    // The icon names, most specific first, of what the item at the path is,
    // judged by its name and, where that leaves doubt, its contents. Touches
    // the disk; safe on any thread.
    static QStringList iconNamesForFile(const QString &path);
    // The first of the names the theme or the bundled drawings know, else the
    // generic data icon. GUI thread.
    static QIcon iconFromNames(const QStringList &names);
};

} // namespace Platform
