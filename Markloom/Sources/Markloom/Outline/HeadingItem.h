#pragma once

#include <QList>
#include <QString>

namespace Markloom {

// One entry of a document's outline: a heading of the editor page as the page
// reports it. `pos` lies in the page's document positions, the space shared with
// "scrollPosition" and "selectionChange". Entries are identified by `id` and compare
// equal when all four fields do.
struct HeadingItem {
    QString id;
    int level = 0;
    QString text;
    qint64 pos = 0;

    friend bool operator==(const HeadingItem &, const HeadingItem &) = default;
};

} // namespace Markloom
