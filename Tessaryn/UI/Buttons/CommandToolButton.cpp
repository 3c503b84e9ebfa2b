/*
 * Builds a toolbar button around an action and copies the action's tooltip into the accessible
 * name.
 */
#include "UI/Buttons/CommandToolButton.h"

#include <QAction>

namespace Tessaryn {

CommandToolButton::CommandToolButton(QAction *command, QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (!command)
        return;
    setDefaultAction(command);
    const auto nameAfterTooltip = [this, command] { setAccessibleName(command->toolTip()); };
    nameAfterTooltip();
    // With this as context, the connection ends with the button.
    connect(command, &QAction::changed, this, nameAfterTooltip);
}

} // namespace Tessaryn
