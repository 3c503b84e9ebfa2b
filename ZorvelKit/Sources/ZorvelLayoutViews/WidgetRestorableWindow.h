#pragma once

#include "ZorvelLayout/RestorableWindow.h"

#include <QPointer>

class QWidget;

namespace Zorvel {

class WindowScreenFit;

// A top-level widget as a restorable window: watches its move, resize, activation
// and window-state events. Wayland clients cannot place their windows, so there a
// stored frame restores the size only.
//
// A frame includes the window manager's decorations, which are known only once the
// window is on the screen: the window's screen fit applies a frame given before that
// as well as it can, and again, exactly, as soon as the decorations are known.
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
    QPointer<QWidget> m_widget;
    QPointer<WindowScreenFit> m_fit;
    bool m_fullScreen = false;
};

} // namespace Zorvel
