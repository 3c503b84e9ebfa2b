#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

class QVariantAnimation;


namespace Zorvel {

// One chip of the workspace switcher: the workspace's icon in a 26-point square,
// dimmed and desaturated unless active, highlighted on hover, with the name in a
// balloon above it while hovered when balloons are allowed.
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
    // The balloon while it shows.
    QLabel *balloon() const { return m_balloon.data(); }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    QString m_name;
    QString m_icon;
    bool m_active = false;
    bool m_showsTooltip = true;
    bool m_hovered = false;
    // The hover highlight's strength, 0 to 1, eased in and out.
    qreal m_highlight = 0;
    QVariantAnimation *m_highlightAnimation;
    QPointer<QLabel> m_balloon;
};

} // namespace Zorvel
