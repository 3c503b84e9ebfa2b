#pragma once

#include "PlinthosViews/CartoucheShape.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace Plinthos {

class CartouchePanel;

// Shows a cartouche beside a widget while the pointer is over it, on the given side
// (leading and trailing swap in a right-to-left layout), in the window's one shared
// panel. A tail points at the widget only for labels above or below it. A right click,
// drag, key or scroll dismisses the label until the pointer leaves and comes back.
// Without a text nothing shows. Made by `attach`, owned by the widget.
class CartoucheHover : public QObject {
    Q_OBJECT
public:
    static CartoucheHover *attach(QWidget *view, const std::optional<QString> &text, CartoucheEdge edge,
                                  std::optional<qreal> spacing = std::nullopt, bool tail = false);

    ~CartoucheHover() override;

    void setText(const std::optional<QString> &text);
    bool isDismissed() const { return m_dismissed; }

    // The gap between the widget and the label: `spacing` when given; else 2 above or
    // below and 8 beside a label with a tail, 8 without one.
    static qreal gap(CartoucheEdge edge, std::optional<qreal> spacing, bool tail);
    // The label's tail: only with `tail`, and then on the side facing the widget for a
    // label above (bottom) or below (top) it; none beside it.
    static std::optional<CartoucheEdge> labelTail(CartoucheEdge edge, bool tail);
    // The side the label goes, in the given layout direction.
    static CartoucheEdge side(CartoucheEdge edge, Qt::LayoutDirection direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CartoucheHover(QWidget *view, const std::optional<QString> &text, CartoucheEdge edge,
                   std::optional<qreal> spacing, bool tail);
    void update(bool hovering);

    QWidget *m_view;
    std::optional<QString> m_text;
    CartoucheEdge m_edge;
    std::optional<qreal> m_spacing;
    bool m_tail;
    bool m_hovering = false;
    bool m_dismissed = false;
    QPointer<CartouchePanel> m_panel;
};

} // namespace Plinthos
