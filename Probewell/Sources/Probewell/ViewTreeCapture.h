#pragma once

#include "Probewell/ViewNode.h"

#include <QPointF>
#include <QString>
#include <QWidgetList>

#include <optional>

class QWidget;

namespace Probewell::ViewTreeCapture {

// The captures with which the view-tree service answers, over the running
// application's top-level widgets. A window's root node is the top-level
// widget itself ("w" + its window number); each child widget adds "-" and its
// index among all of its parent's child widgets, hidden ones included.
// Frames are in bottom-left screen coordinates. They run on the GUI thread.

// Every visible top-level widget, except highlight overlays, in the order the
// application created their windows.
QList<ViewNode> walkViewTree();
// One widget and its children, down to 50 levels; nothing for no widget or a
// depth above 49.
std::optional<ViewNode> walkView(QWidget *view, const QString &parentPath, int depth);

// A text dump of the visible windows (front to back) and their widgets'
// frames, for reading in a terminal.
QString frameTree();
void describe(QWidget *view, int depth, QString &text);

// The deepest widget under a point in bottom-left screen coordinates,
// named by the walk's path; a miss has every field absent.
HitTestResult hitTestAtScreenPoint(QPointF point);
std::optional<QString> findNodeIdRecursive(QWidget *target, QWidget *current, const QString &path);

// The path of a top-level widget's root node.
QString windowPath(QWidget *window);
// The visible top-level widgets, front to back: the active window, then the
// others, newest window first (Qt offers no stacking order of its own).
QWidgetList frontToBackWindows();
// The child widgets of a widget that are not windows of their own, in order.
QWidgetList subviews(QWidget *view);

} // namespace Probewell::ViewTreeCapture
