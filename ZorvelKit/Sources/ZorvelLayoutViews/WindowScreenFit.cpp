#include "ZorvelLayoutViews/WindowScreenFit.h"

#include "ZorvelLayout/WindowFramePlacement.h"

#include "Platform/WindowManager.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zorvel {

namespace {

// How often a fit is given again when the window manager placed the window otherwise.
constexpr int mostAttempts = 3;
// A window manager that declares no decorations of a mapped window within this time
// declares none at all: the window's frame is taken as it is then.
constexpr int longestWaitForDecorationsMs = 1000;

// The decorations the window manager gave the last window whose decorations became known.
QMargins &decorationsSoFar()
{
    static QMargins decorations;
    return decorations;
}

// Wayland does not let a program place its windows.
bool canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Equal but for the rounding of a scaled screen's pixels.
bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
        && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

bool isFrameless(const QWidget *window) { return window->windowFlags().testFlag(Qt::FramelessWindowHint); }

// A dialog the program did not place is placed by Qt as it is shown, centred over the
// window it belongs to: moving it before then would count as the program's placement,
// and Qt would leave it there.
bool isPlacedByQt(const QWidget *window)
{
    return qobject_cast<const QDialog *>(window) && !window->testAttribute(Qt::WA_Moved);
}

} // namespace

WindowScreenFit::WindowScreenFit(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_decorationsDeadline(new QTimer(this))
{
    m_decorationsDeadline->setSingleShot(true);
    m_decorationsDeadline->setInterval(longestWaitForDecorationsMs);
    connect(m_decorationsDeadline, &QTimer::timeout, this, [this] {
        m_waitedForDecorations = true;
        settle();
    });
    window->installEventFilter(this);
    watchNativeWindow();
    // Made while the window is being shown: it reaches the screen next.
    if (window->isVisible()) {
        fitBeforeShown();
        QMetaObject::invokeMethod(this, &WindowScreenFit::settle, Qt::QueuedConnection);
    }
}

WindowScreenFit *WindowScreenFit::of(QWidget *window)
{
    if (auto *fit = window->findChild<WindowScreenFit *>(QString(), Qt::FindDirectChildrenOnly))
        return fit;
    return new WindowScreenFit(window);
}

QRect WindowScreenFit::frameOf(const QWidget *window)
{
    return window->geometry().marginsAdded(decorationsOf(window).value_or(QMargins()));
}

QRectF WindowScreenFit::frame() const
{
    if (!m_window)
        return {};
    return QRectF(m_window->geometry().marginsAdded(assumedDecorations()));
}

void WindowScreenFit::setFrame(const QRectF &frame)
{
    if (!m_window)
        return;
    apply(frame, assumedDecorations());
    if (!m_settled)
        m_pendingFrame = frame;
}

void WindowScreenFit::centreOn(const QScreen *screen)
{
    if (!m_window || !screen)
        return;
    const QMargins decorations = assumedDecorations();
    const QRectF area(screen->availableGeometry());
    QRectF frame(QPointF(), QSizeF(m_window->size().grownBy(decorations)).boundedTo(area.size()));
    frame.moveCenter(area.center());
    apply(frame, decorations);
}

void WindowScreenFit::layOutMaximized(const QRectF &area)
{
    const QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    if (!m_window || !m_window->isMaximized() || (handle && handle->isVisible()))
        return; // on the screen the window manager gives it its size
    m_normalBeforeMaximized = m_window->normalGeometry();
    apply(area, assumedDecorations());
}

void WindowScreenFit::leaveMaximized()
{
    const std::optional<QRect> normal = std::exchange(m_normalBeforeMaximized, std::nullopt);
    if (!m_window || m_window->isMaximized() || m_window->isFullScreen() || !normal || !normal->isValid())
        return;
    // Where the window manager gave it back a size of its own, that size stays.
    const QRectF now = QRectF(frameOf(m_window)).adjusted(-1, -1, 1, 1);
    const QList<QRectF> areas = screenAreas();
    if (std::none_of(areas.begin(), areas.end(), [&](const QRectF &area) { return now.contains(area); }))
        return;
    // With the decorations of a window that is not maximized; exact once the window
    // manager has answered.
    const QMargins decorations = decorationsSoFar().isNull() ? assumedDecorations() : decorationsSoFar();
    const QRectF frame = WindowFramePlacement::onScreen(QRectF(normal->marginsAdded(decorations)), screenAreas());
    reset();
    m_pendingFrame = frame;
    apply(frame, decorations);
}

QList<QRectF> WindowScreenFit::screenAreas()
{
    QList<QRectF> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << QRectF(screen->availableGeometry());
    return areas;
}

void WindowScreenFit::fitBeforeShown()
{
    if (!m_window || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QMargins decorations = assumedDecorations();
    const QRectF frame(m_window->geometry().marginsAdded(decorations));
    const QRectF fitted = WindowFramePlacement::onScreen(frame, screenAreas());
    // Where it fits as it is, the window is left where it was put, or for the window
    // manager to place; a dialog Qt places is only sized, and fitted exactly once it is
    // on the screen.
    if (fitted != frame)
        apply(fitted, decorations, fitted.topLeft() != frame.topLeft() && !isPlacedByQt(m_window));
}

void WindowScreenFit::settle()
{
    if (m_settled || !m_window)
        return;
    const std::optional<QMargins> decorations = knownDecorations();
    if (!decorations)
        return;
    m_decorationsDeadline->stop();
    // A maximized window's decorations are not those of the others.
    if (!decorations->isNull() && !m_window->isMaximized() && !m_window->isFullScreen())
        decorationsSoFar() = *decorations;
    const QRectF current(m_window->geometry().marginsAdded(*decorations));
    const QRectF wanted = m_pendingFrame.value_or(current);
    const QRectF fitted = WindowFramePlacement::onScreen(wanted, screenAreas());
    // The window manager answers a fit with the frame it gave: a fit it did not take is
    // given again, a few times.
    const bool done = m_window->isMaximized() || m_window->isFullScreen() || fitted == current
        || (m_attempts > 0 && nearlyEqual(fitted, current)) || m_attempts == mostAttempts;
    if (done) {
        m_settled = true;
        m_pendingFrame.reset();
        return;
    }
    ++m_attempts;
    apply(fitted, *decorations);
}

std::optional<QMargins> WindowScreenFit::decorationsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || !handle->isVisible())
        return std::nullopt; // not on the screen (yet)
    if (isFrameless(window))
        return QMargins();
    if (const std::optional<QMargins> extents = Platform::frameExtents(handle))
        return extents;
    // Known as soon as the window is shown, where no window manager adds them later.
    if (!Platform::decorationsArriveAfterMapping())
        return handle->frameMargins();
    return std::nullopt;
}

