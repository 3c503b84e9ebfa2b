#pragma once

#include <QString>
#include <QUrl>

namespace Tessaryn {

// The addresses by which the editor page refers to local media:
// "tessaryn-media://" followed by the file's percent-encoded absolute path, with
// an empty host ("tessaryn-media:///Users/a/My%20Notes/pic.png").
namespace MediaURL {

inline constexpr char scheme[] = "tessaryn-media";

// The file path a media URL names (its path, percent escapes decoded); host, query
// and fragment are ignored. Empty for a URL of another scheme.
QString filePath(const QUrl &url);

// The address of the file at `absolutePath` under `urlScheme` (empty host, the
// path percent-encoded where a URL path needs it); invalid when none can be formed.
QUrl forFile(const QString &absolutePath, const QString &urlScheme = QLatin1String(scheme));

} // namespace MediaURL
} // namespace Tessaryn
