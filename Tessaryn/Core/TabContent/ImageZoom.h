#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace Tessaryn {

// The zoom of the image viewer: the image is fitted into the view (scaled down, never
// up) until the user zooms; a zoom of the user's on a scaled-down image stays across
// resizes until another image is loaded.
class ImageZoom {
public:
    static constexpr double minimumMagnification = 0.02;
    static constexpr double maximumMagnification = 20.0;
    // Magnifications closer than this count as equal.
    static constexpr double tolerance = 0.0001;

    double magnification() const { return m_magnification; }
    // The magnification fitting set last; none while fitting has changed nothing since
    // the image was loaded.
    std::optional<double> appliedFit() const { return m_appliedFit; }

    // A new image: natural size, nothing fitted yet.
    void load();
    // A layout pass of the view: fits the image unless the user has zoomed since the
    // last fit. Empty sizes fit nothing.
    void fit(QSizeF imageSize, QSizeF viewSize);
    // The user's zoom, clamped to the allowed range.
    void zoomTo(double magnification);

    static double clamped(double magnification);

private:
    double m_magnification = 1.0;
    std::optional<double> m_appliedFit;
};

// Where the visible part of a document starts, from the origin a scroll proposes: kept
// within the document, and, in a dimension in which the document is smaller than the
// view, the negative origin that centres it.
QPointF constrainedOrigin(QPointF proposed, QSizeF documentSize, QSizeF viewSize);

// How far one arrow key scrolls the image viewer.
inline constexpr double arrowScrollStep = 48;

} // namespace Tessaryn
