#pragma once

#include <QImage>
#include <QString>

namespace Platform {

// A custom icon that the desktop's file manager shows for one item in place of
// its type icon. Linux file managers keep no such per-item icon that another
// program may set, so this layer takes the image and does nothing with it;
// callers render their image only while `isSupported()` says it is taken.
class CustomFileIcons {
public:
    static bool isSupported() { return false; }
    // Makes the image the item's icon; answers whether it did.
    static bool apply(const QImage &image, const QString &path);
    // Gives the item back its usual icon; answers whether it did.
    static bool clear(const QString &path);
};

} // namespace Platform
