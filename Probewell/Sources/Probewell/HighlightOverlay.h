#pragma once

#include <QRectF>

#include <memory>

namespace Probewell {

class HighlightOverlayPanel;

// Marks an element on screen with a translucent blue rectangle in a small
// frameless window that stays on top of the others and lets every click
// through. The window is made at the first highlight with a usable frame and
// reused afterwards. Placing a window at global coordinates works under X11;
// Wayland compositors choose where it goes. GUI thread only.
class HighlightOverlay {
public:
    HighlightOverlay();
    ~HighlightOverlay();
    HighlightOverlay(const HighlightOverlay &) = delete;
    HighlightOverlay &operator=(const HighlightOverlay &) = delete;

    // A frame in accessibility coordinates (top-left origin, y downwards);
    // an empty frame hides the highlight.
    void highlight(const QRectF &frame);
    // A frame in bottom-left screen coordinates, as the view captures give them.
    void highlightScreenFrame(const QRectF &frame);
    void hide();

    // The window, once made (for tests).
    HighlightOverlayPanel *panel() const;

    // The zero rectangle or one without width or height.
    static bool isEmptyFrame(const QRectF &frame);

private:
    std::unique_ptr<HighlightOverlayPanel> m_panel;
};

} // namespace Probewell
