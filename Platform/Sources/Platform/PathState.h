#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// What stands at a path now, looked at without following it: a regular file, a symbolic link
// (with its text as written, never resolved), something else (a folder, a pipe, a device, a
// socket), or nothing. Safe on any thread.
struct PathState {
    enum class Kind { nothing, file, link, other };
    Kind kind = Kind::nothing;
    // The link's text, as readlink gives it.
    QByteArray link;
    // What something other than a file or a link is (st_mode & S_IFMT).
    unsigned otherKind = 0;

    static PathState of(const QString &path);

    bool isLink() const { return kind == Kind::link; }
    // Where the link points, for the user: its text, made absolute against the link's folder.
    static QString linkTargetForUser(const QString &path, const QByteArray &link);

    friend bool operator==(const PathState &, const PathState &) = default;
};

} // namespace Platform
