#pragma once

#include "Core/FilePicker/FileResultRoles.h"
#include "Core/FilePicker/FileSearchSession.h"
#include "Core/Overlays/SelectableResultList.h"

#include <QUrl>

#include <optional>

namespace Tessaryn {

// The quick-open palette's state (its rows answer FileResultRoles) and decisions: the query, the ranked files of the
// workspace (recent files first while the query is empty), the first 50 of them as
// rows, the selected row and the keys that move it. It opens nothing itself: choosing
// a row asks the host to dismiss the palette and then names the chosen file. GUI
// thread only; non-empty queries are scored in the background.
class QuickOpenModel : public SelectableResultList {
    Q_OBJECT
public:
    // `rootPaths`: the workspace's root folders in order (the first gives the folder
    // texts); `recentURLs`: its recent files, most recent first.
    QuickOpenModel(const QStringList &rootPaths, const QList<QUrl> &recentURLs,
                   const FileSource &source = sharedFileIndexSource(), QObject *parent = nullptr);
    ~QuickOpenModel() override;

    // Every ranked file (the rows are the first 50).
    const FileSearchResults &results() const { return m_results; }

    // Return: the selected file, when there is one.
    void openSelected();
    // A click on a row: selects it and opens it.
    void activateRow(int row);

    QVariant data(const QModelIndex &index, int role) const override;

signals:
    // With dismissRequested, which comes first.
    void fileChosen(const QUrl &url);

private:
    int resultCount() const override { return int(m_results.size()); }
    void recompute() override;
    void setResults(const FileSearchResults &results, const QString &forQuery);

    FileSearchSession m_session;
    FileSearchResults m_results;
    // The query the results answer; the query itself may be ahead of it.
    QString m_resultsQuery;
    std::optional<FileSearchTask> m_scoreTask;
};

} // namespace Tessaryn
