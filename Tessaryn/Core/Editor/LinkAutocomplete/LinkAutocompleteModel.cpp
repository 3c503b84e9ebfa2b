/*
 * Keeps the rows of a link completion and the selected row. A new query drops the running search
 * and moves the selection to the top, then gives one address row, a background ranking or the
 * plain file list. The first and last replace the rows within the call, a ranking does so later,
 * and meanwhile the old rows remain. Selection, movement and choice share the same visible limit.
 */
#include "Core/Editor/LinkAutocomplete/LinkAutocompleteModel.h"

#include "Core/FilePicker/FileSearcher.h"

#include <QPointer>
#include <QRegularExpression>

namespace Tessaryn {

QString LinkAutocompleteModel::Result::id() const
{
    return kind == Kind::file ? file.url.toString() : QStringLiteral("url:") + text;
}

std::optional<LinkAutocompleteModel::Result> LinkAutocompleteModel::selectedResult() const
{
    // With no rows the bound is 0, so the initial index 0 already gives none.
    if (m_selectedIndex < std::min(m_results.size(), visibleLimit))
        return m_results.at(m_selectedIndex);
    return std::nullopt;
}

void LinkAutocompleteModel::updateQuery(const QString &query)
{
    if (m_scoreTask)
        m_scoreTask->cancel();
    m_scoreTask.reset();
    setSelectedIndex(0);

    static const QRegularExpression address(QStringLiteral("^(https?|ftp|file|mailto|tel):"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A scheme with its colon is required, in either case: “HTTPS:” makes an address row, while
    // “example.com” is searched for among the files.
    if (allowURLEntry && address.match(query).hasMatch()) {
        setResults({Result::urlRow(query)});
        return;
    }

    const std::optional<QString> rootPath = rootURL ? std::optional<QString>(rootURL->toLocalFile()) : std::nullopt;
    if (!query.isEmpty()) {
        QPointer<LinkAutocompleteModel> self(this);
        m_scoreTask = FileSearcher::search(query, files, rootPath.value_or(QString()), {},
                                           [self](const QList<ScoredFile> &scored) {
                                               if (!self)
                                                   return;
                                               // Cleared before the rows are announced, so that
                                               // listeners to resultsChanged find isRanking() false
                                               // and can act on the new rows.
                                               self->m_scoreTask.reset();
                                               QList<Result> rows;
                                               rows.reserve(scored.size());
                                               for (const ScoredFile &file : scored)
                                                   rows << Result::fileRow(file);
                                               self->setResults(std::move(rows));
                                           });
        return;
    }

    // Every candidate in the order given, with its folder relative to the root.
    QList<Result> rows;
    rows.reserve(files.size());
    for (const QUrl &file : std::as_const(files)) {
        ScoredFile scored;
        scored.url = file;
        scored.score = 1.0;
        scored.relativePath = rootPath ? FileSearcher::relPath(file, *rootPath) : QString();
        rows << Result::fileRow(scored);
    }
    setResults(std::move(rows));
}

void LinkAutocompleteModel::choose(qint64 row)
{
    if (row < 0 || row >= std::min(m_results.size(), visibleLimit))
        return;
    // Copied because a listener may destroy the model, and its rows with it, while the signal is
    // still being delivered.
    const Result result = m_results.at(row);
    emit chosen(result);
}

void LinkAutocompleteModel::moveUp()
{
    if (m_selectedIndex >= 1)
        setSelectedIndex(m_selectedIndex - 1);
}

void LinkAutocompleteModel::moveDown()
{
    // Stops at the last visible row without wrapping: of 60 rows, index 49 is the end. With no
    // rows the bound is -1 and nothing moves.
    if (m_selectedIndex < std::min(m_results.size(), visibleLimit) - 1)
        setSelectedIndex(m_selectedIndex + 1);
}

void LinkAutocompleteModel::setResults(QList<Result> results)
{
    m_results = std::move(results);
    // Sent even when the rows are the same as before, since listeners also take it as the sign
    // that a query has been answered.
    emit resultsChanged();
}

void LinkAutocompleteModel::setSelectedIndex(qint64 index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

} // namespace Tessaryn
