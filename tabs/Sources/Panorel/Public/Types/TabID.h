#pragma once

#include "Panorel/Public/Types/CodingError.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

namespace Panorel {

// Identifies one tab. Equal, and hashed, by its UUID alone.
class TabID
{
public:
    TabID(); // a fresh random UUID
    explicit TabID(const QUuid &uuid) : m_id(uuid) {}

    QUuid uuid() const { return m_id; }
    QString text() const; // the standard upper-case text

    // Keyed form: an object with the single key "id" holding the UUID text.
    QJsonObject toJson() const;
    static CodingResult<TabID> fromJson(const QJsonValue &value);

    friend bool operator==(const TabID &a, const TabID &b) { return a.m_id == b.m_id; }
    friend bool operator!=(const TabID &a, const TabID &b) { return !(a == b); }

private:
    QUuid m_id;
};

inline size_t qHash(const TabID &id, size_t seed = 0) noexcept
{
    return qHash(id.uuid(), seed);
}

} // namespace Panorel
