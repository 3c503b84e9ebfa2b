#include "ZorvelLayoutViews/WidgetRestorableWindow.h"

#include "ZorvelLayout/WindowFramePlacement.h"
#include "ZorvelLayoutViews/WindowScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Zorvel {

WidgetRestorableWindow::WidgetRestorableWindow(QWidget *widget)
    : RestorableWindow(widget)
    , m_widget(widget)
    , m_fit(WindowScreenFit::of(widget))
    , m_fullScreen(widget->isFullScreen())
{
    widget->installEventFilter(this);
}

QRectF WidgetRestorableWindow::frame() const
{
    if (!m_widget)
        return {};
    // A maximized window is stored as its screen's area, whatever its decorations then.
    if (m_widget->isMaximized() && m_widget->screen())
        return QRectF(m_widget->screen()->availableGeometry());
    if (!m_fit)
        return QRectF(WindowScreenFit::frameOf(m_widget));
    // A window not yet on the screen counts the decorations it is about to get: a window
    // cascaded from another keeps its own size, decorations and all.
    return m_fit->pendingFrame().value_or(m_fit->frame());
}

void WidgetRestorableWindow::setFrame(const QRectF &frame)
{
    if (!m_widget)
        return;
    if (WindowFramePlacement::coversScreen(frame, screens())) {
        // The nearest match to a window zoomed to its screen: maximized there. Its
        // normal size stays the one it has, fitted to the screen.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            m_widget->move(frame.toRect().topLeft());
        m_widget->setWindowState(m_widget->windowState().setFlag(Qt::WindowMaximized));
        if (m_fit)
            m_fit->layOutMaximized(frame);
        return;
    }
    if (m_widget->isMaximized())
        m_widget->setWindowState(m_widget->windowState().setFlag(Qt::WindowMaximized, false));
    if (m_fit)
        m_fit->setFrame(frame);
}

bool WidgetRestorableWindow::isFullScreen() const
{
    return m_widget && m_widget->isFullScreen();
}

bool WidgetRestorableWindow::isActive() const
{
    return m_widget && m_widget->isActiveWindow();
}

void WidgetRestorableWindow::toggleFullScreen()
{
    if (!m_widget)
        return;
    m_widget->setWindowState(m_widget->windowState() ^ Qt::WindowFullScreen);
}

QList<QRectF> WidgetRestorableWindow::screens() const
{
    return WindowScreenFit::screenAreas();
}

bool WidgetRestorableWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Move:
            emit moved();
            break;
        case QEvent::Resize:
            emit resized();
            break;
        case QEvent::WindowActivate:
            emit activated();
            break;
        case QEvent::WindowStateChange:
            if (m_widget->isFullScreen() != m_fullScreen) {
                m_fullScreen = m_widget->isFullScreen();
                if (m_fullScreen)
                    emit fullScreenEntered();
                else
                    emit fullScreenExited();
            }
            break;
        default:
            break;
        }
    }
    return RestorableWindow::eventFilter(watched, event);
}

} // namespace Zorvel
