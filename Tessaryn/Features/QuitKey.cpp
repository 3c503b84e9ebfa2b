/*
 * Creates an action with the quit shortcut, parented to the window and added to it so the shortcut
 * works.
 */
#include "Features/QuitKey.h"

#include "Platform/Shortcuts.h"

#include <QAction>
#include <QWidget>

namespace Tessaryn::QuitKey {

QAction *addTo(QWidget *window)
{
    auto *quit = new QAction(window);
    quit->setShortcut(Platform::Shortcuts::keySequence(QLatin1Char('q'), Platform::ShortcutModifier::Command));
    window->addAction(quit);
    return quit;
}

} // namespace Tessaryn::QuitKey
