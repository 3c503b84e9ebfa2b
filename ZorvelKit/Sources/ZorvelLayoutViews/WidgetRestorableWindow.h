#pragma once

#include "ZorvelLayout/RestorableWindow.h"

#include <QPointer>

#include <optional>

class QWidget;

namespace Zorvel {

// A top-level widget as a restorable window: watches its move, resize, activation
// and window-state events. Wayland clients cannot place their windows, so there a
// stored frame restores the size only.
//
// A frame includes the window manager's decorations, which are known only once the
// window is on the screen: a frame applied before that sizes the widget as well as
// it can and is applied again, exactly, as soon as the decorations are known. Then,
// too, a window that came out larger than its screen is fitted onto it.
class WidgetRestorableWindow final : public RestorableWindow {
    Q_OBJECT
public:
    // Lives as a child of `widget`.
    explicit WidgetRestorableWindow(QWidget *widget);

    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    bool isFullScreen() const override;
    bool isActive() const override;
    void toggleFullScreen() override;
    QList<QRectF> screens() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the widget this frame with the decorations it has now.
    void apply(const QRectF &frame);
    // Once the decorations are known: the frame waiting for them, or a fit on the screen.
    void settleFrame();

    QPointer<QWidget> m_widget;
    bool m_fullScreen = false;
    bool m_decorationsKnown = false;
    std::optional<QRectF> m_pendingFrame;
};

} // namespace Zorvel
