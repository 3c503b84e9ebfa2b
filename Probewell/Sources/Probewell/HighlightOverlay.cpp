/*
 * Marks a rectangle of the screen with a blue border drawn by a separate click-through window.
 * Both highlight calls end in the same place: bottom-left frames are flipped first, then the
 * window is made if needed, placed, shown and raised. Resizing the window also renews the mask
 * that cuts out its middle.
 */
#include "Probewell/HighlightOverlay.h"

#include "Probewell/HighlightOverlayPanel.h"
#include "Probewell/ScreenGeometry.h"

#include <QPainter>
#include <QRegion>

namespace Probewell {

namespace {

// The system accent blue of the original look.
const QColor highlightBlue(0, 122, 255);
constexpr int borderWidth = 2;

} // namespace

HighlightOverlayPanel::HighlightOverlayPanel()
    : QWidget(nullptr,
          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
              | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void HighlightOverlayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = highlightBlue;
    fill.setAlphaF(0.08);
    QColor border = highlightBlue;
    border.setAlphaF(0.8);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    // A pen 2 wide reaches 1 to each side of its path, so an inset of 1 keeps the whole stroke
    // inside the window.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
}

// The window shows only its border: without a compositor a translucent
// window is drawn opaque and would hide the element it marks.
void HighlightOverlayPanel::resizeEvent(QResizeEvent *)
{
    const QRect inner = rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
}

// Defined here, where HighlightOverlayPanel is a complete type, as the unique_ptr needs to delete
// it.
HighlightOverlay::HighlightOverlay() = default;
HighlightOverlay::~HighlightOverlay() = default;

bool HighlightOverlay::isEmptyFrame(const QRectF &frame)
{
    // Written as !(x > 0) so that a NaN size counts as empty too.
    return frame == QRectF() || !(frame.width() > 0) || !(frame.height() > 0);
}

void HighlightOverlay::highlight(const QRectF &frame)
{
    if (isEmptyFrame(frame)) {
        hide();
        return;
    }
    // Fractions are rounded outwards below: x 10.4 with width 30.2 covers 10 to 41.
    if (!m_panel)
        m_panel = std::make_unique<HighlightOverlayPanel>();
    // Accessibility coordinates are Qt's global ones: no conversion.
    m_panel->setGeometry(frame.toAlignedRect());
    m_panel->show();
    m_panel->raise();
}

void HighlightOverlay::highlightScreenFrame(const QRectF &frame)
{
    if (isEmptyFrame(frame)) {
        hide();
        return;
    }
    // Without a screen the flip is impossible and the current highlight stays as it is.
    const std::optional<double> height = primaryScreenHeight();
    if (!height)
        return;
    highlight(flippedRect(frame, *height));
}

void HighlightOverlay::hide()
{
    if (m_panel)
        m_panel->hide();
}

HighlightOverlayPanel *HighlightOverlay::panel() const
{
    return m_panel.get();
}

} // namespace Probewell
