/*
 * Keeps a copy of the completion model's visible results and selection and serves list views from
 * that copy. A change of results replaces the copy inside a model reset, while a change of
 * selection only announces the rows whose highlight flips.
 */
#include "Core/Editor/LinkAutocomplete/LinkAutocompleteRows.h"

#include <QCoreApplication>

namespace Tessaryn {

LinkAutocompleteRows::LinkAutocompleteRows(LinkAutocompleteModel &model, QObject *parent)
    : QAbstractListModel(parent), m_model(&model), m_rows(model.visibleResults()), m_selected(model.selectedIndex())
{
    connect(&model, &LinkAutocompleteModel::resultsChanged, this, [this] {
        beginResetModel();
        m_rows = m_model->visibleResults();
        m_selected = m_model->selectedIndex();
        endResetModel();
    });
    // Moving the selection from row 2 to row 3 announces just these two rows, and only for the
    // selected role. Either index may lie outside the copied rows, so each is checked before an
    // index is made from it.
    connect(&model, &LinkAutocompleteModel::selectedIndexChanged, this, [this] {
        const qint64 previous = std::exchange(m_selected, m_model->selectedIndex());
        for (const qint64 row : {previous, m_selected}) {
            if (row >= 0 && row < m_rows.size())
                emit dataChanged(index(int(row)), index(int(row)), {FileResultRoles::isSelected});
        }
    });
}

int LinkAutocompleteRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LinkAutocompleteRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LinkAutocompleteModel::Result &row = m_rows.at(index.row());
    const bool isURL = row.kind == LinkAutocompleteModel::Result::Kind::url;
    switch (role) {
    case FileResultRoles::file:
        return isURL ? QVariant() : QVariant::fromValue(row.file);
    case FileResultRoles::isSelected:
        return index.row() == m_selected;
    case urlTextRole:
        return isURL ? QVariant(row.text) : QVariant();
    case Qt::AccessibleTextRole:
        return isURL ? QCoreApplication::translate("LinkAutocompleteView", "Insert link ") + row.text
                     : row.file.url.fileName(QUrl::FullyDecoded);
    default:
        return {};
    }
}

} // namespace Tessaryn
