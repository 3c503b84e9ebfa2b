#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Platform {

// The one table from the symbol names commands and views carry (the names of the
// Mac symbol catalogue) to freedesktop icon-theme names, with a bundled drawing of
// each for desktops whose theme lacks one.
class SymbolIcons {
public:
    // The theme icon name for a symbol; empty for a symbol the table does not know.
    static QString themeName(const QString &symbolName);
    // The symbol's bundled drawing, else its icon from the icon theme (Adwaita standing
    // in where the desktop's theme lacks it); null when neither has one.
    static QIcon icon(const QString &symbolName);
    // The symbol drawn in one colour (a symbol tinted like text), `size` logical
    // pixels square at the given pixel ratio; null for a symbol the table does not know.
    static QPixmap pixmap(const QString &symbolName, int size, const QColor &colour, qreal devicePixelRatio = 1);
    // An icon-theme icon by its freedesktop name (a file type's, say), else the
    // bundled drawing of that name, else a null icon.
    static QIcon themeIcon(const QString &themeName);
};

} // namespace Platform
