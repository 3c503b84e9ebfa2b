#include "Plinthos/CommandScore.h"

#include "Plinthos/CharacterCodes.h"
#include "Plinthos/PreparedTextList.h"

#include <array>
#include <type_traits>
#include <cmath>
#include <limits>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Up to this many distinct query characters, ASCII text is searched for each of them in
// blocks of sixteen bytes; beyond, one pass over the text costs less.
constexpr size_t kMaxBlockSearches = 3;
// Above this many states the memo becomes a hash map instead of a flat table.
constexpr size_t kMaxFlatMemo = size_t(1) << 20; // 16 MiB per thread at most
// The recursion goes one level deeper per matched character. Beyond this many (a string
// and a query both longer than any file path) the pair is not rated, so that the thread's
// stack cannot overflow.
constexpr int kMaxRecursionDepth = 16384;

double skipPenalty(int skipped)
{
    static const auto table = [] {
        // std::pow rather than repeated products, so that scores equal on paper come out
        // equal and ties fall to the earliest position as they should.
        std::array<double, 512> powers{};
        for (size_t i = 0; i < powers.size(); ++i)
            powers[i] = std::pow(kSkipPerCharacter, double(i));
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
    std::vector<int> positions;      // string positions grouped by the query character they hold
    std::vector<int> positionStarts; // per distinct query character, where its positions begin
    std::vector<int> positionFill;
    std::vector<std::pair<int, int>> found; // (string position, query character id) in string order
    std::vector<int> earliest;       // per query position, the earliest string position reachable
};

Scratch &scratch()
{
    thread_local Scratch instance;
    return instance;
}

template <typename Subject, typename Memo>
class Matcher {
public:
    Matcher(const Subject &subject, const QueryCodes &query, Memo &memo, Scratch &buffers)
        : m_s(subject), m_query(query), m_abbrev(query.chars.data()), m_lowerAbbrev(query.lower.data()),
          m_m(int(query.chars.size())), m_memo(memo), m_buffers(buffers)
    {
        // Listing where each query character occurs lets every state visit only those
        // positions instead of scanning the rest of the string.
        if constexpr (std::is_same_v<Subject, AsciiSubject>) {
            if (query.distinctLower.size() <= kMaxBlockSearches) {
                listAsciiPositions(buffers);
                return;
            }
        }
        listPositions(buffers);
    }

    // One pass over the string, sorting the positions by query character afterwards.
    void listPositions(Scratch &buffers)
    {
        const size_t distinct = m_query.distinctLower.size();
        buffers.positionStarts.assign(distinct + 1, 0);
        if (buffers.found.size() < size_t(m_s.length))
            buffers.found.resize(size_t(m_s.length));
        int *const starts = buffers.positionStarts.data();
        std::pair<int, int> *const found = buffers.found.data();
        int foundCount = 0;
        for (int i = 0; i < m_s.length; ++i) {
            const int id = m_query.idOf(m_s.lowerAt(i));
            if (id >= 0) {
                found[foundCount++] = {i, id};
                ++starts[id + 1];
            }
        }
        for (size_t id = 0; id < distinct; ++id)
            starts[id + 1] += starts[id];
        if (buffers.positions.size() < size_t(foundCount))
            buffers.positions.resize(size_t(foundCount));
        buffers.positionFill.assign(starts, starts + distinct);
        int *const fill = buffers.positionFill.data();
        int *const positions = buffers.positions.data();
        for (int k = 0; k < foundCount; ++k)
            positions[fill[found[k].second]++] = found[k].first;
        m_positions = buffers.positions.data();
        m_positionStarts = buffers.positionStarts.data();
    }

    // For ASCII text: one pass per distinct query character, sixteen bytes at a time,
    // which yields the positions already grouped and in order.
    void listAsciiPositions(Scratch &buffers)
    {
        const size_t distinct = m_query.distinctLower.size();
        buffers.positionStarts.assign(distinct + 1, 0);
        if (buffers.positions.size() < distinct * size_t(m_s.length))
            buffers.positions.resize(distinct * size_t(m_s.length));
        int *const positions = buffers.positions.data();
        int count = 0;
        for (size_t id = 0; id < distinct; ++id) {
            buffers.positionStarts[id] = count;
            const char32_t wanted = m_query.distinctLower[id];
            if (wanted >= 128)
                continue; // no ASCII character lower-cases to it
            const auto lower = static_cast<unsigned char>(wanted);
            const auto upper = static_cast<unsigned char>(lower >= 'a' && lower <= 'z' ? lower - ('a' - 'A') : lower);
            int i = 0;
#if defined(__SSE2__)
            // The text is followed by padding, so the last block may run past its end; the
            // bits of bytes beyond the end are masked off.
            const __m128i lowerBytes = _mm_set1_epi8(char(lower));
            const __m128i upperBytes = _mm_set1_epi8(char(upper));
            for (; i < m_s.length; i += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_s.bytes + i));
                auto hits = unsigned(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(chunk, lowerBytes), _mm_cmpeq_epi8(chunk, upperBytes))));
                if (m_s.length - i < 16)
                    hits &= (1u << (m_s.length - i)) - 1;
                while (hits) {
                    positions[count++] = i + __builtin_ctz(hits);
                    hits &= hits - 1;
                }
            }
