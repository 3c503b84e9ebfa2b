/*
 * Builds a short-lived FileResultRow for an index on each call and leaves painting and measuring
 * to it, so nothing about a row is kept between calls. Both paths go through row(), which keeps
 * the measured height in step with what is drawn.
 */
#include "UI/FilePicker/FileResultDelegate.h"

#include <QPainter>

namespace Tessaryn {

FileResultDelegate::FileResultDelegate(FileResultSize size, bool showRecentBadge, QObject *parent)
    : QStyledItemDelegate(parent), m_size(size), m_showRecentBadge(showRecentBadge)
{
}

FileResultRow FileResultDelegate::row(const QModelIndex &index, const QPalette &palette) const
{
    // An invalid colour means no fill was set; the accent fill is then derived from the palette of
    // this call.
    const QColor fill = m_selectionFill.isValid() ? m_selectionFill : ResultRowPainter::accentSelectionFill(palette);
    return FileResultRow(index.data(FileResultRoles::file).value<ScoredFile>(), index.data(FileResultRoles::isSelected).toBool(), m_size,
                         m_showRecentBadge, fill);
}

void FileResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    row(index, option.palette).paint(painter, option.rect, option.palette);
}

QSize FileResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return row(index, option.palette).sizeHint();
}

} // namespace Tessaryn
