/*
 * Checks the command scorer in three ways: against a plain recursive model on random text, against
 * tables of scores worked out by hand, and against itself when the text comes from a prepared
 * list. The table tests share one row check, and Qt Test fills their rows from the function of the
 * same name ending in _data. Expected scores are written as products of the single penalties, so a
 * failing row shows which rule is involved. Positions count whole characters, not UTF-16 units.
 */
#include "PlinthosTests.h"

#include "Plinthos/CommandScore.h"
#include "Plinthos/PreparedTextList.h"

#include <QTest>

#include <cmath>
#include <map>
#include <random>

using Plinthos::CommandScore;

namespace {

// The fast scorer and the expected products may multiply in a different order, which can change
// the last bits of a double.
bool closeTo(double actual, double expected)
{
    return std::abs(actual - expected) < 1e-9;
}

// The scoring rules written as plainly as possible, on ASCII text: the recursion with a
// memo of its own and no shortcuts, to check the fast scorer against.
class PlainScorer {
public:
    PlainScorer(const QString &string, const QString &query)
        : m_chars(string), m_abbrev(query), m_lower(string.toLower()), m_lowerAbbrev(query.toLower())
    {
    }

    // Returns the best score for matching the query from ai on against the text from si on, with
    // the positions used. It tries each place where the next query character occurs, scores the
    // rest recursively and multiplies in the penalties for the way there.
    std::pair<double, QList<int>> inner(int si, int ai)
    {
        // With the query used up, text left over costs a factor of 0.99: "ab" scores 1.0 on "ab"
        // but 0.99 on "abc".
        if (ai == m_abbrev.size())
            return {si == m_chars.size() ? 1.0 : 0.99, {}};
        // The result depends on these two indices alone, so they are the whole memo key.
        const auto key = std::make_pair(si, ai);
        if (auto it = m_memo.find(key); it != m_memo.end())
            return it->second;
        double best = 0.0;
        QList<int> bestPositions;
        for (int i = si; i < m_chars.size(); ++i) {
            if (m_lower[i] != m_lowerAbbrev[ai])
                continue;
            auto [s, rest] = inner(i + 1, ai + 1);
            // Penalties only lower a score, so a candidate that does not beat the best here cannot
            // do so after them.
            if (s > best) {
                // A character that directly follows the last match, or opens the text, costs
                // nothing extra.
                if (i != si) {
                    const QChar before = m_chars[i - 1];
                    if (isGap(before)) {
                        s *= 0.8;
                        // Counts the separators skipped before the one directly ahead of the
                        // match. For "ac" on "a_b_c", si is 1 and i is 4: the range covers "_b"
                        // and finds one, so the factor is 0.8 * 0.999. With si = 0 nothing has
                        // matched yet and the skipped ones are free.
                        const int n = count(si, i - 1, &isGap);
                        if (n > 0 && si > 0)
                            s *= std::pow(0.999, n);
                    } else if (isSpace(before)) {
                        s *= 0.9;
                        const int n = count(si, i - 1, &isSpace);
                        if (n > 0 && si > 0)
                            s *= std::pow(0.999, n);
                    } else {
                        // A jump into the middle of a word costs 0.3 and 0.999 for each skipped
                        // character: "ac" on "abxc" skips two.
                        s *= 0.3;
                        if (si > 0)
                            s *= std::pow(0.999, i - si);
                    }
                }
                if (m_chars[i] != m_abbrev[ai])
                    s *= 0.9999;
            }
            // Tries two query characters against one place: either they are swapped in the text,
            // or the query doubles a letter that the text has once. Since this route is worth a
            // tenth of a score of at most 1, it is tried only below 0.1. "ba" on "ab" finds b at 1
            // with a before it and scores 0.1; "book" on "bok" takes the doubled branch.
            if (i >= 1 && ai + 1 < m_lowerAbbrev.size() && s < 0.1
                && (m_lower[i - 1] == m_lowerAbbrev[ai + 1]
                    || (m_lowerAbbrev[ai + 1] == m_lowerAbbrev[ai] && m_lower[i - 1] != m_lowerAbbrev[ai]))) {
                auto [t, trest] = inner(i + 1, ai + 2);
                // Both query characters are covered by the single position i, so a swap gives one
                // position fewer than the query has characters.
                if (s < t * 0.1) {
                    s = t * 0.1;
                    rest = trest;
                }
            }
            // The strict comparison keeps the earliest of equal matches: for "bok" on "book"
            // either o gives 0.2997, and position 1 stays.
            if (s > best) {
                best = s;
                bestPositions = QList<int>{i} + rest;
            }
        }
        m_memo[key] = {best, bestPositions};
        return {best, bestPositions};
    }

private:
    static bool isGap(QChar c) { return QStringLiteral("\\/_+.#\"@[({&").contains(c); }
    // The hyphen belongs to the spaces, so a match after it costs 0.9 and not 0.8.
    static bool isSpace(QChar c) { return QStringLiteral(" \t\n-").contains(c); }
    int count(int from, int to, bool (*inClass)(QChar)) const
    {
        // The range leaves out its end, so the separator directly ahead of the match is not
        // counted.
        int n = 0;
        for (int k = from; k < to; ++k)
            n += inClass(m_chars[k]) ? 1 : 0;
        return n;
    }

