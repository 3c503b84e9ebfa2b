/*
 * Draws a still image or a movie's current frame at a chosen magnification and offset. m_origin is
 * the exact position, fractional and negative where the picture is centred; the scroll bars hold a
 * rounded copy that stops at 0. Zooming and the arrow keys change m_origin, limit it and write it
 * to the bars, while a bar the user moves comes back through scrollContentsBy() to set it.
 * m_syncing keeps the first path from setting off the second.
 */
#include "UI/TabContent/ImageScrollView.h"

#include <QKeyEvent>
#include <QMovie>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace Tessaryn {

ImageScrollView::ImageScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The pane's colour shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ImageScrollView::setImage(const QImage &image)
{
    if (m_movie)
        m_movie->disconnect(this);
    m_movie = nullptr;
    m_image = image;
    // 800 x 600 pixels at a device pixel ratio of 2 count as 400 x 300. A null image gives an
    // empty size, which paintEvent() takes as nothing to draw.
    imageChanged(image.isNull() ? QSizeF() : QSizeF(image.size()) / image.devicePixelRatio());
}

void ImageScrollView::setMovie(QMovie *movie)
{
    if (m_movie)
        m_movie->disconnect(this);
    m_image = QImage();
    m_movie = movie;
    QSizeF size;
    if (movie) {
        connect(movie, &QMovie::updated, viewport(), qOverload<>(&QWidget::update));
        // The first frame is decoded now because its size is needed before the caller starts the
        // movie.
        movie->jumpToFrame(0);
        size = movie->currentImage().size();
    }
    imageChanged(size);
}

void ImageScrollView::imageChanged(QSizeF size)
{
    // A new image starts at its natural size and is fitted at the next layout.
    m_imageSize = size;
    m_zoom.load();
    m_origin = {};
    relayout();
}

void ImageScrollView::zoomTo(double magnification)
{
    // The point in the middle of the view stays where it is.
    const QSizeF view = viewport()->size();
    const double before = m_zoom.magnification();
    // With a 400 x 300 view, origin (100, 50) and magnification 1, the middle is image point (300,
    // 200). At magnification 2 that point lies at (600, 400), so the origin becomes (400, 250)
    // before it is limited. The new magnification is read back from m_zoom, not taken from the
    // argument.
    const QPointF centre = (m_origin + QPointF(view.width(), view.height()) / 2) / before;
    m_zoom.zoomTo(magnification);
    m_origin = centre * m_zoom.magnification() - QPointF(view.width(), view.height()) / 2;
    m_origin = constrainedOrigin(m_origin, documentSize(), view);
    syncScrollBars();
    viewport()->update();
}

void ImageScrollView::scrollToOrigin(QPointF origin)
{
    m_origin = constrainedOrigin(origin, documentSize(), viewport()->size());
    syncScrollBars();
    viewport()->update();
}

QSizeF ImageScrollView::documentSize() const
{
    return m_imageSize * m_zoom.magnification();
}

void ImageScrollView::relayout()
{
    // Fitted against the whole area: scroll bars that come and go do not refit.
    m_zoom.fit(m_imageSize, maximumViewportSize());
    m_origin = constrainedOrigin(m_origin, documentSize(), viewport()->size());
    syncScrollBars();
    viewport()->update();
}

void ImageScrollView::syncScrollBars()
{
    // Setting a bar can call scrollContentsBy() at once. Without the flag, a change of the
    // horizontal bar would overwrite m_origin with the vertical bar's old value.
    m_syncing = true;
    const QSizeF document = documentSize();
    const QSize view = maximumViewportSize();
    for (const auto &[bar, extent, viewExtent, origin] :
         {std::tuple{horizontalScrollBar(), document.width(), view.width(), m_origin.x()},
          std::tuple{verticalScrollBar(), document.height(), view.height(), m_origin.y()}}) {
        // A document 1000.4 wide against 800 gives the range 0 to 201; one that fits gives 0 to 0,
        // and its bar hides.
        bar->setRange(0, std::max(0, int(std::ceil(extent - viewExtent))));
        bar->setPageStep(viewExtent);
        bar->setSingleStep(int(arrowScrollStep));
        bar->setValue(int(std::round(std::max(0.0, origin))));
    }
    m_syncing = false;
    // Scroll bars that appeared or went change the visible size.
    m_origin = constrainedOrigin(m_origin, documentSize(), viewport()->size());
}

void ImageScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ImageScrollView::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    // Both bars are read afresh, so the deltas are not needed.
    const QPointF proposed(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_origin = constrainedOrigin(proposed, documentSize(), viewport()->size());
    viewport()->update();
}

void ImageScrollView::paintEvent(QPaintEvent *)
{
    if (m_imageSize.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An origin of (-50, 0) puts the picture's left edge 50 to the right of the view's.
    const QRectF target(-m_origin, documentSize());
    if (m_movie)
        painter.drawImage(target, m_movie->currentImage());
    else
        painter.drawImage(target, m_image);
}

void ImageScrollView::keyPressEvent(QKeyEvent *event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Up:
        step = {0, -arrowScrollStep};
        break;
    case Qt::Key_Down:
        step = {0, arrowScrollStep};
        break;
    case Qt::Key_Left:
        step = {-arrowScrollStep, 0};
        break;
    case Qt::Key_Right:
        step = {arrowScrollStep, 0};
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    scrollToOrigin(m_origin + step);
    event->accept();
}

void ImageScrollView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One notch of a wheel zooms by 10 %.
    const double notches = event->angleDelta().y() / 120.0;
    // Powers make the steps reversible: a delta of 240 multiplies by 1.21 and -240 divides by it,
    // and half a notch gives about 1.049. A purely sideways turn zooms nothing.
    if (notches != 0)
        zoomTo(m_zoom.magnification() * std::pow(1.1, notches));
    event->accept();
}

bool ImageScrollView::viewportEvent(QEvent *event)
{
    // Scroll bars that come or go resize the viewport: the centring follows.
    if (event->type() == QEvent::Resize) {
        m_origin = constrainedOrigin(m_origin, documentSize(), viewport()->size());
        viewport()->update();
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change, not a factor: 0.05 multiplies the magnification by
            // 1.05.
            zoomTo(m_zoom.magnification() * (1.0 + gesture->value()));
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace Tessaryn
