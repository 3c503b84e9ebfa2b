#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// File URLs and the paths they name, for every layer that names files. A file URL
// marks a directory by a trailing "/" in its path. Zorvel::PathUtils offers them
// with the rest of the system's path rules.
namespace Platform::FileURLs {

// The file URL of an absolute path, with the folder mark when `isDirectory`.
QUrl fileURL(const QString &path, bool isDirectory);
// The file URL of an absolute path, with the folder mark when the disk holds a folder
// there: for paths handed in from outside (the command line, a drop), which name a
// folder without the mark.
QUrl fileURLOnDisk(const QString &path);
// Whether the URL carries the folder mark.
bool isDirectoryURL(const QUrl &url);
// The path of a file URL without the folder mark ("/" stays "/").
QString pathOf(const QUrl &url);
// The path a file URL names on this machine: its path when it has no host or the host
// "localhost"; none for a file URL naming another host, and for any other scheme.
std::optional<QString> localPath(const QUrl &url);

} // namespace Platform::FileURLs
