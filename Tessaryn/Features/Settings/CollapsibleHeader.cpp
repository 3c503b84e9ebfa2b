/*
 * Paints a clickable section title by hand and places an optional trailing widget beside it. A
 * click only emits the button's signals; the owner calls setExpanded, which changes the state and
 * repaints. Size hint, resize and paint share the chevron size and the trailing widget's geometry.
 */
#include "Features/Settings/CollapsibleHeader.h"

#include "Features/Settings/SettingsMetrics.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QPainter>

namespace Tessaryn {

namespace {
constexpr int chevronSize = 10;
}

CollapsibleHeader::CollapsibleHeader(const QString &title, double titlePoints, QFont::Weight weight, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_titleFont(SettingsMetrics::sized(font(), titlePoints, weight))
{
    setCheckable(false);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CollapsibleHeader::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    update();
}

void CollapsibleHeader::setTrailingWidget(QWidget *widget)
{
    m_trailing = widget;
    widget->setParent(this);
    // Qt hides a widget when its parent changes, so it must be shown again.
    widget->show();
    updateGeometry();
}

QSize CollapsibleHeader::sizeHint() const
{
    const int textHeight = QFontMetrics(m_titleFont).height();
    const int trailingHeight = m_trailing ? m_trailing->sizeHint().height() : 0;
    // The tallest part plus 2 pixels: text 14, trailing 20 and chevron 10 give 22.
    return {120, std::max({textHeight, trailingHeight, chevronSize}) + 2};
}

void CollapsibleHeader::resizeEvent(QResizeEvent *)
{
    if (m_trailing) {
        const QSize size = m_trailing->sizeHint();
        // Right-aligned and vertically centred: a 20 by 20 widget in a 200 by 22 header lands at x
        // 180, y 1.
        m_trailing->setGeometry(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
}

void CollapsibleHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tertiary = Platform::SemanticColors::tertiaryLabel(palette());
    const QPixmap chevron = Platform::SymbolIcons::pixmap(QStringLiteral("chevron.right"), chevronSize, tertiary,
                                                          devicePixelRatioF());
    const QPointF centre(chevronSize / 2.0, height() / 2.0);
    painter.save();
    // Moving the origin to the chevron's centre makes the rotation turn it in place; 90 degrees
    // clockwise points it down.
    painter.translate(centre);
    if (m_expanded)
        painter.rotate(90);
    if (!chevron.isNull())
        painter.drawPixmap(QPointF(-chevronSize / 2.0, -chevronSize / 2.0), chevron);
    painter.restore();

    painter.setFont(m_titleFont);
    painter.setPen(m_primary ? Platform::SemanticColors::label(palette())
                             : Platform::SemanticColors::secondaryLabel(palette()));
    const int left = chevronSize + 4;
    const int right = m_trailing ? m_trailing->x() - 4 : width();
    // The width is clamped at 0 for headers too narrow to hold a title.
    painter.drawText(QRect(left, 0, std::max(0, right - left), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title.toUpper());
}

} // namespace Tessaryn
