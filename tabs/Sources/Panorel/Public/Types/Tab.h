#pragma once

#include "Panorel/Public/Types/TabID.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace Panorel {

// The read-only snapshot of a tab, copied field by field from the engine's record
// at the moment it is handed out; it never changes afterwards.
struct Tab
{
    TabID id;
    QString title;
    bool hasCustomTitle = false;
    std::optional<QString> icon;
    std::optional<QByteArray> iconImageData;
    std::optional<QString> kind;
    std::optional<QUrl> url;
    bool isDirty = false;
    bool showsNotificationBadge = false;
    bool isLoading = false;
    bool isPinned = false;

    // Every field takes part, in declaration order; an absent optional equals only an absent one.
    friend bool operator==(const Tab &a, const Tab &b)
    {
        return a.id == b.id && a.title == b.title && a.hasCustomTitle == b.hasCustomTitle && a.icon == b.icon
            && a.iconImageData == b.iconImageData && a.kind == b.kind && a.url == b.url && a.isDirty == b.isDirty
            && a.showsNotificationBadge == b.showsNotificationBadge && a.isLoading == b.isLoading
            && a.isPinned == b.isPinned;
    }
    friend bool operator!=(const Tab &a, const Tab &b) { return !(a == b); }
};

size_t qHash(const Tab &tab, size_t seed = 0) noexcept;

} // namespace Panorel
