#include "Shell/GlassBackdrop.h"

#include <QPainter>

#include <algorithm>

namespace Tessaryn {

GlassBackdrop::GlassBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlassBackdrop::setTint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void GlassBackdrop::setTransparency(double transparency)
{
    transparency = std::clamp(transparency, 0.0, 1.0);
    if (qFuzzyCompare(m_transparency, transparency))
        return;
    m_transparency = transparency;
    update();
}

QColor GlassBackdrop::tintLayer(const QColor &tint, double transparency)
{
    QColor layer = tint.isValid() ? tint : QColor(Qt::transparent);
    layer.setAlphaF(float(layer.alphaF() * (1.0 - std::clamp(transparency, 0.0, 1.0))));
    return layer;
}

QColor GlassBackdrop::composed(const QColor &glass, const QColor &tint, double transparency)
{
    const QColor layer = tintLayer(tint, transparency);
    const double a = layer.alphaF();
    const auto mix = [a](double over, double under) { return over * a + under * (1.0 - a); };
    return QColor::fromRgbF(float(mix(layer.redF(), glass.redF())), float(mix(layer.greenF(), glass.greenF())),
                            float(mix(layer.blueF(), glass.blueF())));
}

void GlassBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), tintLayer(m_tint, m_transparency));
}

} // namespace Tessaryn
