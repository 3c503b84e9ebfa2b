#pragma once

#include "Core/FilePicker/FileResultRoles.h"
#include "UI/FilePicker/FileResultRow.h"

#include <QStyledItemDelegate>

namespace Tessaryn {

// Paints a list of file results with FileResultRow from the model's FileResultRoles.
class FileResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FileResultDelegate(FileResultSize size, bool showRecentBadge, QObject *parent = nullptr);

    // The selected row's fill; unset: the accent colour at 15 %.
    void setSelectionFill(const QColor &fill) { m_selectionFill = fill; }
    QColor selectionFill() const { return m_selectionFill; }

    FileResultRow row(const QModelIndex &index, const QPalette &palette) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    FileResultSize m_size;
    bool m_showRecentBadge;
    QColor m_selectionFill;
};

} // namespace Tessaryn
