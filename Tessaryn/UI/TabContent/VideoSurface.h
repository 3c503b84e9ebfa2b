#pragma once

#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

namespace Tessaryn {

// Shows the frames a player sends to its sink, letterboxed in black. It paints like
// any other widget rather than through a native child window, so what the window
// lays over its panes (palettes, popovers, toasts, sheets) stays above the video.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget *parent = nullptr);

    QVideoSink *videoSink() const { return m_sink; }

    // Takes the whole screen as a window of its own, or goes back into its pane.
    void setFullScreen(bool fullScreen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
};

} // namespace Tessaryn
