#pragma once

#include <QString>
#include <QUrl>

namespace Tessaryn {

// The path arithmetic of the relative links the editor writes to local files.
class LinkPath {
public:
    LinkPath() = delete;

    // The path from the folder `from` to the file `to` as link text: "./" before
    // files in or below the folder, ".." steps otherwise. Textual only: no file
    // system access, no symbolic links resolved, no percent-encoding.
    static QString relative(const QUrl &from, const QUrl &to);
};

} // namespace Tessaryn
