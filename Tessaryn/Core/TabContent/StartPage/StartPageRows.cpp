/*
 * Presents the results of a StartPageModel to Qt views as a flat, read-only list. It copies no
 * rows: rowCount and data ask the model each time, and the model's two signals are passed on as a
 * reset or as a change of the selected role.
 */
#include "Core/TabContent/StartPage/StartPageRows.h"

#include "Core/FilePicker/FileResultRoles.h"
#include "Core/Workspace/StartPageModel.h"

namespace Tessaryn {

StartPageRows::StartPageRows(StartPageModel *model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
{
    connect(model, &StartPageModel::resultsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(model, &StartPageModel::selectedIndexChanged, this, [this] {
        // An empty list has no first or last index to name.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {FileResultRoles::isSelected});
    });
}

int StartPageRows::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent counts none.
    if (parent.isValid() || !m_model)
        return 0;
    return int(std::min<qsizetype>(m_model->results().size(), StartPageModel::visibleRows));
}

QVariant StartPageRows::data(const QModelIndex &index, int role) const
{
    // The row check also covers a null model, for which rowCount is 0, before m_model is used.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScoredFile &file = m_model->results().at(index.row());
    switch (role) {
    case FileResultRoles::file:
        return QVariant::fromValue(file);
    case FileResultRoles::isSelected:
        return index.row() == m_model->selectedIndex();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return file.url.fileName();
    default:
        return {};
    }
}

} // namespace Tessaryn
