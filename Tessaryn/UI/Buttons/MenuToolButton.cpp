/*
 * Paints the button from its usual style option with the menu feature cleared, so the style draws
 * no arrow.
 */
#include "UI/Buttons/MenuToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace Tessaryn {

void MenuToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace Tessaryn
