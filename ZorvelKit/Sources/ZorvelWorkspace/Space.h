#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace Zorvel {

// One root folder of a workspace, in root normal form (the canonical folder path
// as a directory file URL), with its bookmark id when there is one.
struct RootRef {
    QUrl url;
    std::optional<std::int64_t> bookmarkID;
    friend bool operator==(const RootRef &, const RootRef &) = default;
};

// A workspace: a named set of root folders with an icon.
struct Space {
    QUuid id;
    QString name;
    QString icon;
    QList<RootRef> roots;

    static QString defaultIcon() { return QStringLiteral("circlebadge.fill"); }
    friend bool operator==(const Space &, const Space &) = default;
};

// What the workspace store broadcasts after its tables are written. Renames, icon
// changes, loading and following moved roots send none.
struct SpaceChange {
    enum class Kind { added, removed, rootsChanged, reordered };

    Kind kind = Kind::added;
    Space space;           // added
    int index = -1;        // added: its index in spaces
    QUuid id;              // removed, rootsChanged
    QList<RootRef> roots;  // rootsChanged: the complete new roots
    QList<QUuid> ids;      // reordered: exactly as passed

    static SpaceChange added(Space space, int index) { return {Kind::added, std::move(space), index, {}, {}, {}}; }
    static SpaceChange removed(const QUuid &id) { return {Kind::removed, {}, -1, id, {}, {}}; }
    static SpaceChange rootsChanged(const QUuid &id, QList<RootRef> roots)
    {
        return {Kind::rootsChanged, {}, -1, id, std::move(roots), {}};
    }
    static SpaceChange reordered(QList<QUuid> ids) { return {Kind::reordered, {}, -1, {}, {}, std::move(ids)}; }
};

} // namespace Zorvel
