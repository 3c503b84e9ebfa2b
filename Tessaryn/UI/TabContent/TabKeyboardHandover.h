#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

#include "Panorel/Public/Types/TabID.h"

class QWidget;

namespace Markloom {
class WebViewContext;
}

namespace Tessaryn {

class TabManager;
class TypingHold;
class WorkspaceState;

// Hands the keyboard to the active tab of a window's tab area once it can take it, and
// the keys typed meanwhile with it: from begin() on, keys aimed at the window are held
// until the tab's editor shows the tab's document in its page with the page's text
// holding the focus (what is typed then lands in that document, not in one it showed
// before); a tab without an editor (the start page, a viewer) takes them at once. Keys
// wait for a page however long it takes to load; an editor that never gets there (its
// file cannot be read), or whose page shows the document without its text taking the
// focus, lets them go to where the focus is.
class TabKeyboardHandover : public QObject {
    Q_OBJECT
public:
    TabKeyboardHandover(QWidget *window, TabManager &tabs, WorkspaceState &state);

    void begin();
    bool isHolding() const;

private:
    void scheduleCheck();
    void check();
    void follow(Markloom::WebViewContext *context, const Panorel::TabID &tab);
    void finish();

    QPointer<TabManager> m_tabs;
    QPointer<WorkspaceState> m_state;
    TypingHold *m_hold;
    QTimer m_retry;
    QTimer m_giveUp;
    bool m_checkScheduled = false;
    // The editor being waited for, and what it was told since it was followed.
    QPointer<Markloom::WebViewContext> m_followed;
    std::optional<Panorel::TabID> m_followedTab;
    QList<QMetaObject::Connection> m_followConnections;
    quint64 m_documentsSent = 0;
    bool m_probing = false;
};

} // namespace Tessaryn
