#pragma once

#include <QObject>

class QImage;
class QWindow;

namespace Platform {

// What the X server shows in a new window from the moment the window is mapped until the
// program first paints it. Qt's windows have no background there, so a window shows as an
// empty frame (black, or what lay behind it) for as long as its first paint takes; with
// the window's own picture as its background it appears whole at once. Once the window is
// exposed its background is none again, as Qt keeps it: parts uncovered by a resize are
// left as they are until painted, not filled with the old picture. X11 only.
class WindowBackdrop : public QObject {
    Q_OBJECT
public:
    // Shows `picture` (the window's rendering, in the screen's pixels) in `window`, which
    // is not mapped yet, until it is first exposed. Does nothing where the display is not
    // an X server or the window's visual is not 24-bit true colour.
    static void showUntilExposed(QWindow *window, const QImage &picture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowBackdrop(QWindow *window);
};

} // namespace Platform
