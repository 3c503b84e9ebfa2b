/*
 * Walks a text's grapheme boundaries to turn matched character positions into runs of UTF-16
 * units, and counts characters by the same walk, so both agree on what one character is.
 */
#include "Plinthos/MatchHighlight.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace Plinthos {

QList<HighlightRun> highlightRuns(QStringView text, const QList<int> &matchedPositions)
{
    // A set makes the order of the positions, and repeats among them, irrelevant.
    const QSet<int> matched(matchedPositions.cbegin(), matchedPositions.cend());
    QList<HighlightRun> runs;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    int position = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end <= start)
            continue;
        const bool isMatched = matched.contains(position++);
        // Neighbours of the same kind extend the last run: "abc" with positions 0 and 1 gives {0,
        // 2, true} and {2, 1, false}.
        if (!runs.isEmpty() && runs.last().matched == isMatched)
            runs.last().length += end - start;
        else
            runs.append({start, end - start, isMatched});
        start = end;
    }
    return runs;
}

int characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    int count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            ++count;
        start = end;
    }
    return count;
}

} // namespace Plinthos
