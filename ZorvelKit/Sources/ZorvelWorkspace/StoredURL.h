#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace Zorvel::StoredURL {

// The absolute-string form under which a URL is written to a table: a file URL
// through PathUtils::storedAddress (folders keep their trailing "/"), any other
// URL fully encoded.
QString absoluteString(const QUrl &url);

// The URL of a stored text; none when the text does not parse as a URL.
std::optional<QUrl> parse(const QString &text);

} // namespace Zorvel::StoredURL
