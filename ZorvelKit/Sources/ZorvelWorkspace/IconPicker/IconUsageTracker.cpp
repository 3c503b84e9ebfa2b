/*
 * Counts choices in a single map that is read and written whole. Both public functions go through
 * storedCounts(), which rejects the entire map if one value has another type; record() then writes
 * back a map holding just the new icon.
 */
#include "ZorvelWorkspace/IconPicker/IconUsageTracker.h"

#include "Platform/UserDefaults.h"

#include <algorithm>
#include <optional>

namespace Zorvel::IconUsageTracker {

namespace {

// The stored counts, when every value is an integer.
std::optional<QVariantMap> storedCounts()
{
    const QVariant stored = Platform::UserDefaults::standard().object(defaultsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap counts = stored.toMap();
    for (const QVariant &count : counts) {
        if (count.typeId() != QMetaType::LongLong && count.typeId() != QMetaType::Int)
            return std::nullopt;
    }
    return counts;
}

} // namespace

void record(const QString &icon)
{
    QVariantMap counts = storedCounts().value_or(QVariantMap());
    // An icon not yet in the map starts from 0, so its first choice stores 1.
    counts.insert(icon, counts.value(icon, qint64(0)).toLongLong() + 1);
    Platform::UserDefaults::standard().set(defaultsKey, counts);
}

QStringList frequentIcons(int limit)
{
    const std::optional<QVariantMap> counts = storedCounts();
    if (!counts || limit <= 0)
        return {};
    QList<std::pair<QString, qint64>> entries;
    for (auto it = counts->cbegin(); it != counts->cend(); ++it)
        entries.append({it.key(), it.value().toLongLong()});
    // A QVariantMap iterates in key order, and the stable sort keeps that order for ties: a=2,
    // b=5, c=2 gives b, a, c.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList icons;
    for (qsizetype i = 0; i < std::min<qsizetype>(limit, entries.size()); ++i)
        icons.append(entries[i].first);
    return icons;
}

} // namespace Zorvel::IconUsageTracker
