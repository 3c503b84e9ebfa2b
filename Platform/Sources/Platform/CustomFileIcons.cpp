/*
 * Neither operation touches the item; both answer false, in line with isSupported() in the header.
 */
#include "Platform/CustomFileIcons.h"

namespace Platform {

bool CustomFileIcons::apply(const QImage &image, const QString &path)
{
    Q_UNUSED(image);
    Q_UNUSED(path);
    return false;
}

bool CustomFileIcons::clear(const QString &path)
{
    Q_UNUSED(path);
    return false;
}

} // namespace Platform
