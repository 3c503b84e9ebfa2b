#pragma once

#include <QString>

namespace Bench {

// Builds, once, a deterministic tree of `entries` entries of which `folders`
// are folders, with names a user's notes folder would hold (mixed case,
// digits, spaces, non-ASCII, several extensions). A marker file records a
// finished tree so that later runs reuse it. Returns the tree's root.
QString ensureSyntheticTree(const QString &parent, int entries, int folders);

// The default parent of generated trees: $XDG_CACHE_HOME/tessaryn-bench.
QString defaultDataFolder();

} // namespace Bench