#else
            for (; i < m_s.length; ++i) {
                if (m_s.bytes[i] == lower || m_s.bytes[i] == upper)
                    positions[count++] = i;
            }
#endif
        }
        buffers.positionStarts[distinct] = count;
        m_positions = buffers.positions.data();
        m_positionStarts = buffers.positionStarts.data();
    }

    // Whether any sequence of matches, transpositions included, takes in the whole query.
    // Being at an earlier string position never loses a way on, so following the earliest
    // position per query position answers it without scoring; most strings that do not
    // match are turned away here.
    bool canMatch() const
    {
        constexpr int kUnreached = std::numeric_limits<int>::max();
        std::vector<int> &earliest = m_buffers.earliest;
        earliest.assign(size_t(m_m) + 1, kUnreached);
        earliest[0] = 0;
        for (int ai = 0; ai < m_m; ++ai) {
            const int from = earliest[size_t(ai)];
            if (from == kUnreached)
                continue;
            const int *candidate = firstPosition(ai, from);
            const int *const last = lastPosition(ai);
            if (candidate == last)
                continue;
            earliest[size_t(ai) + 1] = std::min(earliest[size_t(ai) + 1], *candidate + 1);
            if (ai + 1 >= m_m)
                continue;
            for (; candidate != last; ++candidate) {
                if (transposes(*candidate, ai)) {
                    earliest[size_t(ai) + 2] = std::min(earliest[size_t(ai) + 2], *candidate + 1);
                    break;
                }
            }
        }
        return earliest[size_t(m_m)] != kUnreached;
    }

    double run(QList<int> *matchedIndices)
    {
        if (!canMatch())
            return 0.0;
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
        const int *const last = lastPosition(ai);
        for (const int *candidate = firstPosition(ai, si); candidate != last; ++candidate) {
            const int i = *candidate;
            // Once the best is at least a tenth, a position whose factor cannot beat it is
            // skipped: neither its weighed score nor a transposition could replace the best.
            if (best >= kTransposition && reachFactorBound(si, i) * restBound(i, ai) <= best)
                continue;
            double s = inner(i + 1, ai + 1);
            bool transposed = false;
            if (s > best) {
                if (i != si) {
                    const char32_t before = m_s.at(i - 1);
                    if (isGap(before)) {
                        s *= kAfterGap;
                        if (si > 0)
                            s *= skipCount(si, i - 1, isGap);
                    } else if (isSpace(before)) {
                        s *= kAfterSpace;
                        if (si > 0)
                            s *= skipCount(si, i - 1, isSpace);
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
            if (ai + 1 < m_m && s < kTransposition && transposes(i, ai)) {
                const double t = inner(i + 1, ai + 2);
                if (s < t * kTransposition) {
                    s = t * kTransposition;
                    transposed = true;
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

    // The positions holding query character ai, from string position `from` on.
    const int *firstPosition(int ai, int from) const
    {
        const int id = m_query.lowerIds[size_t(ai)];
        const int *candidate = m_positions + m_positionStarts[id];
        const int *const last = m_positions + m_positionStarts[id + 1];
        while (candidate != last && *candidate < from)
            ++candidate;
        return candidate;
    }
    const int *lastPosition(int ai) const
    {
        return m_positions + m_positionStarts[m_query.lowerIds[size_t(ai)] + 1];
    }

    // Whether query characters ai and ai + 1 can both be taken at string position i (which
    // holds character ai): the string has them swapped, or the query doubles a letter that
    // the string holds once.
    bool transposes(int i, int ai) const
    {
        if (i < 1)
            return false;
        const char32_t wanted = m_lowerAbbrev[ai];
        const char32_t next = m_lowerAbbrev[ai + 1];
        const char32_t before = m_s.lowerAt(i - 1);
        return before == next || (next == wanted && before != wanted);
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

    // The highest score the rest of the query can reach after character ai is taken at
    // position i: the known end score when it was the last, else at most a continuation
    // when the next string character is the next query character and 0.9 (the best
    // factor after a skip) when it is not.
    double restBound(int i, int ai) const
    {
        if (ai + 1 == m_m)
            return i + 1 == m_s.length ? kFullMatchConsumed : kFullMatchLeftOver;
        if (i + 1 < m_s.length && m_s.lowerAt(i + 1) == m_lowerAbbrev[ai + 1])
            return 1.0;
        return kAfterSpace;
    }

    // The skip penalty for the characters of one class among the string characters
    // [si, end): those skipped before the character that precedes the match.
    template <typename IsInClass>
    double skipCount(int si, int end, IsInClass isInClass) const
    {
        int count = 0;
        for (int k = si; k < end; ++k)
            count += isInClass(m_s.at(k)) ? 1 : 0;
        return skipPenalty(count);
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
    const QueryCodes &m_query;
    const char32_t *m_abbrev;
    const char32_t *m_lowerAbbrev;
    int m_m;
    Memo &m_memo;
    Scratch &m_buffers;
    const int *m_positions = nullptr;
    const int *m_positionStarts = nullptr;
};

// A one-character query, the first key typed: the recursion reduces to one pass, taking
// the best-weighed occurrence (the earliest among equals).
template <typename Subject>
double matchOneCharacter(const Subject &subject, const QueryCodes &query, QList<int> *matchedIndices)
{
    double best = 0.0;
    int bestPosition = -1;
    const char32_t wanted = query.lower[0];
    for (int i = 0; i < subject.length; ++i) {
        if (subject.lowerAt(i) != wanted)
            continue;
        double s = i + 1 == subject.length ? kFullMatchConsumed : kFullMatchLeftOver;
        if (s <= best)
            continue;
        if (i > 0) {
            const char32_t before = subject.at(i - 1);
            s *= isGap(before) ? kAfterGap : isSpace(before) ? kAfterSpace : kIntoWord;
        }
        if (subject.at(i) != query.chars[0])
            s *= kOtherCase;
        if (s > best) {
            best = s;
            bestPosition = i;
            // Any later occurrence follows a skip, weighed by 0.9 at the most.
            if (best >= kAfterSpace)
                break;
        }
    }
    if (matchedIndices && bestPosition >= 0)
        matchedIndices->append(bestPosition);
    return best;
}

template <typename Subject>
double match(const Subject &subject, const QueryCodes &query, QList<int> *matchedIndices)
{
    const int queryLength = int(query.chars.size());
    if (queryLength == 1)
        return matchOneCharacter(subject, query, matchedIndices);
    if (std::min(subject.length, queryLength) > kMaxRecursionDepth)
        return 0.0;
    const size_t states = (size_t(subject.length) + 1) * size_t(queryLength);
    Scratch &buffers = scratch();
    if (states <= kMaxFlatMemo) {
        buffers.memo.begin(states, queryLength);
        return Matcher<Subject, FlatMemo>(subject, query, buffers.memo, buffers).run(matchedIndices);
    }
    HashMemo memo;
    return Matcher<Subject, HashMemo>(subject, query, memo, buffers).run(matchedIndices);
}

} // namespace

CommandScore::Query::Query(const QString &query)
{
    const QString nfc = query.normalized(QString::NormalizationForm_C);
    m_codes.assign(nfc);
}

bool CommandScore::Query::extends(const Query &shorter) const
{
    const QueryCodes &mine = m_codes;
    const QueryCodes &theirs = shorter.m_codes;
    if (theirs.chars.size() > mine.chars.size())
        return false;
    for (size_t i = 0; i < theirs.chars.size(); ++i) {
        const char32_t code = theirs.chars[i];
        if (code != mine.chars[i])
            return false;
        if (code >= kClusterBase && theirs.clusters.at(code - kClusterBase) != mine.clusters.at(code - kClusterBase))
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
    if (text.length == 0 || (query.m_codes.characterMask & ~text.characterMask) != 0
        || queryLength > 2 * text.length)
        return 0.0;

    switch (text.form) {
    case TextForm::Ascii: {
        const AsciiSubject subject{reinterpret_cast<const unsigned char *>(text.ascii), text.length};
        return match(subject, query.m_codes, matchedIndices);
    }
    case TextForm::Utf16: {
        Scratch &buffers = scratch();
        buffers.chars.assign(text.utf16, text.utf16 + text.length);
        buffers.lower.resize(size_t(text.length));
        for (int i = 0; i < text.length; ++i)
            buffers.lower[size_t(i)] = lowerUnit(text.utf16[i]);
        const CodeSubject subject{buffers.chars.data(), buffers.lower.data(), text.length};
        return match(subject, query.m_codes, matchedIndices);
    }
    case TextForm::Clusters: {
        // Interning the string's clusters after the query's gives equal clusters equal codes.
        QStringList clusters = query.m_codes.clusters;
        std::vector<char32_t> chars;
        std::vector<char32_t> lower;
        ClusterCodes(clusters).appendCodes(QStringView(text.utf16, text.length), chars, lower);
        if (queryLength > 2 * int(chars.size()))
            return 0.0;
        const CodeSubject subject{chars.data(), lower.data(), int(chars.size())};
        return match(subject, query.m_codes, matchedIndices);
    }
    }
    return 0.0;
}

} // namespace Plinthos
