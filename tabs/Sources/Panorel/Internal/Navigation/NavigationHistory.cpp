/*
 * Keeps a bounded list of addresses and a cursor, adjusting the cursor whenever entries are added,
 * trimmed or removed.
 */
#include "Panorel/Internal/Navigation/NavigationHistory.h"

#include <algorithm>

namespace Panorel {

void NavigationHistory::push(const QUrl &url)
{
    if (index >= 0 && entries.at(index) == url)
        return;
    entries.resize(index + 1); // drops the forward entries (all of them when index is -1)
    entries.append(url);
    if (entries.size() > maxEntries)
        entries.remove(0, entries.size() - maxEntries);
    index = entries.size() - 1;
}

void NavigationHistory::removeEntry(qsizetype position)
{
    if (position < 0 || position >= entries.size())
        return;
    entries.removeAt(position);
    // Removing the current entry selects its successor, or the new last one: with three entries
    // and index 2, removing 2 gives index 1.
    if (position < index)
        --index;
    index = entries.isEmpty() ? -1 : std::min(index, entries.size() - 1);
}

} // namespace Panorel
