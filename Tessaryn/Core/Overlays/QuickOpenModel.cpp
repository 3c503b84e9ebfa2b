#include "Core/Overlays/QuickOpenModel.h"

#include "Core/Models/EditorFileType.h"
#include "ZorvelFiles/PathUtils.h"

namespace Tessaryn {

QuickOpenModel::QuickOpenModel(const QStringList &rootPaths, const QList<QUrl> &recentURLs, const FileSource &source,
                               QObject *parent)
    : SelectableResultList(parent), m_session(FileSearchSession::forRoots(rootPaths, recentURLs, source))
{
    // The search texts are built while the user reads the recent files.
    m_session.prepareInBackground();
    recompute();
}

QuickOpenModel::~QuickOpenModel()
{
    if (m_scoreTask)
        m_scoreTask->cancel();
}

void QuickOpenModel::recompute()
{
    if (m_scoreTask)
        m_scoreTask->cancel();
    m_scoreTask.reset();
    // The completion runs on the GUI thread and never after the task is cancelled,
    // which the destructor does, so `this` is alive whenever it runs.
    const QString asked = query();
    m_scoreTask = m_session.search(asked, [this, asked](const FileSearchResults &results) { setResults(results, asked); });
}

void QuickOpenModel::setResults(const FileSearchResults &results, const QString &forQuery)
{
    m_resultsQuery = forQuery;
    resetResults([&] { m_results = results; });
}

void QuickOpenModel::openSelected()
{
    // Return opens what the whole query finds, also when it comes before the rows have
    // followed the last keys: those results are scored now, while the keys typed after
    // the Return wait.
    if (m_resultsQuery != query()) {
        if (m_scoreTask)
            m_scoreTask->cancel();
        m_scoreTask.reset();
        const std::atomic<bool> notCancelled = false;
        if (const std::optional<FileSearchResults> results = m_session.searchNow(query(), notCancelled))
            setResults(*results, query());
    }
    if (selectedIndex() < 0 || selectedIndex() >= m_results.size())
        return;
    const QUrl url = m_results.at(selectedIndex()).url;
    emit dismissRequested();
    emit fileChosen(url);
}

void QuickOpenModel::activateRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setSelectedIndex(row);
    openSelected();
}

QVariant QuickOpenModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case FileResultRoles::file:
        return QVariant::fromValue(m_results.at(index.row()));
    case FileResultRoles::isSelected:
        return isSelected(index.row());
    case Qt::DisplayRole:
        return m_results.at(index.row()).url.fileName();
    case Qt::AccessibleTextRole: // the name as the row shows it
        return Zorvel::PathUtils::displayName(m_results.at(index.row()).url.fileName(), false,
                                              EditorFileType::hiddenExtensions());
    default:
        return {};
    }
}

} // namespace Tessaryn
