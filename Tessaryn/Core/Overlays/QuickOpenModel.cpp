#include "Core/Overlays/QuickOpenModel.h"

#include "Core/Models/EditorFileType.h"
#include "ZorvelFiles/PathUtils.h"

namespace Tessaryn {

QuickOpenModel::QuickOpenModel(const QStringList &rootPaths, const QList<QUrl> &recentURLs, const FileSource &source,
                               QObject *parent)
    : QAbstractListModel(parent), m_session(FileSearchSession::forRoots(rootPaths, recentURLs, source))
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

void QuickOpenModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    setSelectedIndex(0);
    recompute();
}

void QuickOpenModel::recompute()
{
    if (m_scoreTask)
        m_scoreTask->cancel();
    m_scoreTask.reset();
    // The completion runs on the GUI thread and never after the task is cancelled,
    // which the destructor does, so `this` is alive whenever it runs.
    m_scoreTask = m_session.search(m_query, [this](const FileSearchResults &results) { setResults(results); });
}

void QuickOpenModel::setResults(const FileSearchResults &results)
{
    beginResetModel();
    m_results = results;
    endResetModel();
    emit resultsChanged();
}

void QuickOpenModel::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    const int previous = m_selectedIndex;
    m_selectedIndex = index;
    for (int row : {previous, index}) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(this->index(row), this->index(row), {FileResultRoles::isSelected});
    }
    emit selectedIndexChanged(index);
}

void QuickOpenModel::moveUp()
{
    if (m_selectedIndex > 0)
        setSelectedIndex(m_selectedIndex - 1);
}

void QuickOpenModel::moveDown()
{
    if (m_selectedIndex < std::min(m_results.size() - 1, maximumRows - 1))
        setSelectedIndex(m_selectedIndex + 1);
}

bool QuickOpenModel::showsNoMatches() const
{
    return m_results.isEmpty() && !m_query.isEmpty();
}

void QuickOpenModel::openSelected()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_results.size())
        return;
    const QUrl url = m_results.at(m_selectedIndex).url;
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

void QuickOpenModel::dismiss()
{
    emit dismissRequested();
}

int QuickOpenModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::min(m_results.size(), maximumRows);
}

QVariant QuickOpenModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case FileResultRoles::file:
        return QVariant::fromValue(m_results.at(index.row()));
    case FileResultRoles::isSelected:
        return index.row() == m_selectedIndex;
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
