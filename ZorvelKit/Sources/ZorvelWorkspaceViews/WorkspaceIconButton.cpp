/*
 * Paints a workspace's icon chip and fades its highlight as the mouse comes and goes. The setters
 * store a value and then ask for a repaint or refresh the balloon text. Enter and leave events
 * meet in setHovered(), whose animation writes m_highlight step by step and repaints. paintEvent()
 * works from that stored state alone.
 */
#include "ZorvelWorkspaceViews/WorkspaceIconButton.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspaceViews/IconPainting.h"

#include "PlinthosViews/CartoucheHover.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace Zorvel {

WorkspaceIconButton::WorkspaceIconButton(const QString &name, const QString &icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_highlightAnimation(new QVariantAnimation(this))
    // Above the chip, the cartouche's own distance away, without a tail.
    , m_nameBalloon(Plinthos::CartoucheHover::attach(this, name, Plinthos::CartoucheEdge::top))
{
    m_highlightAnimation->setDuration(120);
    m_highlightAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_highlightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
    // Refreshes the balloon text as well, so m_nameBalloon must already be attached, which the
    // initialiser list sees to.
    setName(name);
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    // Reached with Tab; a click switches workspaces and leaves the keyboard to the
    // editor the switch shows.
    setFocusPolicy(Qt::TabFocus);
}

void WorkspaceIconButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void WorkspaceIconButton::setName(const QString &name)
{
    m_name = name;
    // The chip paints no text, so assistive tools learn the name from here.
    setAccessibleName(name);
    updateBalloonText();
}

void WorkspaceIconButton::setActive(bool active)
{
    m_active = active;
    update();
}

void WorkspaceIconButton::setShowsTooltip(bool shows)
{
    m_showsTooltip = shows;
    updateBalloonText();
}

void WorkspaceIconButton::updateBalloonText()
{
    // Without a text the cartouche shows nothing, and hides a label it shows.
    m_nameBalloon->setText(m_showsTooltip ? std::optional<QString>(m_name) : std::nullopt);
}

void WorkspaceIconButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    // start() does nothing on a running animation, so a fade under way is stopped first. The new
    // one begins at the current strength: leaving at 0.4 fades from 0.4 to 0, without a jump to 1.
    m_highlightAnimation->stop();
    m_highlightAnimation->setStartValue(m_highlight);
    m_highlightAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_highlightAnimation->start();
}

void WorkspaceIconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void WorkspaceIconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void WorkspaceIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    if (m_highlight > 0) {
        QColor highlight = primary;
        // Peaks at 10 % opacity; halfway through the fade it is 5 %.
        highlight.setAlphaF(0.1 * m_highlight);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, highlight);
    }
    // The icon is drawn into an image first so that an inactive chip can show it
    // fully desaturated (emoji included) at 35 % opacity.
    const qreal scale = devicePixelRatioF();
    // Sized in device pixels: at a scale of 2 the 26-point chip gets a 52 by 52 image, while
    // painting stays in points.
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the loop below edits the pixels directly.
        QPainter iconPainter(&image);
        iconPainter.setRenderHint(QPainter::Antialiasing);
        IconPainting::paint(&iconPainter, DisplayIcon::from(m_icon), rect().adjusted(4, 4, -4, -4),
                            IconPainting::emojiFont(font(), 12), 11, primary);
    }
    if (!m_active) {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The channels are premultiplied, and their weighted mean cannot exceed the alpha
                // that bounds each of them, so the grey pixel stays valid without being
                // unpremultiplied.
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    // Set after the highlight is filled, so only the icon is dimmed.
    painter.setOpacity(m_active ? 1.0 : 0.35);
    painter.drawImage(QPoint(0, 0), image);
}

} // namespace Zorvel
