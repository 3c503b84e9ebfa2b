#pragma once

#include "Core/TabContent/ImageZoom.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

class QMovie;

namespace Tessaryn {

// The image viewer's scroll area: the image fitted into the view until the user zooms
// (Ctrl+wheel or a pinch), centred where it is smaller than the view, scrolled by the
// arrow keys. Draws no background of its own.
class ImageScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImageScrollView(QWidget *parent = nullptr);

    // A still image (null: nothing shown) or an animation that plays.
    void setImage(const QImage &image);
    void setMovie(QMovie *movie);

    // The image's size at magnification 1 (empty without an image).
    QSizeF imageSize() const { return m_imageSize; }
    double magnification() const { return m_zoom.magnification(); }
    void zoomTo(double magnification);
    // Where the visible part starts, in image coordinates at the current magnification;
    // negative where the image is centred.
    QPointF visibleOrigin() const { return m_origin; }
    void scrollToOrigin(QPointF origin);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void imageChanged(QSizeF size);
    QSizeF documentSize() const;
    void relayout();
    void syncScrollBars();

    ImageZoom m_zoom;
    QImage m_image;
    QPointer<QMovie> m_movie;
    QSizeF m_imageSize;
    QPointF m_origin;
    bool m_syncing = false;
};

} // namespace Tessaryn
