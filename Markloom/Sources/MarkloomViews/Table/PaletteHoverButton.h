#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace Markloom {

// An icon button of the table palette. Behind its symbol it fills the rectangle 2
// pixels inside its bounds, with 6-pixel rounded corners: in the accent colour while
// it shows the current state (accentWhenActive), else faintly while the pointer is
// over it. The accent wins over hovering.
class PaletteHoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaletteHoverButton(QWidget *parent = nullptr);

    bool accentWhenActive() const { return m_accentWhenActive; }
    void setAccentWhenActive(bool active);
    bool isHovered() const { return m_isHovered; }

    // The background fill; none when no background is drawn.
    static std::optional<QColor> backgroundColor(bool accentWhenActive, bool hovered, const QPalette &palette);
    static QRectF backgroundRect(const QRect &bounds) { return QRectF(bounds).adjusted(2, 2, -2, -2); }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_accentWhenActive = false;
    bool m_isHovered = false;
};

} // namespace Markloom
