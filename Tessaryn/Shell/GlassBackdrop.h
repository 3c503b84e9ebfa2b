#pragma once

#include <QColor>

namespace Tessaryn {

// The backdrop of an editor window: the window's own colour standing in for glass
// (no blur exists here), with a tint laid over it at an adjustable transparency:
// 0 shows the tint alone, 1 the window colour alone. The window paints it as its
// background, behind everything and without catching clicks.
class GlassBackdrop {
public:
    GlassBackdrop() = delete;

    // The tint as laid over the glass: its opacity is 1 − transparency (clamped to 0 … 1).
    static QColor tintLayer(const QColor &tint, double transparency);
    // What the backdrop shows: the tint layer composed over the glass colour.
    static QColor composed(const QColor &glass, const QColor &tint, double transparency);
};

} // namespace Tessaryn
