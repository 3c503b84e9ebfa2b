/*
 * Mirrors a plugin's outline into a flat Qt list model. The model keeps its own copy of the
 * headings and the active id, and views read only that copy. reload refreshes both when the
 * headings or the plugin change, while updateActiveRow follows scrolling and touches just the
 * active mark.
 */
#include "Markloom/Outline/OutlineListModel.h"

#include "Markloom/Outline/OutlinePlugin.h"

namespace Markloom {

OutlineListModel::OutlineListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void OutlineListModel::setPlugin(OutlinePlugin *plugin)
{
    if (plugin == m_plugin)
        return;
    // Cuts every connection from the old plugin, so neither its changes nor its later destruction
    // can reload a model that now shows another one.
    if (m_plugin)
        disconnect(m_plugin, nullptr, this, nullptr);
    m_plugin = plugin;
    if (m_plugin) {
        connect(m_plugin, &OutlinePlugin::headingsChanged, this, &OutlineListModel::reload);
        connect(m_plugin, &OutlinePlugin::topVisiblePositionChanged, this, &OutlineListModel::updateActiveRow);
        connect(m_plugin, &QObject::destroyed, this, [this] {
            // The plugin's own part is already destroyed when this signal comes; with the pointer
            // null, reload takes the empty lists instead of calling into it.
            m_plugin = nullptr;
            reload();
        });
    }
    reload();
}

void OutlineListModel::reload()
{
    const QList<HeadingItem> headings = m_plugin ? m_plugin->headings() : QList<HeadingItem>();
    const std::optional<QString> activeID = m_plugin ? m_plugin->activeHeadingID() : std::nullopt;
    // Three headings replaced by three emit one change for rows 0 to 2, with all roles; three
    // replaced by four reset the model. Empty lists go to the reset, as they have no row to name.
    if (headings.size() == m_headings.size() && !headings.isEmpty()) {
        // Same number of rows (typing in a heading): the rows change in place, so the
        // list keeps its scroll position.
        m_headings = headings;
        m_activeID = activeID;
        emit dataChanged(index(0), index(int(m_headings.size()) - 1));
        return;
    }
    beginResetModel();
    m_headings = headings;
    m_activeID = activeID;
    endResetModel();
}

void OutlineListModel::updateActiveRow()
{
    const std::optional<QString> activeID = m_plugin ? m_plugin->activeHeadingID() : std::nullopt;
    if (activeID == m_activeID)
        return;
    // activeRow() looks up m_activeID, so the old row must be found before the id is replaced.
    // Moving from row 2 to row 5 repaints those two; a side without a row is skipped.
    const std::optional<int> before = activeRow();
    m_activeID = activeID;
    const std::optional<int> after = activeRow();
    for (const std::optional<int> &row : {before, after}) {
        if (row)
            emit dataChanged(index(*row), index(*row), {ActiveRole});
    }
}

std::optional<int> OutlineListModel::activeRow() const
{
    if (!m_activeID)
        return std::nullopt;
    for (qsizetype row = 0; row < m_headings.size(); ++row) {
        if (m_headings.at(row).id == *m_activeID)
            return int(row);
    }
    return std::nullopt;
}

int OutlineListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant OutlineListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_headings.size())
        return {};
    const HeadingItem &heading = m_headings.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return heading.text;
    case IdRole:
        return heading.id;
    case LevelRole:
        return heading.level;
    case PositionRole:
        return heading.pos;
    case ActiveRole:
        // An empty optional equals no id, so without an active heading this is false for every
        // row.
        return m_activeID == heading.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> OutlineListModel::roleNames() const
{
    // Starts from the inherited names so that the standard roles, the heading's text among them,
    // stay reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "headingID");
    names.insert(LevelRole, "level");
    names.insert(PositionRole, "pos");
    names.insert(ActiveRole, "active");
    return names;
}

} // namespace Markloom
