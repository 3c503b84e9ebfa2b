#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace Tessaryn {

// One file found by a fuzzy file search.
struct ScoredFile {
    QUrl url;                  // the file; also the record's identity in lists
    double score = 0.0;        // above 0; 1.0 for every record of an empty query
    QList<int> matchedIndices; // matched character positions in the search text, ascending
    QString relativePath;      // the file's folder text
    bool isRecent = false;     // the record came from the recent files

    const QUrl &id() const { return url; }
};

} // namespace Tessaryn
