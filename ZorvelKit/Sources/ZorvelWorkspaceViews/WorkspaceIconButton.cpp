#include "ZorvelWorkspaceViews/WorkspaceIconButton.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspaceViews/IconPainting.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace Zorvel {

WorkspaceIconButton::WorkspaceIconButton(const QString &name, const QString &icon, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_highlightAnimation(new QVariantAnimation(this))
{
    m_highlightAnimation->setDuration(120);
    m_highlightAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_highlightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
    setName(name);
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
}

void WorkspaceIconButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void WorkspaceIconButton::setName(const QString &name)
{
    m_name = name;
    setAccessibleName(name);
    if (m_balloon)
        m_balloon->setText(name);
}

void WorkspaceIconButton::setActive(bool active)
{
    m_active = active;
    update();
}

void WorkspaceIconButton::setShowsTooltip(bool shows)
{
    m_showsTooltip = shows;
    if (!shows && m_balloon)
        m_balloon->deleteLater();
}

void WorkspaceIconButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_highlightAnimation->stop();
    m_highlightAnimation->setStartValue(m_highlight);
    m_highlightAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_highlightAnimation->start();
    if (hovered && m_showsTooltip && !m_balloon) {
        // A tool window above the chip, so it may reach past the sidebar.
        m_balloon = new QLabel(m_name, this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_balloon->setMargin(4);
        m_balloon->adjustSize();
        const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
        m_balloon->move(top.x() - m_balloon->width() / 2, top.y() - m_balloon->height() - 4);
        m_balloon->show();
    } else if (!hovered && m_balloon) {
        m_balloon->deleteLater();
    }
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
        highlight.setAlphaF(0.1 * m_highlight);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, highlight);
    }
    // The icon is drawn into an image first so that an inactive chip can show it
    // fully desaturated (emoji included) at 35 % opacity.
    const qreal scale = devicePixelRatioF();
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter iconPainter(&image);
        iconPainter.setRenderHint(QPainter::Antialiasing);
        IconPainting::paint(&iconPainter, DisplayIcon::from(m_icon), rect().adjusted(4, 4, -4, -4),
                            IconPainting::emojiFont(font(), 12), 11, primary);
    }
    if (!m_active) {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    painter.setOpacity(m_active ? 1.0 : 0.35);
    painter.drawImage(QPoint(0, 0), image);
}

} // namespace Zorvel
