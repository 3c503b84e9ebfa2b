/*
 * Keeps one floating label window per top-level window, shared by whoever wants to show a label. A
 * call to show makes the caller the owner, lays out the label, places the window and fades it in;
 * hide works only for the current owner and fades it out. While a label is up, a filter on the
 * whole application looks for input that dismisses it. A generation counter, raised by each show
 * and each effective hide, keeps a finished fade-out from closing a panel that has been shown
 * again.
 */
#include "PlinthosViews/CartouchePanel.h"

#include "PlinthosViews/Cartouche.h"

#include "Platform/WindowTranslucency.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

namespace Plinthos {

namespace {

const char *const kPanelProperty = "plinthosCartouchePanel";

void paintShadow(QPainter *painter, const QRectF &labelRect)
{
    // Black at 10 %, blurred over about 9 points, 2 points down: layered capsules.
    constexpr int kSteps = 6;
    painter->setPen(Qt::NoPen);
    const QRectF shadow = labelRect.translated(0, 2);
    // Goes from the widest, faintest capsule to the narrowest, strongest: step 6 grows the label
    // by 4.5 on each side at an alpha of about 0.004, step 1 by 0.75 at 0.025. Where all six
    // overlap, the sum comes to just under 0.09.
    for (int step = kSteps; step >= 1; --step) {
        const qreal spread = 9.0 * step / kSteps;
        QColor colour(0, 0, 0);
        colour.setAlphaF(0.1 / kSteps * 1.5 * (1.0 - qreal(step - 1) / kSteps));
        painter->setBrush(colour);
        const QRectF r = shadow.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2);
        const qreal radius = std::min(r.width(), r.height()) / 2;
        painter->drawRoundedRect(r, radius, radius);
    }
}

} // namespace

CartouchePanel::CartouchePanel()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_label(new Cartouche(QString(), std::nullopt, QFont(), std::nullopt, this))
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this))
    , m_canBeTranslucent(Platform::canShowTranslucentWindows)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Together with the window flag and the focus policy this leaves focus in the window being
    // used while a label appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont font = m_label->font();
    font.setPixelSize(13); // the label text of 13.5 points, to a whole pixel
    m_label->setFont(font);
    // The margin around the label leaves room for the shadow, which this window paints outside the
    // label.
    m_label->move(margin, margin);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
}

CartouchePanel *CartouchePanel::panel(QWidget *window)
{
    if (!window)
        return nullptr;
    // A child widget is traced to its top-level window, so all widgets in a window find the same
    // panel.
    window = window->window();
    if (auto *existing = window->property(kPanelProperty).value<CartouchePanel *>())
        return existing;
    auto *created = new CartouchePanel;
    // Owned by the window: a parented tool window floats above it and goes with it.
    created->setParent(window, created->windowFlags());
    // The property holds a plain pointer, which is good for the window's lifetime since the panel
    // is its child.
    window->setProperty(kPanelProperty, QVariant::fromValue(created));
    return created;
}

// Returns the label's top-left corner, not the window's. A 68 by 26 label above a widget at (100,
// 200) sized 40 by 20, with a gap of 2, goes to x = 120 - 34 = 86 and y = 200 - 2 - 26 = 172.
QPoint CartouchePanel::labelOrigin(const QSize &labelSize, const QRect &beside, CartoucheEdge side, qreal gap,
                                   const std::optional<QRect> &visibleArea)
{
    const QRectF rect(beside);
    const qreal w = labelSize.width();
    const qreal h = labelSize.height();
    qreal x = 0;
    qreal y = 0;
    switch (side) {
    case CartoucheEdge::top:
        x = rect.center().x() - w / 2, y = rect.top() - gap - h;
        break;
    case CartoucheEdge::bottom:
        x = rect.center().x() - w / 2, y = rect.bottom() + gap;
        break;
    case CartoucheEdge::leading:
        x = rect.left() - gap - w, y = rect.center().y() - h / 2;
        break;
    case CartoucheEdge::trailing:
        x = rect.right() + gap, y = rect.center().y() - h / 2;
        break;
    }
    if (visibleArea) {
        const QRectF area = QRectF(*visibleArea).adjusted(screenInset, screenInset, -screenInset, -screenInset);
        // The label is pushed back inside the area but not moved to the opposite side, so it may
        // cover the widget. If it is larger than the area, the bottom and right limits win, as
        // they are applied last.
        y = std::min(std::max(y, area.top()), area.bottom() - h);
        x = std::min(std::max(x, area.left()), area.right() - w);
    }
    return QPointF(x, y).toPoint();
}

