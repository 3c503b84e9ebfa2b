#pragma once

#include "Panorel/Public/Types/CodingError.h"
#include "Panorel/Public/Types/Tab.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace Panorel {

// The engine's internal record of one tab; mirrors the public Tab field for field.
// Two records are equal, and hash, by id alone.
struct TabItem
{
    QUuid id;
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

    static TabItem fromTab(const Tab &tab);
    Tab toTab() const;
    TabID tabId() const { return TabID(id); }

    // JSON with the keys in field order; the four optional keys only when present.
    QByteArray toJson() const;
    // Any key order; "id" and "title" required, the rest default as when missing.
    static CodingResult<TabItem> fromJson(const QJsonObject &object);

    friend bool operator==(const TabItem &a, const TabItem &b) { return a.id == b.id; }
    friend bool operator!=(const TabItem &a, const TabItem &b) { return !(a == b); }
};

inline size_t qHash(const TabItem &tab, size_t seed = 0) noexcept
{
    return qHash(tab.id, seed);
}

} // namespace Panorel
