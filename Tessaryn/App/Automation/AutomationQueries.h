#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>

#include <functional>

class QWebEngineView;
class QWidget;

namespace Tessaryn {

class MainWindow;

// Where things are on the screen and what the panes and panels show, for the end-to-end
// tests that then act with the real keyboard and mouse through the window system.
namespace AutomationQueries {

// Where a widget, or a part of one, lies on the screen: {"ok", "x", "y", "width", "height"}.
QJsonObject screenRect(const QWidget *widget, const QRect &local);

// The panes a user can see, left to right then top to bottom.
QList<QWidget *> shownPanes(MainWindow *window);

// The editor a user looks at: the focused tab's, else the first one on screen.
QWebEngineView *shownEditor(MainWindow *window);

// Where the button showing this text (or naming it in its tooltip or accessible name, as a
// workspace chip does) is, the button whose menu holds an item with this text, or the tab
// of a tab bar (the settings window's panes) showing it, or the picker of the setting of that
// name ("AppleLanguages").
QJsonObject locateButton(const QString &text);

// Answers a query command ("panes", "dialogs", "windows", "looks", "storedRows"), or an empty object when the command is none.
QJsonObject run(MainWindow *window, const QJsonObject &request);

// Answers a query that needs the editor page ("pageElement"); false when the command is not one.
bool runLater(MainWindow *window, const QJsonObject &request, const std::function<void(const QJsonObject &)> &reply);

} // namespace AutomationQueries
} // namespace Tessaryn
