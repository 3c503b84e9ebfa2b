#pragma once

#include "Branchwork/AnyHashable.h"
#include "Branchwork/ZKListItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace Branchwork {

// One section of a list as its caller declares it: an optional title, the
// items, and an optional value of the caller's own. A titled section shows a
// header row above its items; the items of an untitled one sit at the top level.
template <ZKListItem Item>
struct ZKSection {
    std::optional<QString> title;
    QList<Item> items;
    std::optional<AnyHashable> userInfo;

    ZKSection(std::optional<QString> title, QList<Item> items, std::optional<AnyHashable> userInfo = std::nullopt)
        : title(std::move(title))
        , items(std::move(items))
        , userInfo(std::move(userInfo))
    {
    }

    // The section's identity: its userInfo, else its title, else none.
    std::optional<AnyHashable> id() const
    {
        if (userInfo)
            return userInfo;
        if (title)
            return AnyHashable(*title);
        return std::nullopt;
    }

    static QList<ZKSection> single(QList<Item> items) { return {ZKSection(std::nullopt, std::move(items))}; }

    friend bool operator==(const ZKSection &a, const ZKSection &b)
    {
        return a.title == b.title && a.items == b.items && a.userInfo == b.userInfo;
    }
};

} // namespace Branchwork
