/*
 * Converts one tab between three forms: the public Tab, the internal TabItem and JSON. The two
 * struct conversions copy every field, so a round trip through either loses nothing. The JSON
 * writer leaves absent optional fields out, and the reader turns a missing key back into an empty
 * optional or false, which lets the two halves match.
 */
#include "Panorel/Internal/Models/TabItem.h"

#include "Panorel/Internal/Models/OrderedJsonWriter.h"
#include "Panorel/Public/Types/JsonFields.h"
#include "Panorel/Public/Types/UUIDText.h"

namespace Panorel {

TabItem TabItem::fromTab(const Tab &tab)
{
    // Values are matched to members by position alone. The four trailing flags are all bool, so
    // swapping two of them would still compile and silently mix them up.
    return TabItem{tab.id.uuid(), tab.title,   tab.hasCustomTitle, tab.icon,      tab.iconImageData,
                   tab.kind,      tab.url,     tab.isDirty,        tab.showsNotificationBadge,
                   tab.isLoading, tab.isPinned};
}

Tab TabItem::toTab() const
{
    return Tab{TabID(id), title, hasCustomTitle,         icon,      iconImageData, kind,
               url,       isDirty, showsNotificationBadge, isLoading, isPinned};
}

QByteArray TabItem::toJson() const
{
    OrderedJsonWriter writer;
    writer.add(QStringLiteral("id"), uuidText(id));
    writer.add(QStringLiteral("title"), title);
    writer.add(QStringLiteral("hasCustomTitle"), hasCustomTitle);
    // An absent optional writes no key at all, rather than a null or empty value.
    if (icon)
        writer.add(QStringLiteral("icon"), *icon);
    // Base64 text is pure ASCII, so the Latin-1 conversion cannot alter it.
    if (iconImageData)
        writer.add(QStringLiteral("iconImageData"), QString::fromLatin1(iconImageData->toBase64()));
    if (kind)
        writer.add(QStringLiteral("kind"), *kind);
    if (url)
        writer.add(QStringLiteral("url"), Json::urlText(*url));
    writer.add(QStringLiteral("isDirty"), isDirty);
    writer.add(QStringLiteral("showsNotificationBadge"), showsNotificationBadge);
    writer.add(QStringLiteral("isLoading"), isLoading);
    writer.add(QStringLiteral("isPinned"), isPinned);
    return writer.finish();
}

CodingResult<TabItem> TabItem::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    TabItem item;
    item.id = reader.requiredUuid(QStringLiteral("id"));
    item.title = reader.requiredString(QStringLiteral("title"));
    item.hasCustomTitle = reader.optionalBool(QStringLiteral("hasCustomTitle")).value_or(false);
    item.icon = reader.optionalString(QStringLiteral("icon"));
    item.iconImageData = reader.optionalBase64(QStringLiteral("iconImageData"));
    item.kind = reader.optionalString(QStringLiteral("kind"));
    item.url = reader.optionalUrl(QStringLiteral("url"));
    item.isDirty = reader.optionalBool(QStringLiteral("isDirty")).value_or(false);
    item.showsNotificationBadge = reader.optionalBool(QStringLiteral("showsNotificationBadge")).value_or(false);
    item.isLoading = reader.optionalBool(QStringLiteral("isLoading")).value_or(false);
    item.isPinned = reader.optionalBool(QStringLiteral("isPinned")).value_or(false);
    // One check covers all the reads above, so a partly filled item never reaches the caller.
    if (reader.failed())
        return reader.error();
    return item;
}

} // namespace Panorel
