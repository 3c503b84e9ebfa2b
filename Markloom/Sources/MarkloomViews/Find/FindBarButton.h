#pragma once

#include <QAbstractButton>
#include <QColor>

namespace Markloom {

// A round 24-pixel button of the find bar showing one symbol. While the pointer is
// over it and it is enabled, a faint circle fills the square behind the symbol; the
// whole square takes clicks.
class FindBarButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 24;

    FindBarButton(const QString &symbolName, int symbolSize, bool secondary, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // The circle behind the symbol; transparent when none is drawn.
    static QColor circleColor(bool hovering, bool enabled, const QPalette &palette);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbolName;
    int m_symbolSize;
    bool m_secondary;
    bool m_hovering = false;
};

} // namespace Markloom
