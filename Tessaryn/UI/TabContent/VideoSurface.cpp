#include "UI/TabContent/VideoSurface.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVideoSink>

namespace Tessaryn {

VideoSurface::VideoSurface(QWidget *parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame;
        update();
    });
}

void VideoSurface::setFullScreen(bool fullScreen)
{
    if (fullScreen == isFullScreen())
        return;
    if (fullScreen) {
        setWindowFlag(Qt::Window, true);
        showFullScreen();
    } else {
        setWindowFlag(Qt::Window, false);
        show();
    }
}

void VideoSurface::keyPressEvent(QKeyEvent *event)
{
    // Full screen, the surface is a window of its own and gets the keys itself.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        setFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Letterboxing is black, as in any player.
    if (!m_frame.isValid()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QVideoFrame frame = m_frame;
    frame.paint(&painter, rect(), {Qt::black, Qt::KeepAspectRatio, {}});
}

} // namespace Tessaryn
