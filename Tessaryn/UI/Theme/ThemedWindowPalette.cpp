/*
 * Gives a window the application's palette with a theme's colours laid over it, or a default
 * palette when the callback returns no colours. Construction and the window's
 * ApplicationPaletteChange both lead to refresh(), which asks the callback anew each time.
 */
#include "UI/Theme/ThemedWindowPalette.h"

#include "Core/Theme/ThemedPalette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace Tessaryn {

ThemedWindowPalette::ThemedWindowPalette(QWidget *window, ColoursFor colours)
    : QObject(window)
    , m_window(window)
    , m_colours(std::move(colours))
{
    window->installEventFilter(this);
    refresh();
}

bool ThemedWindowPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

void ThemedWindowPalette::refresh()
{
    if (!m_window)
        return;
    // Only the theme's roles become the window's own: every other colour keeps following
    // the application's look.
    QPalette application = QApplication::palette(m_window);
    application.setResolveMask(0);
    const std::optional<Colours> colours = m_colours(application);
    const QPalette palette = colours ? ThemedPalette::over(application, colours->theme, colours->background) : QPalette();
    const QPalette current = m_window->palette();
    // QPalette's == compares the colours but not which of them are set explicitly, so the masks
    // are compared too. An equal palette is not set again, which spares the window a needless
    // change.
    if (current != palette || current.resolveMask() != palette.resolveMask())
        m_window->setPalette(palette);
}

} // namespace Tessaryn
