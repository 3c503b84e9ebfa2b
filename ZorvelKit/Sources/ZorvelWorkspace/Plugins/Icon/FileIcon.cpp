/*
 * Keeps an icon string in an extended attribute of a file or folder, and separately draws that
 * string as an image for the file manager. read(), set() and remove() share attributeName(), so
 * they address the same attribute. Storing and drawing are independent: set() does not touch the
 * file manager's icon, and applyFileManagerIcon() does not store the string, so a caller that
 * wants both must call both.
 */
#include "ZorvelWorkspace/Plugins/Icon/FileIcon.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include "Platform/AppIdentity.h"
#include "Platform/CustomFileIcons.h"
#include "Platform/SymbolIcons.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>

#include <cerrno>
#include <sys/xattr.h>

namespace Zorvel::FileIcon {

QByteArray attributeName()
{
    return QByteArrayLiteral("user.") + Platform::appIdentifier + QByteArrayLiteral(".icon#S");
}

std::optional<QString> read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = attributeName();
    const QByteArray file = QFile::encodeName(path);
    // With a null buffer and size 0 the call only reports the value's size: 0 for an empty value,
    // -1 on error.
    const ssize_t size = ::getxattr(file.constData(), name.constData(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QByteArray value(size, '\0');
    const ssize_t got = ::getxattr(file.constData(), name.constData(), value.data(), size_t(value.size()));
    // A value that grew between the two calls fails with ERANGE; one that shrank reads shorter.
    if (got <= 0)
        return std::nullopt;
    // Without this, a value that shrank from 8 bytes to 4 would keep four NUL bytes at its end,
    // and they would decode as part of the text.
    value.truncate(got);
    // Stateless: a sequence cut off at the end is an error, not state kept for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so the explicit type matters:
    // hasError() below is meaningful only after that conversion.
    const QString text = decoder.decode(value);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::error_code set(const QString &icon, const QString &path)
{
    // An empty path does nothing and counts as success, here and in remove().
    if (path.isEmpty())
        return {};
    const QByteArray value = icon.toUtf8();
    // Flags of 0 create the attribute or replace an existing one.
    if (::setxattr(QFile::encodeName(path).constData(), attributeName().constData(), value.constData(),
                   size_t(value.size()), 0)
        != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code remove(const QString &path)
{
    if (path.isEmpty())
        return {};
    // ENODATA means the attribute was not there, which is already the wanted state.
    if (::removexattr(QFile::encodeName(path).constData(), attributeName().constData()) != 0 && errno != ENODATA)
        return {errno, std::generic_category()};
    return {};
}

QImage fileManagerImage(const QString &icon, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const DisplayIcon display = DisplayIcon::from(icon);
    if (display.kind() == DisplayIcon::Kind::emoji) {
        QFont font;
        // A side of 256 gives a font of 192 pixels.
        font.setPixelSize(qRound(side * 0.75));
        painter.setFont(font);
        const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, icon);
        const QPointF origin((side - size.width()) * 0.5, (side - size.height()) * 0.5);
        painter.drawText(QRectF(origin, size), Qt::AlignCenter, icon);
    } else {
        // A side of 256 gives 153.6, rounded to 154.
        const int extent = qRound(side * 0.6);
        const QPixmap symbol = Platform::SymbolIcons::icon(icon).pixmap(extent, extent);
        if (!symbol.isNull()) {
            // The pixmap may be smaller than requested or carry a device pixel ratio above 1, so
            // it is centred by its real size in the painter's units, not by extent.
            const QSizeF size = symbol.deviceIndependentSize();
            painter.drawPixmap(QPointF((side - size.width()) * 0.5, (side - size.height()) * 0.5), symbol);
        }
    }
    return image;
}

void applyFileManagerIcon(const QString &icon, const QString &path)
{
    // Checked before drawing, so an unsupported desktop costs no rendering.
    if (!Platform::CustomFileIcons::isSupported())
        return;
    Platform::CustomFileIcons::apply(fileManagerImage(icon), path);
}

void clearFileManagerIcon(const QString &path)
{
    if (Platform::CustomFileIcons::isSupported())
        Platform::CustomFileIcons::clear(path);
}

} // namespace Zorvel::FileIcon
