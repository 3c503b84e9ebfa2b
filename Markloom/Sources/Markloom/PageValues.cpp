/*
 * Walks a value from the page through nested maps and lists and puts back the byte order marks
 * sent as a count. The two inner functions call each other, one per value and one per container,
 * and answer nothing when there was no change, so the public functions can return the input as it
 * is.
 */
#include "Markloom/PageValues.h"

#include <optional>

namespace Markloom::PageValues {
namespace {

const QString leadingMarksKey = QStringLiteral("leadingByteOrderMarks");
const QString textKey = QStringLiteral("text");
constexpr QChar byteOrderMark(0xFEFF);

std::optional<QVariant> restoredIfChanged(const QVariant &value);

// Each member restored; none when no member changed, so nothing is copied.
template <typename Container>
std::optional<Container> membersRestored(const Container &container)
{
    std::optional<Container> out;
    for (auto it = container.cbegin(); it != container.cend(); ++it) {
        std::optional<QVariant> member = restoredIfChanged(*it);
        if (!member)
            continue;
        // The first changed member copies the container and later ones overwrite in that copy; the
        // loop keeps walking the original, so its iterators stay valid.
        if (!out)
            out = container;
        if constexpr (std::is_same_v<Container, QVariantMap>)
            (*out)[it.key()] = std::move(*member);
        else
            (*out)[it - container.cbegin()] = std::move(*member);
    }
    return out;
}

std::optional<QVariant> restoredIfChanged(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // Only a map of exactly these two members, with a string as text, is a marked text: a
        // count of 2 with "ab" gives a string of four characters. A count of zero or below falls
        // through and is walked as an ordinary map.
        if (map.size() == 2 && map.contains(leadingMarksKey) && map.value(textKey).metaType().id() == QMetaType::QString) {
            const qsizetype marks = map.value(leadingMarksKey).toLongLong();
            if (marks > 0)
                return QVariant(QString(marks, byteOrderMark) + map.value(textKey).toString());
        }
        if (std::optional<QVariantMap> restoredMap = membersRestored(map))
            return QVariant(*restoredMap);
        return std::nullopt;
    }
    case QMetaType::QVariantList:
        if (std::optional<QVariantList> list = membersRestored(value.toList()))
            return QVariant(*list);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant restored(const QVariant &value)
{
    return restoredIfChanged(value).value_or(value);
}

QVariantMap restored(const QVariantMap &map)
{
    // The outermost map is never itself taken for a marked text, as the result must stay a map.
    return membersRestored(map).value_or(map);
}

} // namespace Markloom::PageValues
