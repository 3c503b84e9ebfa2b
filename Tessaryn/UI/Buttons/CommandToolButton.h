#pragma once

#include <QToolButton>

class QAction;

namespace Tessaryn {

// An icon-only toolbar button that shows one of the window's commands: its symbol and
// tooltip are the command's, pressing it triggers the command. A screen reader says
// what the tooltip shows ("Show Sidebar", "Hide Sidebar"), not the menu's title, and
// follows the tooltip as it changes.
class CommandToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit CommandToolButton(QAction *command, QWidget *parent = nullptr);
};

} // namespace Tessaryn
