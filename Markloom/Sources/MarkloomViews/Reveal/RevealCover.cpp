/*
 * Lays a sheet over a widget and takes it away either at once or by animating an opacity effect
 * from 1 to 0. The sheet is a child of the covered widget and filters its events, which is how it
 * tracks resizes and stays in front. cover() and uncover() both stop a running fade and restore
 * full opacity, so they can be called in the middle of one.
 */
#include "MarkloomViews/Reveal/RevealCover.h"

#include <QChildEvent>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

namespace Markloom {

RevealCover::RevealCover(QWidget *covered)
    : QWidget(covered)
    , m_covered(covered)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade->setDuration(fadeDurationMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    // A fade stopped partway does not emit finished, so a cover() that interrupts it is not hidden
    // again afterwards.
    connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    hide();
}

bool RevealCover::isCovering() const
{
    // isVisibleTo() holds even while the window is still unshown, so a sheet put up early already
    // counts.
    return isVisibleTo(parentWidget()) && m_fade->state() != QAbstractAnimation::Running && m_opacity->opacity() == 1.0;
}

void RevealCover::cover()
{
    m_fade->stop();
    // A completed fade leaves the opacity at 0; without this reset the sheet would be shown but
    // invisible.
    m_opacity->setOpacity(1.0);
    if (m_covered)
        setGeometry(m_covered->rect());
    show();
    raise();
}

void RevealCover::uncover()
{
    m_fade->stop();
    m_opacity->setOpacity(1.0);
    hide();
}

void RevealCover::fadeOut()
{
    if (isHidden() || m_fade->state() == QAbstractAnimation::Running)
        return;
    m_fade->start();
}

bool RevealCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_covered) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_covered->rect());
        // The view's own children (the engine's render widget) come and go: stay on top.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child() != this && !isHidden())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void RevealCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace Markloom
