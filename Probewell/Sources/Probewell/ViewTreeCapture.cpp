/*
 * Reads the live widgets of the running application and gives them as a ViewNode tree, a text dump
 * or the answer to a hit test. The walk takes windows in creation order, while the dump and the
 * hit test use frontToBackWindows, which reorders the same list. Nothing is kept between calls.
 * The walk and the hit test both number children by their index in subviews, so an id from one
 * names the same widget in the other as long as the widget tree has not changed in between.
 */
#include "Probewell/ViewTreeCapture.h"

#include "Probewell/ScreenGeometry.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QWidget>
#include <QWindow>

namespace Probewell::ViewTreeCapture {

namespace {

constexpr int walkDepthLimit = 49;
// frameTree starts describe at depth 1, so the dump shows a window and up to twelve levels below
// it.
constexpr int describeDepthLimit = 13;

// "Probewell::Panel" has its last separator at index 9, so the text from index 11 on, "Panel", is
// returned. A name without "::" comes back whole.
QString unqualified(const char *className)
{
    const QString name = QString::fromLatin1(className);
    const qsizetype separator = name.lastIndexOf(QStringLiteral("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

// The meta-object gives the runtime class. A class declared without Q_OBJECT appears under its
// nearest base class that has it.
QString classNameOf(const QObject *object)
{
    return unqualified(object->metaObject()->className());
}

// Overlay windows are told apart by their class name, with its namespace.
bool isOverlay(const QWidget *window)
{
    return QString::fromLatin1(window->metaObject()->className()).contains(QStringLiteral("HighlightOverlay"));
}

// Top-level widgets in the order their windows were created.
QWidgetList windowsInCreationOrder()
{
    QWidgetList windows;
    // Without a widget application there is nothing to capture.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // winId() would create the platform window of a QWindow that has none yet; this test keeps
        // a capture from doing so.
        if (!window->handle())
            continue;
        // find() gives null for a QWindow that belongs to no widget, such as a plain QWindow, and
        // such windows are left out.
        QWidget *widget = QWidget::find(window->winId());
        if (widget && widget->isWindow() && !windows.contains(widget))
            windows.append(widget);
    }
    return windows;
}

// On a screen 1000 high, a widget 50 high whose top is at global y 100 gets y 850, its bottom edge
// counted from below. Without a screen the top-left coordinates are returned unflipped.
QRectF screenFrame(const QWidget *view)
{
    const QRectF global(view->mapToGlobal(QPoint(0, 0)), QSizeF(view->size()));
    const std::optional<double> height = primaryScreenHeight();
    return height ? flippedRect(global, *height) : global;
}

// The widget's frame in its parent's coordinates, y upwards; a window's in
// its own.
QRectF frameInParent(const QWidget *view)
{
    if (view->isWindow() || !view->parentWidget())
        return QRectF(QPointF(0, 0), QSizeF(view->size()));
    // The parent's height stands in for the screen's: a child at y 10 and 20 high in a parent 100
    // high gets y 70.
    return flippedRect(QRectF(view->geometry()), view->parentWidget()->height());
}

// Windows report their window opacity, and a graphics effect on them is not looked at. A child
// widget is below 1 only through an opacity effect.
double alphaOf(const QWidget *view)
{
    if (view->isWindow())
        return view->windowOpacity();
    if (const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

// A widget with a native window of its own draws into that surface: it plays
// the part of a backing layer.
QWindow *layerOf(const QWidget *view)
{
    // internalWinId() only looks; winId() would give the widget a native window and so change what
    // is being inspected.
    return view->internalWinId() ? view->windowHandle() : nullptr;
}

// Opaque red gives "[1.0, 0.0, 0.0, 1.0]". The conversion to RGB comes first so that a colour held
// in another model yields the same four channels.
QString colourComponents(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    QStringList components;
    for (int channel : {rgb.red(), rgb.green(), rgb.blue(), rgb.alpha()})
        components << printedDouble(channel / 255.0);
    return QLatin1Char('[') + components.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString windowPath(QWidget *window)
{
    return QStringLiteral("w") + QString::number(quint64(window->winId()));
}

// Hidden children keep their place, while layouts, other plain objects and dialogs parented here
// take none. Changing this filter renumbers the paths in both walkView and findNodeIdRecursive.
// The view must not be null.
QWidgetList subviews(QWidget *view)
{
    QWidgetList children;
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            children.append(widget);
    }
    return children;
}

QWidgetList frontToBackWindows()
{
    QWidgetList windows;
    const QWidgetList created = windowsInCreationOrder();
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible() && created.contains(active))
        windows.append(active);
    // With A, B and C created in that order and B active, the result is B, C, A. If no window is
    // active, it is C, B, A.
    for (auto it = created.crbegin(); it != created.crend(); ++it) {
        if (*it != active && (*it)->isVisible())
            windows.append(*it);
    }
    return windows;
}

QList<ViewNode> walkViewTree()
{
    QList<ViewNode> nodes;
    for (QWidget *window : windowsInCreationOrder()) {
        // Visibility is tested for windows only. A hidden child stays in the tree, marked by
        // isHidden.
        if (isOverlay(window) || !window->isVisible())
            continue;
        if (std::optional<ViewNode> node = walkView(window, windowPath(window), 0))
            nodes.append(std::move(*node));
    }
    return nodes;
}

// Despite its name, parentPath is the path of view itself and becomes its id; children get "-" and
// their index added, so the third child of "w42" is "w42-2".
std::optional<ViewNode> walkView(QWidget *view, const QString &parentPath, int depth)
{
    if (!view || depth > walkDepthLimit)
        return std::nullopt;
    const QWidgetList children = subviews(view);
    std::optional<QList<ViewNode>> childNodes;
    if (!children.isEmpty()) {
        // The list exists as soon as there are children. At depth 49 each child returns nothing,
        // which leaves an empty list beside a subviewCount above zero.
        childNodes.emplace();
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (std::optional<ViewNode> child = walkView(children[i], parentPath + QLatin1Char('-') + QString::number(i), depth + 1))
                childNodes->append(std::move(*child));
        }
    }
    const QWindow *layer = layerOf(view);
    // The tag is always 0, autoresizesSubviews tells whether the widget has a layout, and
    // wantsLayer is true exactly when layerClassName is present.
    return ViewNode(parentPath, classNameOf(view), screenFrame(view), QRectF(view->rect()), view->isHidden(),
        alphaOf(view), 0, view->objectName().isEmpty() ? std::nullopt : std::optional<QString>(view->objectName()),
        layer ? std::optional<QString>(classNameOf(layer)) : std::nullopt, layer != nullptr, view->layout() != nullptr,
        children.size(), std::move(childNodes));
}

QString frameTree()
{
    QString text;
    QWidget *active = QApplication::activeWindow();
    for (QWidget *window : frontToBackWindows()) {
        const std::optional<double> height = primaryScreenHeight();
        const QRectF frame(window->frameGeometry());
        const QString isKey = window == active ? QStringLiteral("true") : QStringLiteral("false");
        // The texts go into one arg() call, which replaces all places in a single pass, so a
        // window title that contains "%4" is not filled in again. The frame here includes the
        // window's decoration, unlike the one from screenFrame.
        text += QStringLiteral("WINDOW #%1 %2 '%3' frame=%4 key=%5 main=%5\n")
                    .arg(QString::number(quint64(window->winId())), classNameOf(window), window->windowTitle(),
                        printedRect(height ? flippedRect(frame, *height) : frame), isKey);
        describe(window, 1, text);
    }
    return text;
}

void describe(QWidget *view, int depth, QString &text)
{
    if (depth > describeDepthLimit)
        return;
    QString line = QString(depth * 2, QLatin1Char(' ')) + classNameOf(view) + QLatin1Char(' ')
        + printedRect(frameInParent(view));
    if (view->isHidden())
        line += QStringLiteral(" HIDDEN");
    if (const double alpha = alphaOf(view); alpha < 1)
        line += QStringLiteral(" alpha=") + printedDouble(alpha);
    if (const QWindow *layer = layerOf(view)) {
        line += QStringLiteral(" layer=") + classNameOf(layer);
        if (layer->opacity() < 1)
            line += QStringLiteral(" opacity=") + printedDouble(layer->opacity());
        if (!layer->isVisible())
            line += QStringLiteral(" LAYER-HIDDEN");
        const QColor background = view->palette().color(view->backgroundRole());
        // A window fills its background by default, a child only with autoFillBackground. The
        // colour is printed only for widgets with a native window, since this sits inside the
        // layer branch.
        const bool paintsBackground = (view->isWindow() || view->autoFillBackground())
            && !view->testAttribute(Qt::WA_TranslucentBackground);
        if (paintsBackground && background.alpha() > 0)
            line += QStringLiteral(" bg=") + colourComponents(background);
    }
    if (view->testAttribute(Qt::WA_OpaquePaintEvent))
        line += QStringLiteral(" opaque");
    text += line + QLatin1Char('\n');
    for (QWidget *child : subviews(view))
        describe(child, depth + 1, text);
}

HitTestResult hitTestAtScreenPoint(QPointF point)
{
    const std::optional<double> height = primaryScreenHeight();
    // A point has no height to subtract, so y 850 on a screen 1000 high becomes 150.
    const QPointF global(point.x(), height ? *height - point.y() : point.y());
    QWidgetList windows = frontToBackWindows();
    if (windows.isEmpty())
        return {};
    // The window system knows the true stacking at a point: its answer goes first.
    if (QWidget *top = QApplication::topLevelAt(global.toPoint()); top && windows.contains(top)) {
        windows.removeAll(top);
        windows.prepend(top);
    }
    for (QWidget *window : windows) {
        // An overlay is passed over even when it is topmost, so the widget under the highlight is
        // found and not the highlight.
        if (isOverlay(window))
            continue;
        const QPointF local = window->mapFromGlobal(global);
        // Left and top edges belong to the window, right and bottom ones do not.
        if (local.x() < 0 || local.y() < 0 || local.x() >= window->width() || local.y() >= window->height())
            continue;
        // childAt() returns the deepest visible child, or null where only the window's own surface
        // lies; the window is then the hit.
        QWidget *hit = window->childAt(local.toPoint());
        if (!hit)
            hit = window;
        HitTestResult result;
        result.nodeId = findNodeIdRecursive(hit, window, windowPath(window));
        result.className = classNameOf(hit);
        result.frame = screenFrame(hit);
        return result;
    }
    return {};
}

// Searches depth first and builds the path on the way down by the rule of walkView, but without
// its depth limit. Nothing is returned when target is not below current.
std::optional<QString> findNodeIdRecursive(QWidget *target, QWidget *current, const QString &path)
{
    if (!current)
        return std::nullopt;
    if (current == target)
        return path;
    const QWidgetList children = subviews(current);
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (std::optional<QString> found = findNodeIdRecursive(target, children[i], path + QLatin1Char('-') + QString::number(i)))
            return found;
    }
    return std::nullopt;
}

} // namespace Probewell::ViewTreeCapture
