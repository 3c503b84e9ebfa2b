/*
 * Draws a sidebar row in three steps: the icon's kind and the folder flag pick the sizes, the
 * sizes and the row's rectangle give an icon frame and a title rectangle, and painting fills both.
 * The first two steps are static and need no painter, so the geometry can be worked out without
 * drawing. The row content handed to the host is a closure that paints through this same path.
 */
#include "ZorvelWorkspaceViews/FileRowLabel.h"

#include "ZorvelWorkspaceViews/IconPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace Zorvel {

FileRowLabel::FileRowLabel(FileRow row, QString name, DisplayIcon icon)
    : m_row(std::move(row)), m_name(std::move(name)), m_icon(std::move(icon))
{
}

FileRowLabel::IconMetrics FileRowLabel::iconMetrics(DisplayIcon::Kind kind, bool isDirectory)
{
    switch (kind) {
    case DisplayIcon::Kind::emoji:
        return {isDirectory ? 18 : 16, std::nullopt, isDirectory ? 13.0 : 11.0, std::nullopt};
    case DisplayIcon::Kind::sfSymbol:
        return {isDirectory ? 18 : 14, std::nullopt, std::nullopt,
                isDirectory ? SymbolScale::medium : SymbolScale::small};
    case DisplayIcon::Kind::image:
        return {isDirectory ? 18 : 16, isDirectory ? 18 : 16, std::nullopt, std::nullopt};
    }
    // Reached only when the kind matches none of the cases; the icon then gets a 16 pixel wide
    // frame with its natural height.
    return {16, std::nullopt, std::nullopt, std::nullopt};
}

int FileRowLabel::symbolSize(SymbolScale scale)
{
    return scale == SymbolScale::medium ? 15 : 12;
}

FileRowLabel::Layout FileRowLabel::layout(const QRect &bounds, const IconMetrics &metrics, int naturalIconHeight)
{
    // The icon never grows taller than the row. A file's image in a row 24 high is 16 high and
    // starts (24 - 16) / 2 = 4 below the top.
    const int height = std::min(metrics.frameHeight.value_or(naturalIconHeight), bounds.height());
    const QRect icon(bounds.left(), bounds.top() + (bounds.height() - height) / 2, metrics.frameWidth, height);
    // QRect::right() is the last column inside the rectangle, hence the + 1. With bounds from 0 to
    // a width of 100 and a 16 wide frame, right() is 15, the title starts at 22 and is 78 wide.
    const int titleLeft = icon.right() + 1 + spacing;
    const QRect title(titleLeft, bounds.top(), std::max(0, bounds.right() + 1 - titleLeft), bounds.height());
    return {icon, title};
}

void FileRowLabel::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const IconMetrics metrics = iconMetrics(m_icon.kind(), m_row.isDirectory);
    QFont emojiFont = option.font;
    if (metrics.emojiPointSize)
        emojiFont.setPointSizeF(*metrics.emojiPointSize);
    // For images this height is computed but has no effect, because layout prefers their fixed
    // frameHeight.
    const int natural = metrics.symbolScale ? symbolSize(*metrics.symbolScale) : QFontMetrics(emojiFont).height();
    const Layout placed = layout(option.rect, metrics, natural);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor foreground = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    IconPainting::paint(painter, m_icon, placed.iconFrame, emojiFont,
                        metrics.symbolScale ? symbolSize(*metrics.symbolScale) : 0, foreground);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(foreground);
    const QString shown = QFontMetrics(option.font).elidedText(m_name, Qt::ElideRight, placed.title.width());
    painter->drawText(placed.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

RowContent FileRowLabel::content() const
{
    // The closure captures a copy of the label, so it stays valid after this object is gone.
    return {m_name, QIcon(), [label = *this](QPainter *painter, const QStyleOptionViewItem &option) {
                label.paint(painter, option);
            }};
}

} // namespace Zorvel
