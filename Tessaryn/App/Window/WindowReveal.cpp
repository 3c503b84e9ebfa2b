#include "App/Window/WindowReveal.h"

#include "UI/TabContent/EditorPaneView.h"

#include "Platform/LaunchTrace.h"
#include "Platform/WindowBackdrop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace Tessaryn {

namespace {

// The reveals still keeping their windows off the screen, in the order the windows were shown.
QList<QPointer<WindowReveal>> &pendingReveals()
{
    static QList<QPointer<WindowReveal>> pending;
    return pending;
}

} // namespace

WindowReveal::WindowReveal(QWidget *window, int longestWait, Focus focus)
    : QObject(window)
    , m_window(window)
    , m_deadline(new QTimer(this))
    , m_focus(focus)
{
    setObjectName(QStringLiteral("WindowReveal"));
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(longestWait);
    connect(m_deadline, &QTimer::timeout, this, &WindowReveal::reveal);
}

void WindowReveal::show(QWidget *window, int longestWait, Focus focus)
{
    if (!window || window->isVisible() || window->findChild<WindowReveal *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window)
            window->show();
        return;
    }
    auto *reveal = new WindowReveal(window, longestWait, focus);
    // Shown to Qt and the web engine, not mapped on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    window->show();
    reveal->m_deadline->start();
    pendingReveals().append(reveal);
    // What the launch opens in the window is opened after it was shown, in the same turn.
    QTimer::singleShot(0, reveal, &WindowReveal::check);
}

bool WindowReveal::isHeldBack(const QWidget *window)
{
    return window && window->findChild<WindowReveal *>(QString(), Qt::FindDirectChildrenOnly);
}

void WindowReveal::check()
{
    if (!m_window)
        return;
    for (EditorPaneView *pane : m_window->findChildren<EditorPaneView *>()) {
        if (!pane->isVisible() || pane->showsDocument())
            continue;
        // The window is looked through again once this editor shows its document, or is
        // closed before it does: editors opened meanwhile are found then.
        connect(pane, &EditorPaneView::documentShown, this, &WindowReveal::check, Qt::UniqueConnection);
        // `destroyed` comes while the pane is half torn down, still among the window's
        // children: the window is looked through once it is gone.
        connect(pane, &QObject::destroyed, this, &WindowReveal::check,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    reveal();
}

void WindowReveal::reveal()
{
    QList<QPointer<WindowReveal>> &pending = pendingReveals();
    pending.removeAll(nullptr);
    if (!pending.contains(this))
        return; // on the screen already
    // Windows shown earlier go first, so that this one comes out above them; only this
    // one, on top, takes the focus.
    while (pending.first() != this)
        pending.takeFirst()->putOnScreen(false);
    pending.removeFirst();
    putOnScreen(true);
}

void WindowReveal::putOnScreen(bool mayActivate)
{
    m_deadline->stop();
    Platform::LaunchTrace::mark("window.mapped");
    if (QWidget *window = std::exchange(m_window, nullptr)) {
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
        // The widget is visible already; only its native window goes on the screen now,
        // showing the window as it was painted from the first moment.
        if (window->isVisible() && window->windowHandle()) {
            Platform::WindowBackdrop::showUntilExposed(window->windowHandle(), window->grab().toImage());
            window->windowHandle()->setVisible(true);
            // The launch's request to bring the window forward came while it was off the
            // screen. A window that comes out on top of one put on the screen before it
            // takes the focus from that one too.
            static QPointer<QWidget> activatedHere;
            QWidget *active = QApplication::activeWindow();
            if (mayActivate && (m_focus == Focus::always || !active || active == activatedHere)) {
                window->activateWindow();
                activatedHere = window;
            }
        }
    }
    setParent(nullptr);
    deleteLater();
}

} // namespace Tessaryn
