#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace Plinthos {

// A stretch of a shown text whose characters are all matched or all unmatched.
struct HighlightRun {
    qsizetype start = 0;  // in UTF-16 units of the text
    qsizetype length = 0; // in UTF-16 units
    bool matched = false;

    friend bool operator==(const HighlightRun &, const HighlightRun &) = default;
};

// The text's characters (grapheme clusters, the unit in which the scorer reports
// matched positions) grouped into runs of matched and unmatched ones. Positions at or
// past the text's last character are ignored, so matches in a longer search text (a
// folder after the name, a hidden extension) mark nothing. Empty for an empty text.
QList<HighlightRun> highlightRuns(QStringView text, const QList<int> &matchedPositions);

// The number of characters (grapheme clusters) of a text.
int characterCount(QStringView text);

} // namespace Plinthos
