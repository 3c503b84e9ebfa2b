/*
 * Lets the base style paint each primitive, then strokes a one-pixel ring or box over radio and
 * check indicators, in a colour computed from the option's palette.
 */
#include "Shell/ChoiceIndicatorStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace Tessaryn {

QColor ChoiceIndicatorStyle::outline(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Averages each channel: window 0.2 with text 0.8 gives 0.5. Alpha is left out, so the result
    // is opaque.
    return QColor::fromRgbF((window.redF() + text.redF()) / 2, (window.greenF() + text.greenF()) / 2,
                            (window.blueF() + text.blueF()) / 2);
}

void ChoiceIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                         const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) || !option)
        return;
    // A control reached with the keyboard shows the style's own focus outline there.
    if (option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(outline(option->palette), 1));
    const QRect rect = option->rect;
    if (element == PE_IndicatorRadioButton) {
        // Over the style's own circle: the same centre and radius.
        const QPointF centre = rect.center() + QPoint(1, 1);
        // An even width is raised to the next odd one: 16 gives 17 / 2 - 1 = 7.5, while 15 gives
        // 6.5.
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(centre, radius, radius);
    } else {
        // Half a pixel inwards, the one-pixel pen stays inside the rectangle instead of straddling
        // its edge.
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter->restore();
}

} // namespace Tessaryn
