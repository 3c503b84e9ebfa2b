#pragma once

#include <QHash>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace Panorel {

// Which tab's content was last announced as mounted, and at which address.
struct MountedPairs
{
    struct Address
    {
        std::optional<QUrl> url;
    };
    QHash<QUuid, Address> byTab;

    // A record exists for the tab and its address equals url (two absent URLs are equal).
    bool isMounted(const QUuid &tab, const std::optional<QUrl> &url) const;
    // True when a mount must be announced: the tab is recorded at another address, or it has
    // no record and is selected (background tabs mount when first selected).
    bool recordMount(const QUuid &tab, const std::optional<QUrl> &url, bool isSelected);
    // The record follows the tab's address; nothing without a record.
    void syncAddress(const QUuid &tab, const std::optional<QUrl> &url);
};

} // namespace Panorel