    QString m_chars, m_abbrev, m_lower, m_lowerAbbrev;
    std::map<std::pair<int, int>, std::pair<double, QList<int>>> m_memo;
};

// Checks the current data row: string, query, expected score and matched positions.
void verifyScoreRow()
{
    QFETCH(QString, string);
    QFETCH(QString, query);
    QFETCH(double, score);
    QFETCH(QList<int>, positions);

    const CommandScore::Result result = CommandScore::score(string, query);
    // Seventeen digits are enough to tell any two doubles apart in the failure message. A failed
    // check returns only from this helper, so the tests that use it do nothing after the call.
    QVERIFY2(closeTo(result.score, score), qPrintable(QString::number(result.score, 'g', 17)));
    QCOMPARE(result.matchedIndices, positions);
}

} // namespace

void CommandScoreTests::agreesWithPlainRecursion()
{
    // Small alphabets make repeats, swaps and separators frequent, which is where the
    // fast scorer's shortcuts could go wrong.
    std::mt19937 random(7);
    // Holds both cases of two letters and members of both separator classes. With the fixed seed a
    // failing round comes back on each run.
    const QString alphabet = QStringLiteral("abAB/_ .-");
    auto randomText = [&](int maxLength) {
        QString text;
        // The length runs from 0 to maxLength inclusive, so empty texts occur as well.
        const int length = int(random() % quint32(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text.append(alphabet[int(random() % quint32(alphabet.size()))]);
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        // Mostly short strings; every fourth one long enough to be searched in blocks.
        const QString string = randomText(round % 4 == 0 ? 40 : 14);
        const QString query = randomText(5);
        // The plain recursion gives an empty query 0.99 on a text with characters left, while the
        // scorer defines it as 1.0, so the two cannot be compared here.
        if (query.isEmpty())
            continue;
        const auto expected = PlainScorer(string, query).inner(0, 0);
        const auto actual = CommandScore::score(string, query);
        const QByteArray context = (string + " | " + query).toUtf8();
        QVERIFY2(closeTo(actual.score, expected.first), context.constData());
        QCOMPARE(actual.matchedIndices, expected.first > 0 ? expected.second : QList<int>{});
    }
}

void CommandScoreTests::workedScores_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("query");
    QTest::addColumn<double>("score");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("exact") << "abc" << "abc" << 1.0 << QList<int>{0, 1, 2};
    QTest::newRow("prefix") << "abc" << "ab" << 0.99 << QList<int>{0, 1};
    QTest::newRow("other case") << "ABC" << "abc" << 0.9999 * 0.9999 * 0.9999 << QList<int>{0, 1, 2};
    QTest::newRow("jump, left over") << "abcd" << "ac" << 0.99 * 0.3 * 0.999 << QList<int>{0, 2};
    QTest::newRow("jump, consumed") << "abxc" << "ac" << 0.3 * 0.999 * 0.999 << QList<int>{0, 3};
    QTest::newRow("late start") << "xabc" << "abc" << 0.3 << QList<int>{1, 2, 3};
    // Starting at the first a leaves a jump to b, 0.3 * 0.999 = 0.2997; starting at the second
    // costs only the late start, 0.3.
    QTest::newRow("later start wins") << "aab" << "ab" << 0.3 << QList<int>{1, 2};
    QTest::newRow("extension") << "notes.md" << "md" << 0.8 << QList<int>{6, 7};
    // The dot at 1 is skipped before anything has matched, so only the factor of 0.8 for the dot
    // at 3 applies.
    QTest::newRow("first char not counted") << "a.b.c" << "c" << 0.8 << QList<int>{4};
    QTest::newRow("gap skip") << "a_b_c" << "ac" << 0.8 * 0.999 << QList<int>{0, 4};
    QTest::newRow("space") << "my notes" << "mn" << 0.99 * 0.9 << QList<int>{0, 3};
    QTest::newRow("underscore") << "foo_bar" << "fb" << 0.99 * 0.8 << QList<int>{0, 4};
    QTest::newRow("path") << "src/main.c" << "smc" << 0.8 * 0.8 << QList<int>{0, 4, 9};
    QTest::newRow("swap") << "ab" << "ba" << 0.1 << QList<int>{1};
    // The swap's 0.1 times 0.99 for the c left over.
    QTest::newRow("swap, left over") << "abc" << "ba" << 0.099 << QList<int>{1};
    QTest::newRow("swap in the middle") << "abc" << "acb" << 0.1 << QList<int>{0, 2};
    QTest::newRow("earlier of equal") << "book" << "bok" << 0.2997 << QList<int>{0, 1, 3};
    QTest::newRow("no match") << "readme" << "xyz" << 0.0 << QList<int>{};
    QTest::newRow("query longer") << "ab" << "abc" << 0.0 << QList<int>{};
    QTest::newRow("doubled letter") << "bok" << "book" << 0.1 << QList<int>{0, 1, 2};
    QTest::newRow("doubled at end") << "ab" << "abb" << 0.1 << QList<int>{0, 1};
    // The doubled-letter rule needs a character before the match to look at, and position 0 has
    // none.
    QTest::newRow("not on first char") << "ab" << "aab" << 0.0 << QList<int>{};
}

void CommandScoreTests::workedScores()
{
    verifyScoreRow();
}

void CommandScoreTests::emptyInputs()
{
    const auto emptyBoth = CommandScore::score(QString(), QString());
    QCOMPARE(emptyBoth.score, 1.0);
    QVERIFY(emptyBoth.matchedIndices.isEmpty());
    // An empty query scores a full 1.0 on any text, without the factor for characters left over.
    const auto emptyQuery = CommandScore::score("notes.md", QString());
    QCOMPARE(emptyQuery.score, 1.0);
    QVERIFY(emptyQuery.matchedIndices.isEmpty());
    const auto emptyString = CommandScore::score(QString(), "a");
    QCOMPARE(emptyString.score, 0.0);
    QVERIFY(emptyString.matchedIndices.isEmpty());
}

void CommandScoreTests::unicodeCharacters_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("query");
    QTest::addColumn<double>("score");
    QTest::addColumn<QList<int>>("positions");

    const QString eAcuteComposed = QString(QChar(0x00E9));
    const QString eAcuteDecomposed = QStringLiteral("e") + QChar(0x0301);
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // woman ZWJ girl

    // The letter with its combining accent is one character at position 3 and equals the composed
    // form, with no case penalty.
    QTest::newRow("canonically equal") << "caf" + eAcuteDecomposed << "caf" + eAcuteComposed << 1.0
                                       << QList<int>{0, 1, 2, 3};
    QTest::newRow("upper accented") << QString(QChar(0x00C9)) + "t" + eAcuteComposed << eAcuteComposed + "t"
                                    << 0.99 * 0.9999 << QList<int>{0, 1};
    QTest::newRow("accent is not the letter") << "caf" + eAcuteComposed << "cafe" << 0.0 << QList<int>{};
    // The emoji sequence takes position 0 and the space 1, so x is at 2: 0.9 for following a
    // space, 0.99 for the rest.
    QTest::newRow("cluster counts once") << family + " x.md" << "x" << 0.99 * 0.9 << QList<int>{2};
    QTest::newRow("cluster matches whole") << "a" + family + "b" << "a" + family + "b" << 1.0
                                           << QList<int>{0, 1, 2};
    // The pair is neither a gap nor a space to the scorer, so b after it costs the full 0.3.
    QTest::newRow("CR LF is one character") << "a\r\nb" << "b" << 0.3 << QList<int>{2};
    // Its lower case is two code points, yet it must stay one position, so "stan" starts at 1.
    QTest::newRow("dotted capital I") << QString(QChar(0x0130)) + "stanbul" << "stan" << 0.99 * 0.3
                                      << QList<int>{1, 2, 3, 4};
}

