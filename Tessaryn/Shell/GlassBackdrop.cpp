/*
 * Blends a tint over a base colour channel by channel, with the weight taken from the alpha of
 * tintLayer(). An invalid tint weighs nothing and leaves the base colour.
 */
#include "Shell/GlassBackdrop.h"

#include <algorithm>

namespace Tessaryn {

QColor GlassBackdrop::tintLayer(const QColor &tint, double transparency)
{
    QColor layer = tint.isValid() ? tint : QColor(Qt::transparent);
    // Scales the tint's own alpha: 0.5 at transparency 0.5 gives 0.25.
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

} // namespace Tessaryn
