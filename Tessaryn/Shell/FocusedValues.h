#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Markloom {
class WebViewContext;
}

namespace Tessaryn {

class DocumentManager;
class OverlayState;
class TabManager;

// What one editor window offers the menus: its tab manager, the document and editor
// context of its focused tab, and its window-wide actions (its columns are the window's
// own commands', WindowColumns). Every entry may be absent; an absent entry is nothing
// to act on.
struct FocusedValues {
    QPointer<DocumentManager> documentManager;
    std::function<void()> openHandler;
    QPointer<OverlayState> overlayState;
    QPointer<TabManager> tabManager;
    QPointer<Markloom::WebViewContext> webViewContext;
};

// The focused values of the active editor window. Each editor window publishes its record (or
// a function that reads it from the window's present state) and announces when its
// focused tab changes; the record of the active window is the current one, swapped
// as a whole when another window becomes active and empty while no editor window is
// (a dialog, the settings window, no window at all). GUI thread only.
class FocusedValuesRegistry : public QObject {
    Q_OBJECT
public:
    // Follows the application's active window when `followApplication` (tests set the
    // active window themselves).
    explicit FocusedValuesRegistry(bool followApplication = true, QObject *parent = nullptr);
    ~FocusedValuesRegistry() override;

    using Provider = std::function<FocusedValues()>;

    // Stores (or replaces) the window's record. The record is dropped when the window
    // is destroyed.
    void publish(QWidget *window, FocusedValues values);
    void publish(QWidget *window, Provider provider);
    // The window's values changed (another focused tab): announced when it is active.
    void announce(QWidget *window);
    void unpublish(QWidget *window);
    bool isPublished(const QWidget *window) const;
    QList<QWidget *> windows() const;

    // The active editor window's record, or an empty one.
    FocusedValues current() const;
    // The active editor window, or none.
    QWidget *activeEditorWindow() const;
    // The editor window that was active last, or still is; none once it is gone.
    QWidget *lastEditorWindow() const { return m_lastEditor; }
    QWidget *activeWindow() const { return m_active; }
    void setActiveWindow(QWidget *window);

signals:
    // The current record changed: another window became active, or the active editor
    // window published a new record.
    void currentChanged();

private:
    void onWindowDestroyed(QObject *window);

    QHash<const QObject *, Provider> m_records;
    QList<QPointer<QWidget>> m_order;
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_lastEditor;
};

} // namespace Tessaryn
