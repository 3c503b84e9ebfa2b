#pragma once

#include "PlinthosViews/CartoucheShape.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace Plinthos {

// A small floating label: one line of text in a capsule of translucent fill, with an
// optional tail and a soft shadow. In a right-to-left layout a leading tail is drawn on
// the right.
class Cartouche : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 5;

    Cartouche(const QString &text, std::optional<CartoucheEdge> tail, const QFont &font,
              std::optional<QColor> tint = std::nullopt, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTail(std::optional<CartoucheEdge> tail);
    const QString &text() const { return m_text; }

    // The tail as drawn: leading and trailing swapped in a right-to-left layout.
    static std::optional<CartoucheEdge> physicalTail(std::optional<CartoucheEdge> tail, Qt::LayoutDirection direction);
    // The label's size for a text size: padding around the text, and the tail's depth
    // on its side.
    static QSize labelSize(const QSize &textSize, std::optional<CartoucheEdge> physicalTail);

    QSize sizeHint() const override;
    // The capsule and its tail as drawn, in the label's coordinates.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    std::optional<CartoucheEdge> m_tail;
    std::optional<QColor> m_tint; // kept for systems with tinted glass; the fill here is a plain material
};

} // namespace Plinthos
