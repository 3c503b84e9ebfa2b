#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace Zorvel {

// The stable integer identity of a path (or non-path key) inside one file tree.
// Meaningful only within the tree that issued it.
struct EntryID {
    std::int64_t raw = 0;

    QString description() const { return QStringLiteral("#%1").arg(raw); }

    friend bool operator==(const EntryID &, const EntryID &) = default;
    friend size_t qHash(const EntryID &id, size_t seed = 0) { return ::qHash(qint64(id.raw), seed); }
};

} // namespace Zorvel
