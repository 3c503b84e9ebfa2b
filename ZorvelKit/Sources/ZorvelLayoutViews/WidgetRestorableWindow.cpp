#include "ZorvelLayoutViews/WidgetRestorableWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Zorvel {

WidgetRestorableWindow::WidgetRestorableWindow(QWidget *widget)
    : RestorableWindow(widget)
    , m_widget(widget)
    , m_fullScreen(widget->isFullScreen())
{
    widget->installEventFilter(this);
}

QRectF WidgetRestorableWindow::frame() const
{
    return m_widget ? QRectF(m_widget->frameGeometry()) : QRectF();
}

void WidgetRestorableWindow::setFrame(const QRectF &frame)
{
    if (!m_widget)
        return;
    // The frame includes the decorations; the widget's size excludes them.
    const QSize decorations = m_widget->frameGeometry().size() - m_widget->geometry().size();
    m_widget->resize(frame.toRect().size() - decorations);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        m_widget->move(frame.toRect().topLeft());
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

QRectF WidgetRestorableWindow::primaryScreen() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF();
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
