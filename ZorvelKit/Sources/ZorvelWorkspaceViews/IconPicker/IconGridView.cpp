/*
 * Shows sections of icons as a scrolling grid and reports hovering and clicks. New sections are
 * placed once in content coordinates; painting moves each item into the viewport by the centring
 * offset and scroll value, and mouse handling applies the reverse to find the cell under the
 * pointer. The hovered index is shared by the mouse handlers, which set it, and painting, which
 * tints that cell. It refers to the current item list, so it has to be cleared before the list is
 * replaced.
 */
#include "ZorvelWorkspaceViews/IconPicker/IconGridView.h"

#include "ZorvelWorkspaceViews/IconPainting.h"

#include "Platform/SymbolIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace Zorvel {

namespace {

QFont titleFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont emojiFont(const QFont &base)
{
    return IconPainting::emojiFont(base, 20);
}

constexpr int symbolSide = 18;

} // namespace

IconGridView::IconGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held, and plain hovering would
    // go unnoticed.
    viewport()->setMouseTracking(true);
    // One step moves by a cell and the gap after it, so a single step scrolls one row of cells.
    verticalScrollBar()->setSingleStep(IconGridLayout::cellSide + IconGridLayout::spacing);
}

void IconGridView::setSections(const QList<IconPickerModel::GridSection> &sections, bool emoji)
{
    // This has to come first: setHovered looks up the old cell's tooltip through m_items and
    // m_emoji, so hoverLeft carries the same text that hoverEntered did.
    setHovered(-1);
    m_emoji = emoji;
    m_items = IconGridLayout::place(sections, QFontMetrics(titleFont(font())).height());
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
}

QSize IconGridView::sizeHint() const
{
    // Room for the scroll bar is added so that the columns still fit beside it when it appears.
    return {IconGridLayout::contentWidth() + verticalScrollBar()->sizeHint().width(), 260};
}

int IconGridView::horizontalOffset() const
{
    // The columns are centred in whatever width the view has.
    return std::max(0, (viewport()->width() - IconGridLayout::contentWidth()) / 2);
}

// The reverse of the shift in visualRect. With a centring offset of 10 and a scroll value of 50,
// viewport point (30, 20) becomes content point (20, 70).
QPoint IconGridView::contentPoint(const QPoint &viewportPoint) const
{
    return viewportPoint + QPoint(-horizontalOffset(), verticalScrollBar()->value());
}

// An index outside the list, such as the -1 that stands for no hovered cell, gives an empty
// rectangle.
QRect IconGridView::visualRect(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    return m_items[index].rect.translated(horizontalOffset(), -verticalScrollBar()->value());
}

// The range depends on both the items and the viewport height, so it is recomputed after either
// changes. Content 1000 high in a viewport of 260 scrolls from 0 to 740; content that fits gives a
// range of 0 to 0.
void IconGridView::updateScrollRange()
{
    const int content = IconGridLayout::contentHeight(m_items);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void IconGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// The index is not checked here, so callers must pass one that lies inside m_items.
QString IconGridView::tooltipOf(qsizetype index) const
{
    return m_emoji ? IconPickerModel::tooltip(m_items[index].text) : m_items[index].text;
}

// Moves within one cell return early, so each signal is sent once per change. The old cell's
// hoverLeft goes out before the new cell's hoverEntered, and only the two affected rectangles are
// repainted.
void IconGridView::setHovered(qsizetype index)
{
    if (index == m_hovered)
        return;
    const qsizetype previous = std::exchange(m_hovered, index);
    if (previous >= 0 && previous < m_items.size()) {
        emit hoverLeft(tooltipOf(previous));
        viewport()->update(visualRect(previous));
    }
    if (index >= 0) {
        emit hoverEntered(tooltipOf(index));
        viewport()->update(visualRect(index));
    }
}

void IconGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRect exposed = event->rect();
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    QColor tertiary = secondary;
    tertiary.setAlphaF(0.7);
    QColor hoverFill = palette().color(QPalette::WindowText);
    hoverFill.setAlphaF(0.1);
    const QFont titles = titleFont(font());
    const QFont emoji = emojiFont(font());
    const qreal ratio = devicePixelRatioF();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QRect rect = visualRect(i);
        // Items above the exposed area are skipped, and the first one below it ends the loop. That
        // early end is right only while m_items is ordered from top to bottom.
        if (rect.bottom() < exposed.top())
            continue;
        if (rect.top() > exposed.bottom())
            break;
        const IconGridLayout::Item &item = m_items[i];
        // Titles are finished here, before the hover tint, so only cells can be tinted.
        if (item.isTitle) {
            painter.setFont(titles);
            painter.setPen(tertiary);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
            continue;
        }
        if (i == m_hovered) {
            QPainterPath square;
            square.addRoundedRect(rect, 6, 6);
            painter.fillPath(square, hoverFill);
        }
        if (m_emoji) {
            painter.setFont(emoji);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, item.text);
        } else {
            const QPixmap symbol = Platform::SymbolIcons::pixmap(item.text, symbolSide, secondary, ratio);
            // A symbol name without a pixmap leaves its cell blank, but the cell keeps its place
            // and can still be hovered.
            if (!symbol.isNull()) {
                QRect target(QPoint(), QSize(symbolSide, symbolSide));
                target.moveCenter(rect.center());
                painter.drawPixmap(target, symbol);
            }
        }
    }
}

void IconGridView::mouseMoveEvent(QMouseEvent *event)
{
    // A negative index from cellAt means no cell, which clears the hover when the pointer is over
    // a gap or a title.
    setHovered(IconGridLayout::cellAt(m_items, contentPoint(event->position().toPoint())));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void IconGridView::leaveEvent(QEvent *event)
{
    // No further move events come once the pointer is outside, so the last cell would otherwise
    // stay tinted.
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void IconGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The hit test uses the scroll position at the moment of release, through the same
        // conversion as hovering, so the tinted cell and the clicked cell agree.
        const qsizetype index = IconGridLayout::cellAt(m_items, contentPoint(event->position().toPoint()));
        if (index >= 0) {
            emit cellClicked(m_items[index].text);
            return;
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

} // namespace Zorvel
