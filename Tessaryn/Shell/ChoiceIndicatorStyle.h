#pragma once

#include <QProxyStyle>

namespace Tessaryn {

// The application's style: the desktop's, with the circle of a radio button and the box of
// a check box outlined halfway between the window's colour and its text's, so that they
// stand out (3:1 at least) in a dark look as in a light one. The style draws them on a
// field colour with an outline a shade darker than the window, which vanishes on a dark
// window.
class ChoiceIndicatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The outline for a palette: its window and text colours mixed half and half.
    static QColor outline(const QPalette &palette);
};

} // namespace Tessaryn
