#pragma once

#include <QString>
#include <QUrl>

namespace Panorel::FileURLText {

// The one place where the engine turns paths into file URLs and URLs into text,
// so that scope matching compares texts made the same way on both sides.

// A file URL for an absolute path; a directory URL ends in "/".
QUrl fileURL(const QString &path, bool isDirectory);
// The URL's full, percent-encoded text.
QString absoluteString(const QUrl &url);
// The decoded path without a trailing separator (the root stays "/").
QString decodedPath(const QUrl &url);
// Whether the URL names a directory (its path ends in "/").
bool hasDirectoryPath(const QUrl &url);

} // namespace Panorel::FileURLText