void CommandScoreTests::unicodeCharacters()
{
    verifyScoreRow();
}

void CommandScoreTests::longQueryStatesDoNotCollide()
{
    // With a key of si × 1000 + ai, states of a 1500-character query would share entries.
    QString text;
    // Seven and 26 share no factor, so the letters repeat only after 26 steps. A key like the one
    // above would give the states (0, 1000) and (1, 0) the same entry.
    for (int i = 0; i < 1500; ++i)
        text.append(QChar(u'a' + (i * 7) % 26));
    const auto exact = CommandScore::score(text, text);
    QCOMPARE(exact.score, 1.0);
    QCOMPARE(exact.matchedIndices.size(), 1500);
    QCOMPARE(exact.matchedIndices.last(), 1499);

    // Without its first character the query matches from position 1 to the end, so the late
    // start's 0.3 is the only penalty.
    const auto shifted = CommandScore::score(text, text.mid(1));
    QVERIFY(closeTo(shifted.score, 0.3));
    QCOMPARE(shifted.matchedIndices.first(), 1);
}

void CommandScoreTests::preparedTextsScoreLikeStrings_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("query");
    QTest::newRow("ascii") << "docs/Plan Notes.md" << "pn";
    QTest::newRow("accented") << QString::fromUtf8("Résumé_final.md") << "rf";
    QTest::newRow("clusters") << QString::fromUtf8("e\xCC\x81t\xC3\xA9 \xF0\x9F\x98\x80 notes.md") << "tn";
    QTest::newRow("transposition") << "readme.md" << "erad";
}

