#pragma once

#include <QUrl>
#include <optional>

namespace Panorel {

// Two addresses show the same document when both are present and equal once their
// fragments are removed.
inline bool isSameDocument(const std::optional<QUrl> &a, const std::optional<QUrl> &b)
{
    if (!a || !b)
        return false;
    return a->adjusted(QUrl::RemoveFragment) == b->adjusted(QUrl::RemoveFragment);
}

} // namespace Panorel
