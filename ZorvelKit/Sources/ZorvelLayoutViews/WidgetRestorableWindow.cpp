#include "ZorvelLayoutViews/WidgetRestorableWindow.h"

#include "ZorvelLayout/WindowFramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Zorvel {

WidgetRestorableWindow::WidgetRestorableWindow(QWidget *widget)
    : RestorableWindow(widget)
    , m_widget(widget)
    , m_fullScreen(widget->isFullScreen())
{
    widget->installEventFilter(this);
    if (QWindow *handle = widget->windowHandle())
        handle->installEventFilter(this);
}

QRectF WidgetRestorableWindow::frame() const
{
    if (!m_widget)
        return {};
    // A maximized window is stored as its screen's area, whatever its decorations then.
    if (m_widget->isMaximized() && m_widget->screen())
        return QRectF(m_widget->screen()->availableGeometry());
    if (m_pendingFrame)
        return *m_pendingFrame;
    return QRectF(m_widget->frameGeometry());
}

void WidgetRestorableWindow::setFrame(const QRectF &frame)
{
    if (!m_widget)
        return;
    if (WindowFramePlacement::coversScreen(frame, screens())) {
        // The nearest match to a window zoomed to its screen: maximized there. Its
        // normal size stays the one it has, fitted to the screen.
        m_pendingFrame.reset();
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            m_widget->move(frame.toRect().topLeft());
        m_widget->setWindowState(m_widget->windowState().setFlag(Qt::WindowMaximized));
        return;
    }
    if (m_widget->isMaximized())
        m_widget->setWindowState(m_widget->windowState().setFlag(Qt::WindowMaximized, false));
    apply(frame);
    if (!m_decorationsKnown)
        m_pendingFrame = frame;
}

void WidgetRestorableWindow::apply(const QRectF &frame)
{
    // The frame includes the decorations; the widget's size excludes them.
    const QSize decorations = m_widget->frameGeometry().size() - m_widget->geometry().size();
    m_widget->resize(frame.toRect().size() - decorations);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        m_widget->move(frame.toRect().topLeft());
}

void WidgetRestorableWindow::settleFrame()
{
    if (m_decorationsKnown || !m_widget || !m_widget->windowHandle() || !m_widget->windowHandle()->isVisible())
        return;
    // Without a window manager there are no decorations, and the frame is the widget's.
    if (m_widget->frameGeometry() == m_widget->geometry())
        return;
    m_decorationsKnown = true;
    if (m_widget->isMaximized() || m_widget->isFullScreen()) {
        m_pendingFrame.reset();
        return;
    }
    const QRectF wanted = m_pendingFrame.value_or(QRectF(m_widget->frameGeometry()));
    m_pendingFrame.reset();
    const QRectF fitted = WindowFramePlacement::onScreen(wanted, screens());
    if (fitted != QRectF(m_widget->frameGeometry()))
        apply(fitted);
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
    QList<QRectF> geometries;
    for (const QScreen *screen : QGuiApplication::screens())
        geometries << QRectF(screen->availableGeometry());
    return geometries;
}

bool WidgetRestorableWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The decorations arrive with the native window's events once it is mapped; the
    // widget itself hears nothing when only its frame changed.
    if (m_widget && watched == m_widget->windowHandle()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Expose)
            settleFrame();
        return RestorableWindow::eventFilter(watched, event);
    }
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Move:
            settleFrame();
            emit moved();
            break;
        case QEvent::Resize:
            settleFrame();
            emit resized();
            break;
        case QEvent::Show:
            if (QWindow *handle = m_widget->windowHandle())
                handle->installEventFilter(this);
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
