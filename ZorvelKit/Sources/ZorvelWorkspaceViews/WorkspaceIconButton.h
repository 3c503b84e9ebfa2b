#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace Plinthos {
class CartoucheHover;
}


namespace Zorvel {

// One chip of the workspace switcher: the workspace's icon in a 26-point square,
// dimmed and desaturated unless active, highlighted on hover, with the name in a
// cartouche above it while hovered when balloons are allowed.
class WorkspaceIconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 26;

    WorkspaceIconButton(const QString &name, const QString &icon, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    void setName(const QString &name);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setShowsTooltip(bool shows);
    bool isHovered() const { return m_hovered; }
    // What shows the name above the chip while it is hovered.
    Plinthos::CartoucheHover *nameBalloon() const { return m_nameBalloon; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);
    void updateBalloonText();

    QString m_name;
    QString m_icon;
    bool m_active = false;
    bool m_showsTooltip = true;
    bool m_hovered = false;
    // The hover highlight's strength, 0 to 1, eased in and out.
    qreal m_highlight = 0;
    QVariantAnimation *m_highlightAnimation;
    Plinthos::CartoucheHover *m_nameBalloon;
};

} // namespace Zorvel
