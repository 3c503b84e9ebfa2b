/*
 * Paints a small indented file tree line by line, without item views or child widgets. New rows
 * come in through setRows, which asks the layout for a new size and the widget for a repaint. The
 * size hints and the painting both build on rowHeight and the same spacing, so a change to one
 * must reach the other or the last rows are cut off. The symbol and label callbacks are called
 * while painting, so a changed answer shows only after a repaint.
 */
#include "UI/Editor/Media/MediaPreviewTree.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace Tessaryn {

namespace {

constexpr int rowSpacing = 3;
constexpr int verticalMargin = 2;
constexpr int horizontalMargin = 6;
constexpr int symbolWidth = 16;
constexpr int itemSpacing = 6;

QFont nameFont(const QFont &base, const MediaTreeRow &row)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font set in pixels reports a point size of -1, so 10 points stand in for it.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : 10);
    font.setItalic(row.role == MediaTreeRow::Role::exampleDocument);
    font.setWeight(row.highlighted ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont tagFont(const QFont &base)
{
    QFont font = base;
    // One and a half points below the base, but at least 7: a base of 10 gives 8.5, a base of 8
    // gives 7.
    font.setPointSizeF(std::max<qreal>(7, (base.pointSizeF() > 0 ? base.pointSizeF() : 10) - 1.5));
    return font;
}

} // namespace

MediaPreviewTree::MediaPreviewTree(Symbol symbol, Label label, QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_label(std::move(label))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MediaPreviewTree::setRows(const QList<MediaTreeRow> &rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    updateGeometry();
    update();
}

int MediaPreviewTree::rowHeight() const
{
    // Measures the font of a default row, so all rows share one height; a text height of 15 gives
    // max(15, 16) + 4 = 20.
    const QFontMetrics metrics(nameFont(font(), {}));
    return std::max(metrics.height(), symbolWidth) + 2 * verticalMargin;
}

QSize MediaPreviewTree::sizeHint() const
{
    const int count = int(m_rows.size());
    // Gaps lie only between rows: three rows of 20 need 60 + 6 = 66, and no rows need 0.
    return {240, count * rowHeight() + std::max(0, count - 1) * rowSpacing};
}

QSize MediaPreviewTree::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void MediaPreviewTree::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor accent = Platform::SemanticColors::accent(pal);
    const QColor secondary = Platform::SemanticColors::secondaryLabel(pal);
    const int height = rowHeight();

    int y = 0;
    for (const MediaTreeRow &row : std::as_const(m_rows)) {
        const QRect line(0, y, width(), height);
        y += height + rowSpacing;
        if (row.highlighted) {
            QColor tint = accent;
            tint.setAlphaF(0.10f);
            QPainterPath path;
            path.addRoundedRect(line, 4, 4);
            painter.fillPath(path, tint);
        }
        // Keeps this row's opacity, font and pen out of the next row; the tint above is painted
        // before the opacity and is not faded by it.
        painter.save();
        painter.setOpacity(row.dimmed ? 0.45 : 1.0);
        const QColor ink = row.highlighted ? accent : secondary;
        int x = horizontalMargin + indent(row.depth);
        const QPixmap symbol = Platform::SymbolIcons::pixmap(m_symbol ? m_symbol(row) : QString(), 14, ink,
                                                             devicePixelRatioF());
        if (!symbol.isNull())
            painter.drawPixmap(QPoint(x + 1, line.center().y() - 7), symbol);
        x += symbolWidth + itemSpacing;

        QString tag;
        int tagWidth = 0;
        const QFont small = tagFont(font());
        if (row.role && m_label) {
            tag = m_label(*row.role);
            tagWidth = QFontMetrics(small).horizontalAdvance(tag) + 12;
        }
        const QFont name = nameFont(font(), row);
        const QFontMetrics nameMetrics(name);
        // The name gets what the tag leaves, never less than 0: at width 240, depth 1 and a tag 50
        // wide, x is 44 and 240 - 6 - 44 - 56 = 134 remain.
        const int available = std::max(0, width() - horizontalMargin - x - (tag.isEmpty() ? 0 : tagWidth + itemSpacing));
        const QString shown = nameMetrics.elidedText(row.name, Qt::ElideMiddle, available);
        painter.setFont(name);
        painter.setPen(Platform::SemanticColors::label(pal));
        painter.drawText(QRect(x, line.y(), available, height), Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Moves on by the elided text's width, so the tag follows the name directly instead of
        // sitting at the right edge.
        x += nameMetrics.horizontalAdvance(shown) + itemSpacing;

        if (!tag.isEmpty()) {
            const int tagHeight = QFontMetrics(small).height() + 2;
            const QRectF capsule(x, line.center().y() - tagHeight / 2.0, tagWidth, tagHeight);
            QColor fill = ink;
            fill.setAlphaF(0.12f);
            QPainterPath path;
            path.addRoundedRect(capsule, tagHeight / 2.0, tagHeight / 2.0);
            painter.fillPath(path, fill);
            painter.setFont(small);
            painter.setPen(ink);
            painter.drawText(capsule, Qt::AlignCenter, tag);
        }
        painter.restore();
    }
}

} // namespace Tessaryn
