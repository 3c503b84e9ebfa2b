#pragma once

#include "Core/Editor/LinkPopover/LinkTargetPicker.h"
#include "Core/FilePicker/FileResultRoles.h"

#include <QAbstractListModel>
#include <QPointer>

namespace Tessaryn {

// The rows of the link popover's file search (at most 50) for a list view, answering
// the file result roles; follows the picker's results and selection. GUI thread only.
class LinkTargetRows : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LinkTargetRows(LinkTargetPicker &picker, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<LinkTargetPicker> m_picker;
    QList<ScoredFile> m_rows;
    qint64 m_selected = 0;
};

} // namespace Tessaryn
