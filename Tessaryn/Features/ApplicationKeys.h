#pragma once

#include "Core/Workspace/ApplicationCommand.h"

#include <QObject>

class QWidget;

namespace Tessaryn {

// A window of its own without a menu bar (settings, versions) still takes the keys of
// the application's commands that need no note (New Window, Open…, Settings…, Quit), as
// the editor windows' menu bar does: an action of the window's own for each, announced
// through `triggered` for the application to carry out.
class ApplicationKeys : public QObject {
    Q_OBJECT
public:
    // Adds the actions to the window, which owns them and this object.
    explicit ApplicationKeys(QWidget *window);

signals:
    void triggered(Tessaryn::ApplicationCommand command);
};

} // namespace Tessaryn
