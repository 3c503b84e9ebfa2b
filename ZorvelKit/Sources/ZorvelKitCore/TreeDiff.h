#pragma once

#include <QList>

#include <algorithm>
#include <vector>

namespace Zorvel {

enum class ApplyMode { animated, immediate, reload };

// Offsets of removed elements in the old list and of inserted elements in the
// new list, each ascending.
struct ChildListDiff {
    QList<qsizetype> removals;
    QList<qsizetype> insertions;

    bool isEmpty() const { return removals.isEmpty() && insertions.isEmpty(); }
    bool validates(qsizetype oldCount, qsizetype newCount) const
    {
        return oldCount - removals.size() + insertions.size() == newCount;
    }
    friend bool operator==(const ChildListDiff &, const ChildListDiff &) = default;
};

namespace TreeDiff {

// A shortest edit script (fewest removals plus insertions, no move detection)
// between two lists, by Myers' O((N+M)D) algorithm. Equal lists cost one
// element-wise comparison.
template <typename T>
ChildListDiff childLists(const QList<T> &oldList, const QList<T> &newList)
{
    if (oldList == newList)
        return {};
    const qsizetype n = oldList.size();
    const qsizetype m = newList.size();
    const qsizetype max = n + m;
    const qsizetype offset = max + 1;
    // v[k + offset]: the furthest x reached on diagonal k; one copy per step d
    // is kept to walk the script back.
    std::vector<qsizetype> v(size_t(2 * max + 3), 0);
    std::vector<std::vector<qsizetype>> trace;
    qsizetype finalD = 0;
    for (qsizetype d = 0; d <= max; ++d) {
        trace.push_back(v);
        bool done = false;
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x;
            if (k == -d || (k != d && v[size_t(k - 1 + offset)] < v[size_t(k + 1 + offset)]))
                x = v[size_t(k + 1 + offset)]; // down: an insertion
            else
                x = v[size_t(k - 1 + offset)] + 1; // right: a removal
            qsizetype y = x - k;
            while (x < n && y < m && oldList[x] == newList[y]) {
                ++x;
                ++y;
            }
            v[size_t(k + offset)] = x;
            if (x >= n && y >= m) {
                done = true;
                break;
            }
        }
        if (done) {
            finalD = d;
            break;
        }
    }

    ChildListDiff diff;
    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = finalD; d > 0; --d) {
        const std::vector<qsizetype> &previous = trace[size_t(d)];
        const qsizetype k = x - y;
        qsizetype previousK;
        if (k == -d || (k != d && previous[size_t(k - 1 + offset)] < previous[size_t(k + 1 + offset)]))
            previousK = k + 1;
        else
            previousK = k - 1;
        const qsizetype previousX = previous[size_t(previousK + offset)];
        const qsizetype previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            --x;
            --y;
        }
        if (previousK == k + 1)
            diff.insertions.append(previousY);
        else
            diff.removals.append(previousX);
        x = previousX;
        y = previousY;
    }
    std::sort(diff.removals.begin(), diff.removals.end());
    std::sort(diff.insertions.begin(), diff.insertions.end());
    return diff;
}

} // namespace TreeDiff

} // namespace Zorvel
