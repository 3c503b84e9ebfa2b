#pragma once

#include "Core/FilePicker/FileSearchTask.h"
#include "Core/FilePicker/ScoredFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// The rows of the inline list offered while a link's target is typed: matching
// workspace files, best first, or one row taking URL-like text as an external link.
// GUI thread only.
class LinkAutocompleteModel : public QObject {
    Q_OBJECT
public:
    // One row: a scored file, or the typed text as an address.
    struct Result {
        enum class Kind { file, url };
        Kind kind = Kind::file;
        ScoredFile file; // file rows
        QString text;    // url rows

        static Result fileRow(const ScoredFile &file) { return {Kind::file, file, {}}; }
        static Result urlRow(const QString &text) { return {Kind::url, {}, text}; }
        // The row's identity: the file's address, or "url:" and the text.
        QString id() const;
    };

    // Only this many leading results are shown, navigated and selectable.
    static constexpr qsizetype visibleLimit = 50;

    using QObject::QObject;

    const QList<Result> &results() const { return m_results; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    QList<Result> visibleResults() const { return m_results.mid(0, visibleLimit); }
    std::optional<Result> selectedResult() const;

    // Inputs, set by the owner before the first query.
    QList<QUrl> files;
    std::optional<QUrl> rootURL;
    bool allowURLEntry = false;

    // Recomputes the rows for the text typed so far. An empty query lists every file at
    // once; otherwise the files are ranked in the background (the previous search is
    // cancelled) and the rows replaced when the ranking arrives.
    void updateQuery(const QString &query);
    // Whether the rows still wait for the ranking of the last query (they are those of
    // an earlier one meanwhile).
    bool isRanking() const { return m_scoreTask.has_value(); }
    void moveUp();
    void moveDown();
    // A click on a visible row: announced as chosen when the row exists. A listener
    // may end the completion, and with it this model, from the announcement.
    void choose(qint64 row);

signals:
    void resultsChanged();
    void selectedIndexChanged();
    void chosen(const Tessaryn::LinkAutocompleteModel::Result &result);

private:
    void setResults(QList<Result> results);
    void setSelectedIndex(qint64 index);

    QList<Result> m_results;
    qint64 m_selectedIndex = 0;
    std::optional<FileSearchTask> m_scoreTask;
};

} // namespace Tessaryn
