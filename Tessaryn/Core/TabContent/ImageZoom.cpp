/*
 * Keeps the image viewer's magnification and limits its scroll origin. load resets the state, fit
 * runs on layout passes, and zoomTo changes the magnification without touching the applied fit,
 * which is how a later fit notices the user's zoom.
 */
#include "Core/TabContent/ImageZoom.h"

#include <algorithm>
#include <cmath>

namespace Tessaryn {

void ImageZoom::load()
{
    m_magnification = 1.0;
    m_appliedFit.reset();
}

void ImageZoom::fit(QSizeF imageSize, QSizeF viewSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0 || viewSize.width() <= 0 || viewSize.height() <= 0)
        return;
    // The user has zoomed since the last fit: that zoom stays.
    if (m_appliedFit && std::abs(m_magnification - *m_appliedFit) > tolerance)
        return;
    // A 4000 by 3000 image in a 1000 by 600 view gets min(0.2, 0.25, 1) = 0.2.
    const double fit = std::min({viewSize.height() / imageSize.height(), viewSize.width() / imageSize.width(), 1.0});
    if (std::abs(m_magnification - fit) <= tolerance)
        return;
    m_magnification = clamped(fit);
    // Stores the clamped value, not the raw fit, or the next pass would take the difference for a
    // user's zoom.
    m_appliedFit = m_magnification;
}

void ImageZoom::zoomTo(double magnification)
{
    m_magnification = clamped(magnification);
}

double ImageZoom::clamped(double magnification)
{
    return std::clamp(magnification, minimumMagnification, maximumMagnification);
}

QPointF constrainedOrigin(QPointF proposed, QSizeF documentSize, QSizeF viewSize)
{
    const auto axis = [](double origin, double document, double view) {
        // A 300 wide document in a 500 wide view starts at -100; an 800 wide one may start from 0
        // to 300.
        if (document < view)
            return (document - view) * 0.5;
        return std::clamp(origin, 0.0, document - view);
    };
    return {axis(proposed.x(), documentSize.width(), viewSize.width()),
            axis(proposed.y(), documentSize.height(), viewSize.height())};
}

} // namespace Tessaryn
