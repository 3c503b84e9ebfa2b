#pragma once

#include "Panorel/Public/Types/CodingError.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

namespace Panorel {

// Identifies one pane. Equal, and hashed, by its UUID alone.
class PaneID
{
public:
    PaneID(); // a fresh random UUID
    explicit PaneID(const QUuid &id) : m_id(id) {}

    QUuid id() const { return m_id; }
    QString description() const; // the standard upper-case text

    // Keyed form: an object with the single key "id" holding the UUID text.
    QJsonObject toJson() const;
    static CodingResult<PaneID> fromJson(const QJsonValue &value);

    friend bool operator==(const PaneID &a, const PaneID &b) { return a.m_id == b.m_id; }
    friend bool operator!=(const PaneID &a, const PaneID &b) { return !(a == b); }

private:
    QUuid m_id;
};

inline size_t qHash(const PaneID &id, size_t seed = 0) noexcept
{
    return qHash(id.id(), seed);
}

} // namespace Panorel
