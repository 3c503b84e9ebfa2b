// File names and paths from disk and from what the user types: the name rules,
// rename commits, wiki targets, link paths and the fuzzy scorer, on any Unicode.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/LinkPath/LinkPath.h"
#include "Plinthos/BatchScorer.h"
#include "Plinthos/CommandScore.h"
#include "Plinthos/PreparedTextList.h"
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelWorkspace/Switcher/SwitcherLayout.h"

#include <QUrl>

namespace PathUtils = Zorvel::PathUtils;

namespace {

// File names as the file search holds them (prepared once, ASCII packed as bytes,
// names read from disk appended as UTF-8 without decoding) score as the same names
// scored one by one, and the search over all of them finds exactly those.
void checkPreparedScoring(const QByteArray &input, const QString &query)
{
    using namespace Plinthos;
    const qsizetype middle = input.size() / 2;
    const QList<QByteArray> names{input.left(middle), input.mid(middle), input};
    PreparedTextList list;
    QStringList texts;
    for (const QByteArray &name : names) {
        list.append({QUtf8StringView(name)});
        texts << QString::fromUtf8(name);
        list.append(QStringView(texts.last()));
        texts << texts.last();
    }
    const CommandScore::Query prepared(query);
    std::vector<quint32> matching;
    for (int i = 0; i < list.size(); ++i) {
        const double score = CommandScore::score(list.at(i), prepared);
        FUZZ_CHECK(score == CommandScore::score(texts.at(i), query).score);
        FUZZ_CHECK(CommandScore::scoreWithIndices(list.at(i), prepared).score == score);
        if (score > 0)
            matching.push_back(quint32(i));
    }
    const std::atomic<bool> cancelled{false};
    const std::optional<BatchMatches> found = BatchScorer::score(list, prepared, nullptr, cancelled);
    FUZZ_CHECK(found && found->indices == matching);
}

} // namespace

FUZZ_TARGET("paths")
{
    static const QSet<QString> hidden{QStringLiteral("md"), QStringLiteral("markdown")};
    for (const QString &text : Fuzz::textsOf(input)) {
        const qsizetype middle = text.size() / 2;
        const QString first = text.left(middle);
        const QString second = text.mid(middle);

        (void)PathUtils::pathExtension(text);
        (void)PathUtils::deletingPathExtension(text);
        (void)PathUtils::lastPathComponent(text);
        (void)PathUtils::composed(text);
        (void)PathUtils::displayName(text, false, hidden);
        (void)PathUtils::displayName(text, true, hidden);
        (void)PathUtils::preservingExtension(first, second, false);
        (void)PathUtils::stripExtension(text, {QStringLiteral("md")});
        (void)PathUtils::isGeneratedUntitled(text);
        (void)PathUtils::subtreeBounds(text);
        (void)PathUtils::storedAddress(text, false);
        for (const bool isDirectory : {false, true}) {
            // A committed rename is always one usable path component.
            if (const auto name = PathUtils::committedName(first, second, isDirectory, hidden))
                FUZZ_CHECK(PathUtils::isSinglePathComponent(*name));
        }
        if (const auto stem = PathUtils::stemFromTitle(text))
            FUZZ_CHECK(stem->toUtf8().size() <= 200 && PathUtils::isSinglePathComponent(*stem + QStringLiteral(".md")));
        (void)Zorvel::SwitcherLayout::committedName(text);

        (void)Zorvel::WikiTargetIndex::normalize(text);
        (void)Zorvel::WikiTargetIndex::root(text, {first, QStringLiteral("/")});
        (void)Zorvel::WikiTargetIndex::nearest({first, second, text}, {QStringLiteral("/"), first});

        (void)Tessaryn::LinkPath::relative(QUrl::fromLocalFile(first), QUrl::fromLocalFile(second));

        // Matched positions lie inside the string, ascending.
        const auto match = Plinthos::CommandScore::score(first, second);
        FUZZ_CHECK(match.score >= 0.0 && match.score <= 1.0);
        for (qsizetype i = 0; i < match.matchedIndices.size(); ++i) {
            FUZZ_CHECK(match.matchedIndices[i] >= 0 && match.matchedIndices[i] < first.size());
            FUZZ_CHECK(i == 0 || match.matchedIndices[i - 1] < match.matchedIndices[i]);
        }
    }
    checkPreparedScoring(input, QString::fromUtf8(input.left(8)));
}
