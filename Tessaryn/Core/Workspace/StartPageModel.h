#pragma once

#include "Core/FilePicker/FileSearchTask.h"
#include "Core/FilePicker/ScoredFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

class WorkspaceState;

// What the start page shows and does: a fuzzy search over the files of the window's
// active workspace (its recent files while the query is empty), a highlighted row among
// the first few results, and the ways out (open the row, create a file named after the
// query, show the open panel; a draft is the window's New Draft command). One model per
// start page; GUI thread only, the scoring runs in the background.
class StartPageModel : public QObject {
    Q_OBJECT
public:
    // Only this many results are shown and can be highlighted.
    static constexpr int visibleRows = 6;

    // Holds the window state weakly. A file to open is announced (openRequested); the
    // host opens it where it decides.
    explicit StartPageModel(WorkspaceState *workspaceState, QObject *parent = nullptr);
    ~StartPageModel() override;

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QList<ScoredFile> &results() const { return m_results; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    bool hasRoots() const { return m_hasRoots; }
    bool fieldFocused() const { return m_fieldFocused; }
    void setFieldFocused(bool focused);
    // The active workspace's recent files, most recent first.
    QList<QUrl> spaceRecents() const;

    // Re-reads whether the workspace has roots, forgets the file list and searches again.
    void reload();
    // Searches for the current query; a newer search cancels the one in flight.
    void rescore();
    void moveSelection(int rows);
    // Opens the highlighted result, or creates a file named after the query.
    void openSelected();
    // Opens a result row (a click on it); nothing for a row that is not there.
    void openResult(int row);
    // Creates a Markdown file named after `name` in the first root folder (an existing
    // one is reused, never overwritten) and opens it. A failed write is shown as a toast
    // and opens nothing.
    void createNamed(const QString &name);
    void openPanel();

signals:
    void queryChanged();
    void resultsChanged();
    void selectedIndexChanged();
    void hasRootsChanged();
    void fieldFocusedChanged();
    // A chosen or created file is to be opened.
    void openRequested(const QUrl &file);

private:
    std::optional<QList<QUrl>> activeRoots() const;
    const QList<QUrl> &candidates();
    void setResults(const QList<ScoredFile> &results);

    QString m_query;
    QList<ScoredFile> m_results;
    int m_selectedIndex = 0;
    bool m_hasRoots = false;
    bool m_fieldFocused = false;
    std::optional<QList<QUrl>> m_candidates;
    std::optional<FileSearchTask> m_scoreTask;
    QPointer<WorkspaceState> m_workspaceState;
    std::function<void()> m_unsubscribeRoots;
};

} // namespace Tessaryn