void CartouchePanel::show(const QString &text, std::optional<CartoucheEdge> tail, CartoucheEdge side, qreal gap,
                          const QRect &beside, const void *owner, QWidget *window, std::function<void()> onDismiss)
{
    // A previous owner is replaced without being told; its later hide no longer matches and is
    // ignored.
    m_owner = owner;
    m_onDismiss = std::move(onDismiss);
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
    // Makes a fade-out still under way harmless: its end handler compares against the old number.
    ++m_generation;
    m_window = window;

    m_label->setText(text);
    m_label->setTail(tail);
    m_label->setLayoutDirection(window ? window->layoutDirection() : Qt::LeftToRight);
    // Text, tail and direction have to be set first, since the size hint depends on all three.
    const QSize labelSize = m_label->sizeHint();
    m_label->resize(labelSize);

    std::optional<QRect> area;
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        area = screen->availableGeometry();
    const QPoint origin = labelOrigin(labelSize, beside, side, gap, area);
    // The window is larger than the label by the margin on each side, so its corner lies that much
    // further up and left.
    setGeometry(origin.x() - margin, origin.y() - margin, labelSize.width() + 2 * margin,
                labelSize.height() + 2 * margin);

    if (!m_isShowing)
        m_translucent = m_canBeTranslucent(); // a compositor may have started or stopped since
    // Runs after the resize because the mask is cut from the label's outline, which follows its
    // size.
    applyTranslucency();

    if (m_isShowing) {
        update(); // moved and updated without another fade
        return;
    }
    m_isShowing = true;
    // A panel still fading out is visible and keeps its present opacity, so the new fade carries
    // on from there without a flash.
    if (!isVisible())
        setWindowOpacity(0);
    QWidget::show();
    raise();
    fadeTo(1, {});
}

void CartouchePanel::hide(const void *owner)
{
    // Also covers a second hide by the same owner, because the first one clears m_owner.
    if (!m_owner || m_owner != owner)
        return;
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    // Dropped without being called: an owner that hides its own label is not told of a dismissal.
    m_onDismiss = nullptr;
    m_owner = nullptr;
    m_isShowing = false;
    const int generation = ++m_generation;
    fadeTo(0, [this, generation] {
        // A show in between changed the generation: the panel stays.
        if (generation == m_generation)
            QWidget::hide();
    });
}

QRect CartouchePanel::labelGeometry() const
{
    return QRect(mapToGlobal(m_label->pos()), m_label->size());
}

void CartouchePanel::applyTranslucency()
{
    // Without translucency the window's clear pixels would show as a black box: the
    // window is cut to the label's outline, and the shadow goes.
    if (m_translucent) {
        // An earlier showing may have left a mask, which would cut off the shadow.
        clearMask();
        return;
    }
    // The outline is in the label's coordinates and the mask in the window's, hence the shift by
    // the label's position.
    const QPainterPath outline = m_label->outline().translated(m_label->pos());
    QRegion shape;
    for (const QPolygonF &polygon : outline.toFillPolygons())
        shape += QRegion(polygon.toPolygon(), Qt::WindingFill);
    setMask(shape);
}

void CartouchePanel::fadeTo(qreal opacity, std::function<void()> finished)
{
    m_fade->stop();
    // Removes the end handler of the previous fade, which would otherwise run when this one
    // finishes.
    m_fade->disconnect(this);
    // Starting from the present opacity lets a fade turn round halfway without a jump.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(opacity);
    if (finished)
        connect(m_fade, &QPropertyAnimation::finished, this, std::move(finished));
    m_fade->start();
}

bool CartouchePanel::eventFilter(QObject *watched, QEvent *event)
{
    bool dismisses = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        dismisses = button != Qt::LeftButton; // right and other buttons; a left click is not one
        break;
    }
    case QEvent::MouseMove:
        dismisses = static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton; // a drag
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
        dismisses = true;
        break;
    default:
        break;
    }
    // Each event reaches the filter once per receiver in its propagation; the widget
    // events alone (not their window's copies) are taken.
    if (dismisses && watched->isWidgetType() && m_owner) {
        // Copied first because hide clears m_onDismiss. It also clears m_owner, so the same event
        // arriving at a parent widget finds nothing to dismiss.
        std::function<void()> onDismiss = m_onDismiss;
        hide(m_owner);
        if (onDismiss)
            onDismiss();
    }
    return false; // always passed on unchanged
}

void CartouchePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The label is a child and paints itself over the shadow. Without translucency the mask would
    // cut the shadow away, so it is not painted.
    if (m_translucent)
        paintShadow(&painter, QRectF(m_label->geometry()));
}

} // namespace Plinthos
