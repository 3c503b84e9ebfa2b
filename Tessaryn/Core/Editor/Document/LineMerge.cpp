#include "Core/Editor/Document/LineMerge.h"

#include "ZorvelKitCore/TreeDiff.h"

#include <QList>

#include <algorithm>

namespace Tessaryn::LineMerge {
namespace {

// The differing middle of two texts is compared line against line; its cost
// grows with the product of the lengths, so beyond this many lines on both
// sides together the texts are left to the user instead.
constexpr qsizetype maxComparedLines = 2000;

// Lines with their endings, so that joining them gives the text back byte for byte.
QList<QStringView> linesOf(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            lines.append(QStringView(text).mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(QStringView(text).mid(start));
    return lines;
}

// One side's change: base lines [baseStart, baseEnd) became `lines`.
struct Hunk {
    qsizetype baseStart = 0;
    qsizetype baseEnd = 0;
    QList<QStringView> lines;
    bool ours = false;
};

std::optional<QList<Hunk>> hunks(const QList<QStringView> &base, const QList<QStringView> &changed, bool ours)
{
    // The common start and end are cut off first: typing leaves most lines alone.
    qsizetype prefix = 0;
    while (prefix < base.size() && prefix < changed.size() && base[prefix] == changed[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < base.size() - prefix && suffix < changed.size() - prefix
           && base[base.size() - 1 - suffix] == changed[changed.size() - 1 - suffix])
        ++suffix;
    const QList<QStringView> oldMiddle = base.mid(prefix, base.size() - prefix - suffix);
    const QList<QStringView> newMiddle = changed.mid(prefix, changed.size() - prefix - suffix);
    if (oldMiddle.size() + newMiddle.size() > maxComparedLines)
        return std::nullopt;
    const Zorvel::ChildListDiff diff = Zorvel::TreeDiff::childLists(oldMiddle, newMiddle);

    // Lines neither removed nor inserted pair up in order; each stretch between
    // two such pairs is one hunk.
    QList<Hunk> result;
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype removal = 0;
    qsizetype insertion = 0;
    while (i < oldMiddle.size() || j < newMiddle.size()) {
        const bool removed = removal < diff.removals.size() && diff.removals[removal] == i;
        const bool inserted = insertion < diff.insertions.size() && diff.insertions[insertion] == j;
        if (!removed && !inserted) {
            ++i;
            ++j;
            continue;
        }
        Hunk hunk{prefix + i, prefix + i, {}, ours};
        while (removal < diff.removals.size() && diff.removals[removal] == i) {
            ++removal;
            ++i;
        }
        while (insertion < diff.insertions.size() && diff.insertions[insertion] == j) {
            hunk.lines.append(newMiddle[j]);
            ++insertion;
            ++j;
        }
        hunk.baseEnd = prefix + i;
        result.append(hunk);
    }
    return result;
}

bool overlap(const Hunk &a, const Hunk &b)
{
    // Two insertions at one place leave no order to keep them in.
    if (a.baseStart == a.baseEnd && b.baseStart == b.baseEnd)
        return a.baseStart == b.baseStart;
    return a.baseStart < b.baseEnd && b.baseStart < a.baseEnd;
}

} // namespace

std::optional<QString> merge(const QString &base, const QString &ours, const QString &theirs)
{
    if (ours == theirs || theirs == base)
        return ours;
    if (ours == base)
        return theirs;
    const QList<QStringView> baseLines = linesOf(base);
    const std::optional<QList<Hunk>> ourHunks = hunks(baseLines, linesOf(ours), true);
    const std::optional<QList<Hunk>> theirHunks = hunks(baseLines, linesOf(theirs), false);
    if (!ourHunks || !theirHunks)
        return std::nullopt;
    QList<Hunk> all = *ourHunks + *theirHunks;
    std::stable_sort(all.begin(), all.end(), [](const Hunk &a, const Hunk &b) {
        return a.baseStart != b.baseStart ? a.baseStart < b.baseStart : a.baseEnd < b.baseEnd;
    });

    QString merged;
    qsizetype next = 0; // the first base line not yet written
    for (qsizetype k = 0; k < all.size(); ++k) {
        const Hunk &hunk = all[k];
        if (k + 1 < all.size() && overlap(hunk, all[k + 1])) {
            // The same change made on both sides is taken once; anything else is a conflict.
            const Hunk &other = all[k + 1];
            const bool same = hunk.ours != other.ours && hunk.baseStart == other.baseStart
                && hunk.baseEnd == other.baseEnd && hunk.lines == other.lines;
            if (!same || (k + 2 < all.size() && overlap(other, all[k + 2])))
                return std::nullopt;
            ++k;
        }
        for (; next < hunk.baseStart; ++next)
            merged += baseLines[next];
        for (const QStringView line : hunk.lines)
            merged += line;
        next = hunk.baseEnd;
    }
    for (; next < baseLines.size(); ++next)
        merged += baseLines[next];
    return merged;
}

} // namespace Tessaryn::LineMerge
