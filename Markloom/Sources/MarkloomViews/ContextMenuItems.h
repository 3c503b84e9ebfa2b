#pragma once

#include <QString>
#include <QWebEnginePage>

class QAction;
class QMenu;
class QWebEngineContextMenuRequest;

namespace Markloom {

// How the entries of the web view's context menu are recognised by the editor's
// menu providers: each entry the engine puts in carries the identifier of the
// matching standard editor-menu entry ("WKMenuItemIdentifier…"), or a name of its
// own for the engine's entries that have no such counterpart; submenu entries may
// carry a tag. Entries added by providers carry neither.
namespace ContextMenuItems {

inline constexpr char identifierProperty[] = "menuItemIdentifier";
inline constexpr char tagProperty[] = "menuItemTag";

// The identifier of one of the engine's menu actions; empty when none is known.
QString identifier(QWebEnginePage::WebAction action);

// Marks the entries of a menu the engine built for `page`: its page actions, and the
// spelling suggestions of `request` (which belong to the spelling entry).
void identify(QMenu *menu, QWebEnginePage *page, const QWebEngineContextMenuRequest *request);

QString identifierOf(const QAction *action);
int tagOf(const QAction *action);

} // namespace ContextMenuItems
} // namespace Markloom
