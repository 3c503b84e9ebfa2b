/*
 * Gives a window one shortcut action per listed application command and forwards them all through
 * a single signal.
 */
#include "Features/ApplicationKeys.h"

#include <QAction>
#include <QWidget>

namespace Tessaryn {

ApplicationKeys::ApplicationKeys(QWidget *window) : QObject(window)
{
    for (const ApplicationCommand command : {ApplicationCommand::newWindow, ApplicationCommand::open,
                                             ApplicationCommand::settings, ApplicationCommand::quit}) {
        auto *action = new QAction(window);
        action->setShortcut(applicationCommandKeys(command));
        // Qt activates an action's shortcut only once the action belongs to a widget.
        window->addAction(action);
        connect(action, &QAction::triggered, this, [this, command] { emit triggered(command); });
    }
}

} // namespace Tessaryn
