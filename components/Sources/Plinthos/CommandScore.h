#pragma once

#include "Plinthos/CharacterCodes.h"
#include "Plinthos/ScoringText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace Plinthos {

// Rates how well a typed abbreviation (the query) matches a string, from 0 to 1, and
// reports which characters of the string it matched. Characters are grapheme clusters,
// compared after NFC normalisation; letter case costs a little. Pure and thread-safe.
class CommandScore {
public:
    struct Result {
        double score = 0.0;
        QList<int> matchedIndices; // character positions in the string, ascending
    };

    // A query split into characters once, for scoring against many strings.
    class Query {
    public:
        explicit Query(const QString &query = {});

        bool isEmpty() const { return m_codes.chars.empty(); }
        int length() const { return int(m_codes.chars.size()); }
        // True when this query is `shorter` followed by more characters. A string that
        // scores 0 for `shorter` then scores 0 for this query too.
        bool extends(const Query &shorter) const;

    private:
        friend class CommandScore;
        CharacterCodes::QueryCodes m_codes;
    };

    static Result score(const QString &string, const QString &query);

    // The score of a prepared text; 0 when it does not match.
    static double score(const TextRef &text, const Query &query);
    static Result scoreWithIndices(const TextRef &text, const Query &query);

private:
    static double run(const TextRef &text, const Query &query, QList<int> *matchedIndices);
};

} // namespace Plinthos
