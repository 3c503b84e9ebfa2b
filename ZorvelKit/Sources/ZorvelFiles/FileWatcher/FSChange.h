#pragma once

#include <QSet>
#include <QString>

namespace Zorvel {

// One classified batch of changes under a watched root. Paths are absolute,
// as the event stream reports them, without a trailing "/".
struct FSChange {
    QSet<QString> touched; // content or metadata changed, not created/removed/moved
    QSet<QString> dirs;    // folders whose list of entries changed
    QSet<QString> rescan;  // subtrees the stream lost track of
    QSet<QString> renamed; // reported with the rename flag (old and new paths)
    QSet<QString> deleted; // removed, and not also reported as renamed

    FSChange() = default;
    FSChange(QSet<QString> touched, QSet<QString> dirs, QSet<QString> rescan,
             QSet<QString> renamed, QSet<QString> deleted)
        : touched(std::move(touched)), dirs(std::move(dirs)), rescan(std::move(rescan)),
          renamed(std::move(renamed)), deleted(std::move(deleted))
    {
    }

    // renamed and deleted are not consulted: each of their paths has its parent in dirs.
    bool isEmpty() const { return touched.isEmpty() && dirs.isEmpty() && rescan.isEmpty(); }

    friend bool operator==(const FSChange &, const FSChange &) = default;
};

} // namespace Zorvel
