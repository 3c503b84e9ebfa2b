/*
 * Checks scoring and building of whole text lists against the same work done one string at a time.
 * The tests keep a plain string list beside the prepared one, in the same order, so an index names
 * the same text in both. They also cover scoring a subset and a cancellation flag that is already
 * raised when the work begins.
 */
#include "PlinthosTests.h"

#include "Plinthos/BatchScorer.h"

#include <QTest>

using namespace Plinthos;

namespace {

// Fills both lists in step. Index 38, for example, gives "item38 folder1/sub_5.md", since 38 % 37
// = 1 and 38 % 11 = 5.
PreparedTextList makeTexts(QStringList *strings)
{
    PreparedTextList texts;
    for (int i = 0; i < 20000; ++i) {
        const QString text = QStringLiteral("item%1 folder%2/sub_%3.md").arg(i).arg(i % 37).arg(i % 11);
        strings->append(text);
        texts.append(text);
    }
    return texts;
}

} // namespace

void BatchScorerTests::matchesSequentialScoring()
{
    QStringList strings;
    const PreparedTextList texts = makeTexts(&strings);
    const CommandScore::Query query("i7f3");
    std::atomic<bool> cancelled{false};
    const auto matches = BatchScorer::score(texts, query, nullptr, cancelled);
    QVERIFY(matches.has_value());

    std::vector<ScoredIndex> expected;
    for (int i = 0; i < strings.size(); ++i) {
        const double s = CommandScore::score(strings.at(i), "i7f3").score;
        // Texts that score zero are no matches and must be missing from the batch result too.
        if (s > 0.0)
            expected.push_back({s, quint32(i)});
    }
    // A stable sort of input order by score is what callers are promised.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const ScoredIndex &a, const ScoredIndex &b) { return a.score > b.score; });
    QVERIFY(!expected.empty());
    QCOMPARE(matches->ranked->size(), expected.size());
    QVERIFY(expected.size() > 300); // more than is put in order ahead of reading
    for (size_t i = 0; i < expected.size(); ++i) {
        // Equal scores are frequent in these texts, so comparing indices also checks that ties
        // keep input order.
        QCOMPARE(matches->ranked->at(i).index, expected[i].index);
        QCOMPARE(matches->ranked->at(i).score, expected[i].score);
    }
    // Unlike the ranked list, the indices stay in input order.
    QVERIFY(std::is_sorted(matches->indices.begin(), matches->indices.end()));
    QCOMPARE(matches->indices.size(), expected.size());
}

void BatchScorerTests::scoresOnlyTheSubset()
{
    QStringList strings;
    const PreparedTextList texts = makeTexts(&strings);
    const std::vector<quint32> subset{5, 17, 300, 19999};
    std::atomic<bool> cancelled{false};
    const auto matches = BatchScorer::score(texts, CommandScore::Query("item"), &subset, cancelled);
    QVERIFY(matches.has_value());
    // Every text starts with "item", so each member of the subset matches, up to the last valid
    // index, 19999.
    QCOMPARE(matches->indices, subset);
    QCOMPARE(matches->ranked->size(), subset.size());
}

void BatchScorerTests::builtInParallelLikeAppended()
{
    // Enough texts for several parts, with non-ASCII ones in later parts, whose offsets
    // into the shared buffers must be moved when the parts are joined.
    QStringList strings;
    for (int i = 0; i < 40000; ++i)
        strings.append(i % 1000 == 999 ? QString::fromUtf8("n\xC3\xB6te %1/r\xC3\xA9sum\xC3\xA9.md").arg(i)
                                       : QStringLiteral("note %1/resume.md").arg(i));
    std::atomic<bool> cancelled{false};
    const auto built = PreparedTextList::build(
        int(strings.size()), [&](PreparedTextList &part, int i) { part.append(strings.at(i)); }, cancelled);
    QVERIFY(built.has_value());
    QCOMPARE(built->size(), strings.size());
    const CommandScore::Query query(QString::fromUtf8("r\xC3\xA9s"));
    // 999, 20999 and 39999 are accented texts, the last one also the end of the list; the others
    // are plain ASCII.
    for (int i : {0, 999, 16383, 16384, 20999, 39999}) {
        const auto direct = CommandScore::score(strings.at(i), QString::fromUtf8("r\xC3\xA9s"));
        const auto viaList = CommandScore::scoreWithIndices(built->at(i), query);
        QCOMPARE(viaList.score, direct.score);
        QCOMPARE(viaList.matchedIndices, direct.matchedIndices);
    }
    // Two zero scores would also compare equal, so this makes sure an accented text from further
    // on really matches.
    QVERIFY(CommandScore::score(built->at(20999), query) > 0.0);

    // A raised flag must give no list at all, not a partial one.
    cancelled = true;
    QVERIFY(!PreparedTextList::build(
                 int(strings.size()), [&](PreparedTextList &part, int i) { part.append(strings.at(i)); }, cancelled)
                 .has_value());
}

void BatchScorerTests::cancelledReturnsNothing()
{
    QStringList strings;
    const PreparedTextList texts = makeTexts(&strings);
    // Raised before the call, so even a query that matches every text returns no value.
    std::atomic<bool> cancelled{true};
    QVERIFY(!BatchScorer::score(texts, CommandScore::Query("item"), nullptr, cancelled).has_value());
}
