#pragma once

#include <QString>

namespace Platform::LocalSocketPath {

// Makes `path` free for a new local (Unix domain) socket. A socket left there by an
// earlier run is removed; anything else (a file, a folder, a link) is never touched,
// and the path is refused with the reason in `refusal`. Answers whether a server may
// now listen at the path.
bool clearForListening(const QString &path, QString *refusal = nullptr);

} // namespace Platform::LocalSocketPath
