#include "Plinthos/CommandScore.h"

#include "Plinthos/CharacterCodes.h"
#include "Plinthos/PreparedTextList.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace Plinthos {

using namespace CharacterCodes;

namespace {

constexpr double kFullMatchConsumed = 1.0;
constexpr double kFullMatchLeftOver = 0.99;
constexpr double kAfterGap = 0.8;
constexpr double kAfterSpace = 0.9;
constexpr double kIntoWord = 0.3;
constexpr double kSkipPerCharacter = 0.999;
constexpr double kOtherCase = 0.9999;
constexpr double kTransposition = 0.1;

// Above this many states the memo becomes a hash map instead of a flat table.
constexpr size_t kMaxFlatMemo = size_t(1) << 24;
// The recursion goes one level deeper per matched character. Beyond this many (a string
// and a query both longer than any file path) the pair is not rated, so that the thread's
// stack cannot overflow.
constexpr int kMaxRecursionDepth = 16384;

double skipPenalty(int skipped)
{
    static const auto table = [] {
        std::array<double, 512> powers{};
        powers[0] = 1.0;
        for (size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * kSkipPerCharacter;
        return powers;
    }();
    return size_t(skipped) < table.size() ? table[size_t(skipped)] : std::pow(kSkipPerCharacter, skipped);
}

// The string side of a match: its characters and their lower case, by position.
struct AsciiSubject {
    const unsigned char *bytes;
    int length;
    char32_t at(int i) const { return bytes[i]; }
    char32_t lowerAt(int i) const { return asciiLower(bytes[i]); }
};

struct CodeSubject {
    const char32_t *chars;
    const char32_t *lower;
    int length;
    char32_t at(int i) const { return chars[i]; }
    char32_t lowerAt(int i) const { return lower[i]; }
};

// The best result of one state: its score and the choice that reached it, from which the
// matched positions are rebuilt afterwards (so no state holds a list of its own).
struct MemoEntry {
    double score;
    qint32 choice; // -1: no match; else (string position << 1) | transposed
    quint32 stamp; // the entry is valid only when this equals the current call's stamp
};

// A flat table over every (string position, query position) state. Entries carry the
// stamp of the call that wrote them, so the table is reused between calls without
// being cleared; it only grows, so a warmed-up thread scores without allocating.
class FlatMemo {
public:
    void begin(size_t states, int queryLength)
    {
        if (m_entries.size() < states)
            m_entries.resize(states, MemoEntry{0.0, -1, 0});
        m_queryLength = size_t(queryLength);
        if (++m_stamp == 0) { // wrapped: old stamps could look current again
            std::fill(m_entries.begin(), m_entries.end(), MemoEntry{0.0, -1, 0});
            m_stamp = 1;
        }
    }
    const MemoEntry *find(int si, int ai) const
    {
        const MemoEntry &entry = m_entries[size_t(si) * m_queryLength + size_t(ai)];
        return entry.stamp == m_stamp ? &entry : nullptr;
    }
    void store(int si, int ai, double score, qint32 choice)
    {
        m_entries[size_t(si) * m_queryLength + size_t(ai)] = MemoEntry{score, choice, m_stamp};
    }

private:
    std::vector<MemoEntry> m_entries;
    size_t m_queryLength = 0;
    quint32 m_stamp = 0;
};

// For very long strings and queries: only the states reached are kept, keyed by the pair.
class HashMemo {
public:
    const MemoEntry *find(int si, int ai) const
    {
        auto it = m_entries.find(key(si, ai));
        return it == m_entries.end() ? nullptr : &it->second;
    }
    void store(int si, int ai, double score, qint32 choice)
    {
        m_entries[key(si, ai)] = MemoEntry{score, choice, 0};
    }

private:
    static quint64 key(int si, int ai) { return (quint64(quint32(si)) << 32) | quint32(ai); }
    std::unordered_map<quint64, MemoEntry> m_entries;
};

// Per-thread buffers, reused by every call on that thread.
struct Scratch {
    FlatMemo memo;
    std::vector<char32_t> chars;
    std::vector<char32_t> lower;
    std::vector<int> positions;      // per query character, the string positions holding it
    std::vector<int> positionStarts; // where each query character's positions begin
    std::vector<int> gapsBefore;     // gap characters among the first k string characters
    std::vector<int> spacesBefore;   // the same for space characters
};

Scratch &scratch()
{
    thread_local Scratch instance;
    return instance;
}

template <typename Subject, typename Memo>
class Matcher {
public:
    Matcher(const Subject &subject, const char32_t *chars, const char32_t *lower, int queryLength, Memo &memo)
        : m_s(subject), m_abbrev(chars), m_lowerAbbrev(lower), m_m(queryLength), m_memo(memo)
    {
        // Listing where each query character occurs once lets every state visit only those
        // positions instead of scanning the rest of the string.
        Scratch &buffers = scratch();
        buffers.positions.clear();
        buffers.positionStarts.resize(size_t(m_m) + 1);
        for (int ai = 0; ai < m_m; ++ai) {
            buffers.positionStarts[size_t(ai)] = int(buffers.positions.size());
            for (int i = 0; i < m_s.length; ++i) {
                if (m_s.lowerAt(i) == m_lowerAbbrev[ai])
                    buffers.positions.push_back(i);
            }
        }
        buffers.positionStarts[size_t(m_m)] = int(buffers.positions.size());
        m_positions = buffers.positions.data();
        m_positionStarts = buffers.positionStarts.data();
    }

    double run(QList<int> *matchedIndices)
    {
        const double best = inner(0, 0);
        if (matchedIndices && best > 0.0)
            collect(matchedIndices);
        return best;
    }

private:
    // The best score for matching query characters from `ai` on, starting the search in
    // the string at `si`.
    double inner(int si, int ai)
    {
        if (ai == m_m)
            return si == m_s.length ? kFullMatchConsumed : kFullMatchLeftOver;
        if (const MemoEntry *known = m_memo.find(si, ai))
            return known->score;

        double best = 0.0;
        qint32 choice = -1;
        const char32_t wanted = m_lowerAbbrev[ai];
        const int *candidate = m_positions + m_positionStarts[ai];
        const int *const last = m_positions + m_positionStarts[ai + 1];
        while (candidate != last && *candidate < si)
            ++candidate;
        for (; candidate != last; ++candidate) {
            const int i = *candidate;
            // Once the best is at least a tenth, a position whose factor cannot beat it is
            // skipped: neither its weighed score nor a transposition could replace the best.
            if (best >= kTransposition && reachFactorBound(si, i) <= best)
                continue;
            double s = inner(i + 1, ai + 1);
            bool transposed = false;
            if (s > best) {
                if (i != si) {
                    const char32_t before = m_s.at(i - 1);
                    if (isGap(before)) {
                        s *= kAfterGap;
                        if (si > 0)
                            s *= skipCount(si, i - 1, gapsBefore());
                    } else if (isSpace(before)) {
                        s *= kAfterSpace;
                        if (si > 0)
                            s *= skipCount(si, i - 1, spacesBefore());
                    } else {
                        s *= kIntoWord;
                        if (si > 0)
                            s *= skipPenalty(i - si);
                    }
                }
                if (m_s.at(i) != m_abbrev[ai])
                    s *= kOtherCase;
            }
            // A swapped pair of neighbouring query characters, or a doubled query letter
            // that the string holds once, still matches at a tenth of the score.
            if (i >= 1 && ai + 1 < m_m && s < kTransposition) {
                const char32_t next = m_lowerAbbrev[ai + 1];
                const char32_t before = m_s.lowerAt(i - 1);
                if (before == next || (next == wanted && before != wanted)) {
                    const double t = inner(i + 1, ai + 2);
                    if (s < t * kTransposition) {
                        s = t * kTransposition;
                        transposed = true;
                    }
                }
            }
            if (s > best) {
                best = s;
                choice = (i << 1) | (transposed ? 1 : 0);
            }
        }
        m_memo.store(si, ai, best, choice);
        return best;
    }

    // The highest factor by which reaching position i from si can weigh a score.
    double reachFactorBound(int si, int i) const
    {
        if (i == si)
            return 1.0;
        const char32_t before = m_s.at(i - 1);
        if (isGap(before))
            return kAfterGap;
        if (isSpace(before))
            return kAfterSpace;
        return si > 0 ? kIntoWord * skipPenalty(i - si) : kIntoWord;
    }

    // Running totals of gap and space characters, made on first need: short queries and
    // matches at word starts right after the previous match never need them.
    const int *gapsBefore()
    {
        countClasses();
        return m_gapsBefore;
    }
    const int *spacesBefore()
    {
        countClasses();
        return m_spacesBefore;
    }
    void countClasses()
    {
        if (m_gapsBefore)
            return;
        Scratch &buffers = scratch();
        buffers.gapsBefore.resize(size_t(m_s.length) + 1);
        buffers.spacesBefore.resize(size_t(m_s.length) + 1);
        buffers.gapsBefore[0] = buffers.spacesBefore[0] = 0;
        for (int i = 0; i < m_s.length; ++i) {
            buffers.gapsBefore[size_t(i) + 1] = buffers.gapsBefore[size_t(i)] + (isGap(m_s.at(i)) ? 1 : 0);
            buffers.spacesBefore[size_t(i) + 1] = buffers.spacesBefore[size_t(i)] + (isSpace(m_s.at(i)) ? 1 : 0);
        }
        m_gapsBefore = buffers.gapsBefore.data();
        m_spacesBefore = buffers.spacesBefore.data();
    }

    // The skip penalty for the characters of one class in [si, end), counted with that
    // class's running totals; none for the first query character (si == 0).
    static double skipCount(int si, int end, const int *classBefore)
    {
        if (si == 0 || end <= si)
            return 1.0;
        return skipPenalty(classBefore[end] - classBefore[si]);
    }

    void collect(QList<int> *matchedIndices) const
    {
        int si = 0;
        int ai = 0;
        while (ai < m_m) {
            const MemoEntry *entry = m_memo.find(si, ai);
            if (!entry || entry->choice < 0)
                break;
            const int i = entry->choice >> 1;
            matchedIndices->append(i);
            si = i + 1;
            ai += (entry->choice & 1) ? 2 : 1;
        }
    }

    const Subject &m_s;
    const char32_t *m_abbrev;
    const char32_t *m_lowerAbbrev;
    int m_m;
    Memo &m_memo;
    const int *m_positions = nullptr;
    const int *m_positionStarts = nullptr;
    const int *m_gapsBefore = nullptr;
    const int *m_spacesBefore = nullptr;
};

template <typename Subject>
double match(const Subject &subject, const char32_t *chars, const char32_t *lower, int queryLength,
             QList<int> *matchedIndices)
{
    if (std::min(subject.length, queryLength) > kMaxRecursionDepth)
        return 0.0;
    const size_t states = (size_t(subject.length) + 1) * size_t(queryLength);
    if (states <= kMaxFlatMemo) {
        FlatMemo &memo = scratch().memo;
        memo.begin(states, queryLength);
        return Matcher<Subject, FlatMemo>(subject, chars, lower, queryLength, memo).run(matchedIndices);
    }
    HashMemo memo;
    return Matcher<Subject, HashMemo>(subject, chars, lower, queryLength, memo).run(matchedIndices);
}

} // namespace

CommandScore::Query::Query(const QString &query)
{
    const QString nfc = query.normalized(QString::NormalizationForm_C);
    CharacterCodes::ClusterCodes(m_clusters).appendCodes(nfc, m_chars, m_lower);
    for (char32_t code : m_lower)
        m_characterMask |= maskBit(code);
}

bool CommandScore::Query::extends(const Query &shorter) const
{
    if (shorter.m_chars.size() > m_chars.size())
        return false;
    for (size_t i = 0; i < shorter.m_chars.size(); ++i) {
        const char32_t code = shorter.m_chars[i];
        if (code != m_chars[i])
            return false;
        if (code >= kClusterBase && shorter.m_clusters.at(code - kClusterBase) != m_clusters.at(code - kClusterBase))
            return false;
    }
    return true;
}

CommandScore::Result CommandScore::score(const QString &string, const QString &query)
{
    const Query prepared(query);
    if (prepared.isEmpty())
        return Result{1.0, {}};
    PreparedTextList texts;
    texts.append(string);
    return scoreWithIndices(texts.at(0), prepared);
}

double CommandScore::score(const TextRef &text, const Query &query)
{
    return run(text, query, nullptr);
}

CommandScore::Result CommandScore::scoreWithIndices(const TextRef &text, const Query &query)
{
    Result result;
    result.score = run(text, query, &result.matchedIndices);
    return result;
}

double CommandScore::run(const TextRef &text, const Query &query, QList<int> *matchedIndices)
{
    const int queryLength = query.length();
    if (queryLength == 0)
        return 1.0;
    // Every query character, lower-cased, must occur in the string; and each matched string
    // character accounts for at most two query characters.
    if (text.length == 0 || (query.m_characterMask & ~text.characterMask) != 0
        || queryLength > 2 * text.length)
        return 0.0;

    switch (text.form) {
    case TextForm::Ascii: {
        const AsciiSubject subject{reinterpret_cast<const unsigned char *>(text.ascii), text.length};
        return match(subject, query.m_chars.data(), query.m_lower.data(), queryLength, matchedIndices);
    }
    case TextForm::Utf16: {
        Scratch &buffers = scratch();
        buffers.chars.assign(text.utf16, text.utf16 + text.length);
        buffers.lower.resize(size_t(text.length));
        for (int i = 0; i < text.length; ++i)
            buffers.lower[size_t(i)] = lowerUnit(text.utf16[i]);
        const CodeSubject subject{buffers.chars.data(), buffers.lower.data(), text.length};
        return match(subject, query.m_chars.data(), query.m_lower.data(), queryLength, matchedIndices);
    }
    case TextForm::Clusters: {
        // Interning the string's clusters after the query's gives equal clusters equal codes.
        QStringList clusters = query.m_clusters;
        std::vector<char32_t> chars;
        std::vector<char32_t> lower;
        ClusterCodes(clusters).appendCodes(QStringView(text.utf16, text.length), chars, lower);
        if (queryLength > 2 * int(chars.size()))
            return 0.0;
        const CodeSubject subject{chars.data(), lower.data(), int(chars.size())};
        return match(subject, query.m_chars.data(), query.m_lower.data(), queryLength, matchedIndices);
    }
    }
    return 0.0;
}

} // namespace Plinthos
