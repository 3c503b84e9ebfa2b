/*
 * Lays out, paints and drives the outline list. The model supplies text, level, position and
 * active state through its roles; OutlineRowDelegate turns these into pixels using the geometry
 * from OutlineRowLayout. Clicks and Return both end in activate, which asks the plugin to scroll.
 * The highlighted row comes from the model, while the current index only tracks where the keyboard
 * is, so the two can be on different rows.
 */
#include "MarkloomViews/Outline/OutlineView.h"

#include "Markloom/Outline/OutlineListModel.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/WebViewContext.h"
#include "Platform/FocusRing.h"
#include "Platform/SemanticColors.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace Markloom {

// For a 200 by 31 row at the origin and level 3, the background is 188 by 29 at (6, 1). The text
// is indented by 24 on top of the padding of 10, which gives 144 by 17 at (40, 7).
OutlineRowLayout OutlineRowLayout::layout(const QRect &row, int level)
{
    OutlineRowLayout layout;
    layout.background = row.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    layout.text = layout.background.adjusted(horizontalPadding + indent(level), verticalPadding, -horizontalPadding,
                                             -verticalPadding);
    return layout;
}

QColor OutlineRowDelegate::textColor(const QPalette &palette) const
{
    return m_textColor.value_or(Platform::SemanticColors::label(palette));
}

void OutlineRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool active = index.data(OutlineListModel::ActiveRole).toBool();
    // The row the arrows have reached while the list holds the keyboard carries the focus
    // ring at its edge; an active row's accent then keeps clear of the ring.
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const OutlineRowLayout layout = OutlineRowLayout::layout(option.rect, index.data(OutlineListModel::LevelRole).toInt());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (active) {
        // The corner radius shrinks with the rectangle, from 8 to 5 when focused, so the accent's
        // corners stay concentric with the ring around them.
        const qreal inset = focused ? OutlineRowLayout::focusGap : 0;
        QPainterPath background;
        background.addRoundedRect(QRectF(layout.background).adjusted(inset, inset, -inset, -inset),
                                  OutlineRowLayout::cornerRadius - inset, OutlineRowLayout::cornerRadius - inset);
        painter->fillPath(background, Platform::SemanticColors::accent(option.palette));
    }
    painter->setFont(option.font);
    painter->setPen(active ? QColor(Qt::white) : textColor(option.palette));
    // Elided to the indented text width, so deeper headings are cut sooner.
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       layout.text.width());
    painter->drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (focused)
        Platform::FocusRing::paint(*painter, QRectF(layout.background), OutlineRowLayout::cornerRadius, option.palette);
    painter->restore();
}

// Every row gets the same height whatever its index, which setUniformItemSizes in the view relies
// on. A font height of 17 gives 17 + 2 * (6 + 1) = 31, the exact reverse of the insets taken in
// layout. The width can stay 0 because an unwrapped vertical list stretches its rows to the
// viewport.
QSize OutlineRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {0, OutlineRowLayout::rowHeight(option.fontMetrics.height())};
}

OutlineView::OutlineView(QWidget *parent)
    : QListView(parent)
    , m_model(new OutlineListModel(this))
    , m_delegate(new OutlineRowDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Selection would be a second highlight beside the model's active row. The current index still
    // moves without it, so the arrow keys work.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Reached with Tab, then walked with the arrows; a click leaves the keyboard in the editor.
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    applyBackground();
    connect(this, &QAbstractItemView::clicked, this, &OutlineView::activate);
}

OutlineView::~OutlineView() = default;

// The shared pointer lasts only for this call, so the view does not keep the plugin alive. A null
// context or a missing plugin passes null to the model.
void OutlineView::setContext(WebViewContext *context)
{
    m_context = context;
    const std::shared_ptr<OutlinePlugin> plugin = context ? context->plugin<OutlinePlugin>() : nullptr;
    m_model->setPlugin(plugin.get());
}

void OutlineView::setTextColor(const std::optional<QColor> &colour)
{
    m_delegate->setTextColor(colour);
    // The delegate's setter only stores the colour, so the repaint has to be requested here.
    viewport()->update();
}

void OutlineView::setBackgroundColor(const std::optional<QColor> &colour)
{
    m_backgroundColor = colour;
    applyBackground();
}

// The colour is set on the viewport, not on the list itself, so the list's own palette stays the
// source for the fallback and changeEvent is not triggered again by this change.
void OutlineView::applyBackground()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_backgroundColor.value_or(palette().color(QPalette::Window)));
    viewport()->setPalette(colours);
}

// The viewport holds a palette of its own, so a new theme reaches it only by deriving that palette
// again.
void OutlineView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyBackground();
}

void OutlineView::focusInEvent(QFocusEvent *event)
{
    // The walk starts at the heading the editor shows.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        // Row 0 is the fallback when no heading is active. This runs before the base handler,
        // which may otherwise choose a row itself, and a current row left from an earlier visit is
        // kept.
        QModelIndex start = m_model->index(0, 0);
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m_model->index(row, 0);
            if (index.data(OutlineListModel::ActiveRole).toBool())
                start = index;
        }
        setCurrentIndex(start);
    }
    QListView::focusInEvent(event);
}

void OutlineView::keyPressEvent(QKeyEvent *event)
{
    // Return goes to the heading, as a click does; Escape is left to the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        activate(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

// Without a plugin a click or Return does nothing.
void OutlineView::activate(const QModelIndex &index)
{
    if (OutlinePlugin *plugin = m_model->plugin())
        plugin->scrollToHeading(index.data(OutlineListModel::PositionRole).toLongLong());
}

} // namespace Markloom
