#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <system_error>

// A file's or folder's custom icon, kept with the item in an extended
// attribute: the icon string's UTF-8 bytes, nothing around them. Every call
// works on the path it is given (symbolic links followed) and keeps no state,
// so it may run on any thread; none logs.
namespace Zorvel::FileIcon {

// "user." + the application identifier + ".icon#S", the same for every item.
QByteArray attributeName();

// The stored icon; nothing when the item has none, the value is empty or is
// not UTF-8, or the attribute cannot be read.
std::optional<QString> read(const QString &path);

// Stores the icon (the empty text stores an empty value). The error is the C
// library's: ENOTSUP on file systems without user attributes, EACCES or EPERM
// on items the user may not change, and so on.
std::error_code set(const QString &icon, const QString &path);

// Removes the icon. An item that has none is no failure.
std::error_code remove(const QString &path);

// The icon drawn into the square image a file manager would show for the item:
// an emoji as text three quarters of the side high, a symbol at six tenths of
// it, centred; a symbol the symbol table does not know leaves it transparent.
// GUI thread.
QImage fileManagerImage(const QString &icon, int side = 256);

// Makes the drawn icon the item's icon in the desktop's file manager, and
// gives the item its usual icon back. Linux file managers take no such icon,
// so nothing is drawn or changed there. GUI thread.
void applyFileManagerIcon(const QString &icon, const QString &path);
void clearFileManagerIcon(const QString &path);

} // namespace Zorvel::FileIcon
