#pragma once

#include "Core/Editor/LinkAutocomplete/LinkAutocompleteModel.h"
#include "Core/FilePicker/FileResultRoles.h"

#include <QAbstractListModel>
#include <QPointer>

namespace Tessaryn {

// The visible rows of a link completion list (at most 50) for a list view: file rows
// answer the file result roles, the external-link row its typed text. Follows the
// completion's results and selection. GUI thread only.
class LinkAutocompleteRows : public QAbstractListModel {
    Q_OBJECT
public:
    // The typed text of the external-link row; invalid for file rows.
    static constexpr int urlTextRole = FileResultRoles::isSelected + 1;

    explicit LinkAutocompleteRows(LinkAutocompleteModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<LinkAutocompleteModel> m_model;
    QList<LinkAutocompleteModel::Result> m_rows;
    qint64 m_selected = 0;
};

} // namespace Tessaryn
