#pragma once

#include <QFont>

namespace Tessaryn::SettingsMetrics {

// Sizes in the panes are given in points of the reference layout, where one point is
// one logical pixel; Qt's point sizes are 1/72 inch, so they are converted here once.
inline int pixels(double points)
{
    return int(points + 0.5);
}

inline void setSize(QFont &font, double points)
{
    font.setPixelSize(std::max(1, pixels(points)));
}

inline QFont sized(QFont font, double points, QFont::Weight weight = QFont::Normal)
{
    setSize(font, points);
    font.setWeight(weight);
    return font;
}

} // namespace Tessaryn::SettingsMetrics
