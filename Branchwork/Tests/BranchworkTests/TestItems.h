#pragma once

#include "Branchwork/ZKListItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A file-like item whose identifier is its path ("a/b/c"), so descendants of
// a moved folder get new identifiers too.
struct PathItem {
    QString path;
    // A container lists its children, also when it has none.
    bool isFolder = false;
    QList<PathItem> children;
    QString label;

    QString id() const { return path; }
    std::optional<QList<PathItem>> listChildren() const
    {
        return isFolder ? std::optional<QList<PathItem>>(children) : std::nullopt;
    }
    static std::optional<QString> remapDescendant(const std::optional<QString> &id, const QHash<QString, QString> &moves)
    {
        if (!id)
            return std::nullopt;
        for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
            if (id->startsWith(it.key() + QLatin1Char('/')))
                return it.value() + id->mid(it.key().size());
        }
        return std::nullopt;
    }
    friend bool operator==(const PathItem &, const PathItem &) = default;
};

inline PathItem leaf(const QString &path)
{
    return {path, false, {}, {}};
}

inline PathItem folder(const QString &path, QList<PathItem> children = {})
{
    return {path, true, std::move(children), {}};
}

// An item that keeps every identifier on a move (no descendant rule).
struct PlainItem {
    int number = 0;
    int id() const { return number; }
    friend bool operator==(const PlainItem &, const PlainItem &) = default;
};
