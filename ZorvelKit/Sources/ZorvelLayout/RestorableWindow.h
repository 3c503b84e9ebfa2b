#pragma once

#include <QList>
#include <QObject>
#include <QRectF>

namespace Zorvel {

// What window restoration needs of an editor window: its frame, its screens, its
// full-screen state, whether it is the active window, and signals for the changes
// it records. The widget adapter implements it over a real top-level window; tests
// implement it with plain values.
class RestorableWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The frame in screen coordinates, window decorations included; a maximized window's
    // frame is its screen's area, and a frame that covers a screen's area is shown maximized.
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isActive() const = 0;
    virtual void toggleFullScreen() = 0;
    // Available geometry of every attached screen.
    virtual QList<QRectF> screens() const = 0;

signals:
    void moved();
    // The size changed. There is no "resize ended" notice on this platform, so a
    // resize is written after the same pause as a move.
    void resized();
    void activated();
    void fullScreenEntered();
    void fullScreenExited();
};

} // namespace Zorvel