void CommandScoreTests::preparedTextsScoreLikeStrings()
{
    QFETCH(QString, string);
    QFETCH(QString, query);

    Plinthos::PreparedTextList texts;
    // Keeps the tested text from being the first in the list, so an offset wrongly taken as zero
    // would show.
    texts.append(QStringLiteral("unrelated"));
    // Appended in two pieces, which must score like the whole string.
    const int joined = texts.append({QStringView(string).left(3), QStringView(string).mid(3)});
    const CommandScore::Query prepared(query);
    const auto direct = CommandScore::score(string, query);
    const auto viaList = CommandScore::scoreWithIndices(texts.at(joined), prepared);
    // Each row has to match, since two zero scores would agree without proving anything.
    QVERIFY(direct.score > 0.0);
    QCOMPARE(viaList.score, direct.score);
    QCOMPARE(viaList.matchedIndices, direct.matchedIndices);
    // Scoring without positions must give the same value as scoring with them.
    QCOMPARE(CommandScore::score(texts.at(joined), prepared), direct.score);
}

// A query extends another when it begins with all of the other's characters, and a query extends
// itself. A shorter one, or one that differs in its last character, does not.
void CommandScoreTests::queryExtension()
{
    const CommandScore::Query note("note");
    QVERIFY(CommandScore::Query("notes").extends(note));
    QVERIFY(note.extends(note));
    QVERIFY(!CommandScore::Query("not").extends(note));
    QVERIFY(!CommandScore::Query("nota").extends(note));
    // Adding a combining accent changes the last character instead of adding one.
    const CommandScore::Query cafe("cafe");
    QVERIFY(!CommandScore::Query(QStringLiteral("cafe") + QChar(0x0301)).extends(cafe));
}