std::optional<QMargins> WindowScreenFit::knownDecorations() const
{
    if (const std::optional<QMargins> decorations = decorationsOf(m_window))
        return decorations;
    // A window manager that declares none: the frame Qt sees, when it is one.
    if (m_waitedForDecorations && m_window->windowHandle()) {
        const QMargins margins = m_window->windowHandle()->frameMargins();
        const bool sound = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
        return sound ? margins : QMargins();
    }
    return std::nullopt;
}

QMargins WindowScreenFit::assumedDecorations() const
{
    if (isFrameless(m_window))
        return {};
    return decorationsOf(m_window).value_or(decorationsSoFar());
}

void WindowScreenFit::apply(const QRectF &frame, const QMargins &decorations, bool place)
{
    // The frame includes the decorations; the widget's geometry excludes them.
    const QRect inner = frame.toRect().marginsRemoved(decorations);
    const QSize size = inner.size().expandedTo(QSize(1, 1));
    if (m_window->minimumWidth() > size.width() || m_window->minimumHeight() > size.height())
        m_window->setMinimumSize(m_window->minimumSize().boundedTo(size));
    if (place && canPlaceWindows())
        m_window->setGeometry(QRect(inner.topLeft(), size));
    else
        m_window->resize(size);
}

void WindowScreenFit::watchNativeWindow()
{
    if (QWindow *handle = m_window ? m_window->windowHandle() : nullptr) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
}

void WindowScreenFit::reset()
{
    m_settled = false;
    m_attempts = 0;
    m_waitedForDecorations = false;
    m_decorationsDeadline->stop();
}

bool WindowScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window)
        return QObject::eventFilter(watched, event);
    // The decorations arrive with the native window's events once it is mapped; the
    // widget itself hears nothing when only its frame changed.
    if (watched == m_window->windowHandle()) {
        switch (event->type()) {
        case QEvent::Expose:
            if (!m_settled && !m_waitedForDecorations && !m_decorationsDeadline->isActive()
                && m_window->windowHandle()->isExposed())
                m_decorationsDeadline->start();
            settle();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            settle();
            break;
        default:
            break;
        }
    } else if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            reset();
            watchNativeWindow();
            fitBeforeShown();
            QMetaObject::invokeMethod(this, &WindowScreenFit::settle, Qt::QueuedConnection);
            break;
        case QEvent::Hide:
            reset(); // shown again, it is fitted again
            break;
        case QEvent::Move:
        case QEvent::Resize:
            settle();
            break;
        case QEvent::WindowStateChange:
            // Once the window manager's own answer to the change has arrived.
            if (m_normalBeforeMaximized && !m_window->isMaximized())
                QMetaObject::invokeMethod(this, &WindowScreenFit::leaveMaximized, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

EveryWindowScreenFit::EveryWindowScreenFit()
{
    qApp->installEventFilter(this);
}

EveryWindowScreenFit::~EveryWindowScreenFit()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EveryWindowScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
            WindowScreenFit::of(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Zorvel
