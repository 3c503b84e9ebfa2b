#include "ZorvelFiles/FileIndex/FileEvents.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {
namespace {

// The part of `path` after `folder` when `path` lies below it: "/" and the rest.
// Event paths carry no trailing "/"; the file-system root, the one folder written
// with one, is never moved or deleted, so an event naming it concerns only itself.
std::optional<QString> tailBelow(const QString &path, const QString &folder)
{
    if (folder.endsWith(u'/') || !PathUtils::isBelow(path, folder))
        return std::nullopt;
    return path.mid(folder.size());
}

// Equal or below, first on the texts as given (the usual case), then on their
// composed forms, so decomposed and precomposed spellings of a name agree.
// "/" never composes with a neighbour, so a tail found on the texts as given is
// also the tail of the composed forms.
struct Relation {
    bool equal = false;
    std::optional<QString> tail;
};

Relation relate(const QString &path, const QString &anchor, bool withDescendants)
{
    if (path == anchor)
        return {true, {}};
    if (withDescendants) {
        if (auto tail = tailBelow(path, anchor))
            return {false, tail};
    }
    const QString composedPath = path.normalized(QString::NormalizationForm_C);
    const QString composedAnchor = anchor.normalized(QString::NormalizationForm_C);
    if (composedPath == composedAnchor)
        return {true, {}};
    if (withDescendants)
        return {false, tailBelow(composedPath, composedAnchor)};
    return {};
}

} // namespace

std::optional<QString> FileMoveEvent::rewrite(const QString &path) const
{
    const Relation relation = relate(path, oldPath, isDir());
    if (relation.equal)
        return newPath;
    if (relation.tail)
        return newPath + *relation.tail;
    return std::nullopt;
}

bool FileDeleteEvent::covers(const QString &candidate) const
{
    const Relation relation = relate(candidate, path, isDir());
    return relation.equal || relation.tail.has_value();
}

} // namespace Zorvel
