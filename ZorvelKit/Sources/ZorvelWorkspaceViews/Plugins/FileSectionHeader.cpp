/*
 * Measures, places and paints the parts of a section header and answers presses and tooltips on
 * its button. paint() feeds the measured widths to layout(), draws the result and records in
 * m_anchor where the button landed. pressButton() and toolTip() test the pointer against that
 * record instead of laying out again, so they react only after a paint that showed the button.
 */
#include "ZorvelWorkspaceViews/Plugins/FileSectionHeader.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspaceViews/IconPainting.h"

#include "Platform/SymbolIcons.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QtMath>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace Zorvel {

namespace {

void popUp(std::unique_ptr<QMenu> menu, const QPoint &globalPosition)
{
    // popup() returns at once, so the menu has to outlive this call; it is released from the
    // unique_ptr and frees itself on closing.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
}

// The widget whose coordinates a view item's rectangles are in.
QWidget *paintedOn(const QStyleOptionViewItem &option)
{
    // A scroll area paints its items on the viewport, whose origin can differ from the area's own,
    // so mapping a rectangle from the area itself could misplace the menu.
    auto *widget = const_cast<QWidget *>(option.widget);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

} // namespace

FileSectionHeader::FileSectionHeader(std::optional<DisplayIcon> icon, QString title, MenuBuilder menu)
    : m_icon(std::move(icon)), m_title(std::move(title)), m_menu(std::move(menu)), m_present(popUp)
{
}

QString FileSectionHeader::optionsTitle()
{
    return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Options"));
}

QFont FileSectionHeader::headerFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(fontPointSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

int FileSectionHeader::titleWidth(const QString &title, const QFont &font)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(title));
}

std::optional<int> FileSectionHeader::iconWidth(const std::optional<DisplayIcon> &icon, const QFont &font)
{
    if (!icon)
        return std::nullopt;
    switch (icon->kind()) {
    case DisplayIcon::Kind::emoji:
        return QFontMetrics(font).horizontalAdvance(icon->text());
    case DisplayIcon::Kind::sfSymbol:
        // A symbol is as high as the font's letters and as wide.
        return QFontMetrics(font).height();
    case DisplayIcon::Kind::image:
        return imageSide;
    }
    return std::nullopt;
}

// In a row 200 wide and 24 high at the origin, with an icon of 16 and the button, the title starts
// at 20, the button stands at 180, 4 from the top, and the title ends by 168. Without the button
// it may reach 188.
FileSectionHeader::Layout FileSectionHeader::layout(const QRect &bounds, std::optional<int> iconWidth, int titleWidth,
                                                    bool showsButton)
{
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge.
    const int right = bounds.right() + 1 - trailingInset;
    Layout placed;
    int x = bounds.left();
    if (iconWidth) {
        placed.icon = QRect(x, bounds.top(), *iconWidth, bounds.height());
        x += *iconWidth + spacing;
    }
    std::optional<QRect> button;
    // The spacer, with a gap on either side, stands between the title and the button.
    int titleRight = right - spacing - spacerMinimum;
    if (showsButton) {
        button = QRect(right - buttonSide, bounds.top() + (bounds.height() - buttonSide) / 2, buttonSide, buttonSide);
        titleRight = button->left() - spacing - spacerMinimum - spacing;
    }
    // In a row too narrow for a title, titleRight falls below x; the inner max keeps the upper
    // bound of clamp from dropping under the lower one, which is undefined.
    placed.title = QRect(x, bounds.top(), std::clamp(titleWidth, 0, std::max(0, titleRight - x)), bounds.height());
    placed.button = button;
    return placed;
}

void FileSectionHeader::paint(QPainter *painter, const QStyleOptionViewItem &option, bool isHovered) const
{
    const QFont font = headerFont(option.font);
    const QFontMetrics metrics(font);
    const QColor colour = option.palette.color(QPalette::PlaceholderText);
    const bool showsButton = m_menu && isHovered;
    const Layout placed = layout(option.rect, iconWidth(m_icon, font), titleWidth(m_title, font), showsButton);

    painter->save();
    if (m_icon && placed.icon) {
        QRect frame = *placed.icon;
        // An image is drawn as a fixed square centred in the row's height; the other kinds get the
        // full height.
        if (m_icon->kind() == DisplayIcon::Kind::image)
            frame = QRect(frame.left(), frame.center().y() - imageSide / 2, imageSide, imageSide);
        IconPainting::paint(painter, *m_icon, frame, font, metrics.height(), colour);
    }
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(placed.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(m_title, Qt::ElideRight, placed.title.width()));
    if (placed.button) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(*placed.button,
                            Platform::SymbolIcons::pixmap(QStringLiteral("ellipsis.circle"), buttonSide, colour, ratio));
    }
    painter->restore();

    // The anchor follows the button while it is shown and lets go of it when it goes.
    m_anchor->view = placed.button ? paintedOn(option) : nullptr;
    // An empty rectangle contains no point, so presses and tooltips stop matching once a paint
    // leaves the button out.
    m_anchor->buttonRect = placed.button.value_or(QRect());
}

// Returns true for a press on the button even when no menu can be shown. The point must also lie
// in the given row, as the recorded rectangle dates from the last paint.
bool FileSectionHeader::pressButton(const QRect &rect, const QPoint &point)
{
    if (!m_menu || !m_anchor->buttonRect.contains(point) || !rect.contains(point))
        return false;
    std::unique_ptr<QMenu> menu = m_menu();
    if (!menu)
        return true;
    // Read after the builder has run, so a widget destroyed meanwhile shows up as null.
    const QPointer<QWidget> view = m_anchor->view;
    if (!view)
        return true;
    // Just below the button, its left edge at the button's.
    m_present(std::move(menu), view->mapToGlobal(m_anchor->buttonRect.bottomLeft() + QPoint(0, 1)));
    return true;
}

QString FileSectionHeader::toolTip(const QRect &rect, const QPoint &point) const
{
    const bool overButton = m_anchor->view && m_anchor->buttonRect.contains(point) && rect.contains(point);
    return overButton ? optionsTitle() : QString();
}

} // namespace Zorvel
