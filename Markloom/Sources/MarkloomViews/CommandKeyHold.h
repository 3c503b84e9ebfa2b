#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QEvent;
class QKeyEvent;
class QTimer;
class QVariant;
class QWebEngineView;

namespace Markloom {

class WebViewContext;

// Keeps the keys and the editor commands typed into a view in the order they were
// typed. The web engine may run a script sent to the page before input sent earlier,
// and input before a script sent earlier, so a letter typed at once after Ctrl+K (or
// just before it) could reach the text on the wrong side of the command. A command key
// waits until the page has taken the keys before it, and the keys after a command wait
// until the page has run it; the held keys then go on in order. A page that answers
// but takes no input gets them after a few seconds; one that is replaced or ends, at once.
class CommandKeyHold : public QObject {
    Q_OBJECT
public:
    explicit CommandKeyHold(QWebEngineView *view);
    ~CommandKeyHold() override;

    // The context whose editor commands the view's command keys run.
    void setContext(WebViewContext *context);

    // From the view's event filter on its children: true when the event waits.
    bool filter(QObject *watched, QEvent *event);

private:
    struct HeldEvent {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };

    // Holds the keys until the page has run every script and taken every key sent
    // before now: a mark is sent as input, and the page asked until it has counted it.
    void holdUntilPageCaughtUp();
    void sendInputMark();
    void askWhetherCaughtUp(quint64 hold);
    void pageAnswered(quint64 hold, const QVariant &marksTaken);
    void pageReplaced();
    void release();
    // Runs a command key the way the window's shortcut does; without an enabled
    // shortcut the page gets the key.
    void perform(const HeldEvent &held);
    void deliver(const HeldEvent &held);

    QPointer<QWebEngineView> m_view;
    QPointer<WebViewContext> m_context;
    QTimer *m_limit;
    std::deque<HeldEvent> m_held;
    quint64 m_hold = 0;
    // Marks sent to the page now shown; it counts them from its start.
    qint64 m_marksSent = 0;
    bool m_holding = false;
    bool m_delivering = false;
};

} // namespace Markloom
