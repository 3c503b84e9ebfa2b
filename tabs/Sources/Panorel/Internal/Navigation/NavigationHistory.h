#pragma once

#include <QList>
#include <QUrl>

namespace Panorel {

// One tab's visited addresses, oldest first, with a cursor on the current one.
// index is -1 exactly when entries is empty; at most maxEntries entries are kept.
struct NavigationHistory
{
    static constexpr qsizetype maxEntries = 50;

    QList<QUrl> entries;
    qsizetype index = -1;

    // Makes the URL current, discarding forward entries; nothing when it already is current.
    void push(const QUrl &url);
    // Removes one entry and keeps the cursor on a valid entry; nothing out of range.
    void removeEntry(qsizetype position);
};

} // namespace Panorel
