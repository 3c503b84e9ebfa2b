#include "App/Window/WindowOverlay.h"

#include "App/Window/WindowKeyboard.h"
#include "Core/Models/AppNotifications.h"

#include <QEvent>
#include <QMouseEvent>

#include <utility>

namespace Tessaryn {

namespace {

// Shows the arrow cursor over its whole area and swallows the clicks its children
// do not take, so nothing below the palette is reached.
class OverlayContainer : public QWidget {
public:
    explicit OverlayContainer(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("WindowOverlayContainer"));
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

} // namespace

WindowOverlay::WindowOverlay(QWidget *window, OverlayState &overlayState, PaletteFactory palettes, WindowKeyboard &keyboard)
    : QObject(window)
    , m_window(window)
    , m_overlayState(&overlayState)
    , m_palettes(std::move(palettes))
    , m_keyboard(&keyboard)
{
    window->installEventFilter(this);
    connect(&overlayState, &OverlayState::modeChanged, this, &WindowOverlay::update);
    update();
}

WindowOverlay::~WindowOverlay()
{
    removeContainer();
}

void WindowOverlay::update()
{
    if (!m_overlayState)
        return;
    const std::optional<OverlayMode> mode = m_overlayState->mode();
    if (!mode && !m_currentMode)
        return;
    if (mode && m_currentMode && *mode == *m_currentMode)
        return;
    // The keyboard leaves the shown palette before it goes, for the next one or for where
    // it was before: hidden with the keyboard, it would hand it to whatever comes next.
    const QPointer<QWidget> shown = std::exchange(m_container, nullptr);
    m_currentMode = mode;
    if (mode)
        show(*mode);
    else if (m_keyboard)
        m_keyboard->paletteClosed();
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
}

void WindowOverlay::show(const OverlayMode &mode)
{
    if (!m_window || !m_palettes)
        return;
    const QPointer<OverlayState> state = m_overlayState;
    const auto dismiss = [state] {
        if (state)
            state->setMode(std::nullopt);
    };
    const auto select = [dismiss, self = QPointer<WindowOverlay>(this)](const QUrl &url) {
        dismiss();
        if (self)
            emit self->fileChosen(url);
    };
    auto *container = new OverlayContainer(m_window);
    container->setGeometry(m_window->rect());
    if (m_keyboard)
        m_keyboard->paletteOpened(container);
    // The palette's field takes the keyboard as it shows.
    if (QWidget *palette = m_palettes(mode, container, dismiss, select))
        palette->show();
    container->raise();
    container->show();
    m_container = container;
    AppNotifications::shared().postEditorOverlayDidShow();
}

void WindowOverlay::removeContainer()
{
    if (m_container) {
        m_container->hide();
        m_container->deleteLater();
    }
    m_container = nullptr;
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && m_container)
        m_container->setGeometry(m_window->rect());
    // Children added later (a toolbar, a dialog's sheet) must not cover the palette.
    if (watched == m_window && event->type() == QEvent::ChildAdded && m_container)
        m_container->raise();
    return QObject::eventFilter(watched, event);
}

} // namespace Tessaryn
