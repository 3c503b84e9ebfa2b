#pragma once

#include <QString>
#include <QUrl>

// File URLs and the paths they name, for every layer that names files. A file URL
// marks a directory by a trailing "/" in its path. Zorvel::PathUtils offers them
// with the rest of the system's path rules.
namespace Platform::FileURLs {

// The file URL of an absolute path, with the folder mark when `isDirectory`.
QUrl fileURL(const QString &path, bool isDirectory);
// Whether the URL carries the folder mark.
bool isDirectoryURL(const QUrl &url);
// The path of a file URL without the folder mark ("/" stays "/").
QString pathOf(const QUrl &url);

} // namespace Platform::FileURLs
