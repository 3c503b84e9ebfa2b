#include "UI/Overlays/PaletteOverlay.h"

#include "UI/Overlays/OverlayChrome.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// The floating panel: the shared overlay chrome behind its content.
class ChromePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        OverlayChrome::paint(&painter, QRectF(rect()), palette());
    }
};

} // namespace

PaletteOverlay::PaletteOverlay(QWidget *host)
    : QWidget(host), m_panel(new ChromePanel(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_panel->setFixedWidth(panelWidth);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel->installEventFilter(this);
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    raise();
}

void PaletteOverlay::setPanelContent(QWidget *content)
{
    m_panel->layout()->addWidget(content);
    placePanel();
}

void PaletteOverlay::placePanel()
{
    const QRect geometry((width() - panelWidth) / 2, panelTop, panelWidth, m_panel->sizeHint().height());
    if (geometry == m_panel->geometry())
        return;
    m_panel->setGeometry(geometry);
    update();
}

bool PaletteOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placePanel();
    } else if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        // The panel grows and shrinks with its list.
        placePanel();
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.15 * 255)));
    // The soft shadow is costly to draw; it is drawn again only when the panel's size
    // changes, not for every repaint of the list above it.
    const qreal ratio = devicePixelRatioF();
    if (m_shadow.deviceIndependentSize().toSize() != m_panel->size() + QSize(2, 2) * -OverlayChrome::shadowOffset().x()
        || m_shadow.devicePixelRatio() != ratio)
        m_shadow = OverlayChrome::shadowPixmap(m_panel->size(), ratio);
    painter.drawPixmap(m_panel->pos() + OverlayChrome::shadowOffset(), m_shadow);
}

void PaletteOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        emit backdropClicked();
    event->accept();
}

} // namespace Tessaryn
