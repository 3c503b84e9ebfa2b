/*
 * Serves the picker's rows to a list view from its own copy, so that the row count changes only
 * between the begin and end of a model reset. New results reset the model, while a moved selection
 * refreshes just the rows it left and entered.
 */
#include "Core/Editor/LinkPopover/LinkTargetRows.h"

namespace Tessaryn {

LinkTargetRows::LinkTargetRows(LinkTargetPicker &picker, QObject *parent)
    : QAbstractListModel(parent), m_picker(&picker), m_rows(picker.rows()), m_selected(picker.selectedIndex())
{
    connect(&picker, &LinkTargetPicker::resultsChanged, this, [this] {
        beginResetModel();
        m_rows = m_picker->rows();
        m_selected = m_picker->selectedIndex();
        endResetModel();
    });
    connect(&picker, &LinkTargetPicker::selectedIndexChanged, this, [this] {
        // Moving from 2 to 3 reports rows 2 and 3. The range check skips an index without a row,
        // such as 0 in an empty list.
        const qint64 previous = std::exchange(m_selected, m_picker->selectedIndex());
        for (const qint64 row : {previous, m_selected}) {
            if (row >= 0 && row < m_rows.size())
                emit dataChanged(index(int(row)), index(int(row)), {FileResultRoles::isSelected});
        }
    });
}

int LinkTargetRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LinkTargetRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case FileResultRoles::file:
        return QVariant::fromValue(m_rows.at(index.row()));
    case FileResultRoles::isSelected:
        return index.row() == m_selected;
    default:
        return {};
    }
}

} // namespace Tessaryn
