#pragma once

#include "Panorel/Public/PanorelConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace Panorel {

// Decides when a strip's tabs show their digit badges: 0.3 s after the modifier that
// selects tabs by digit (Ctrl) is held alone in the strip's active window, until that
// ends, a key is pressed there, the window stops being active or the application does.
// It watches keys application-wide and never consumes one. One per strip; GUI thread only.
class TabControlShortcutKeyMonitor final : public QObject
{
    Q_OBJECT

public:
    // currentModifiers reads the keyboard (tests give their own); delayMs is the hold time.
    explicit TabControlShortcutKeyMonitor(QObject *parent = nullptr, int delayMs = 300,
                                          std::function<Qt::KeyboardModifiers()> currentModifiers = nullptr);
    ~TabControlShortcutKeyMonitor() override;

    bool isShortcutHintVisible() const { return m_isShortcutHintVisible; }
    // The modifier the badges write before the digit.
    QString shortcutModifierSymbol() const { return m_shortcutModifierSymbol; }

    TabShortcutHintVisibility visibility() const { return m_visibility; }
    void setVisibility(TabShortcutHintVisibility visibility) { m_visibility = visibility; }

    QWidget *hostWindow() const { return m_hostWindow; }
    // Attaches the monitor to the window of its strip (none: detached).
    void setHostWindow(QWidget *window);

    // Starts watching (once) and looks at the modifiers held now.
    void start();
    // Stops watching and hides the badges; the host window stays attached.
    void stop();
    bool isStarted() const { return m_started; }
    bool isHintPending() const;

Q_SIGNALS:
    void isShortcutHintVisibleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update(Qt::KeyboardModifiers modifiers, QWidget *eventWindow, bool hasEventWindow);
    void queueHintShow();
    void showIfStillHeld();
    void cancelPendingHintShow(bool resetVisible);
    bool isCurrentWindow(QWidget *eventWindow, bool hasEventWindow) const;
    void installHostWindowObservers();
    void removeHostWindowObservers();
    void setShortcutHintVisible(bool visible);
    Qt::KeyboardModifiers currentModifiers() const;

    bool m_isShortcutHintVisible = false;
    QString m_shortcutModifierSymbol;
    TabShortcutHintVisibility m_visibility = TabShortcutHintVisibility::Hidden;
    QPointer<QWidget> m_hostWindow;
    bool m_observesHostWindow = false;
    bool m_started = false;
    QMetaObject::Connection m_applicationStateConnection;
    QTimer *m_pendingShow = nullptr;
    std::function<Qt::KeyboardModifiers()> m_currentModifiers;
};

} // namespace Panorel
