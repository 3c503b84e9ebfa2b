/*
 * Draws a section title in a smaller, semibold font with the placeholder text colour.
 */
#include "Branchwork/ZKRowView.h"

#include <QPainter>
#include <QPalette>

namespace Branchwork {

void ZKSectionLabel::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    painter->save();
    // A font sized in pixels reports a point size of -1; the lower bound turns the resulting -3
    // into 1.
    QFont font = option.font;
    // The small system size, semibold.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(option.rect, Qt::AlignLeading | Qt::AlignVCenter, m_title);
    painter->restore();
}

} // namespace Branchwork
