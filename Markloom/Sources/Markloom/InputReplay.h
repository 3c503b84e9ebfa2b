#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Markloom {

class WebViewBridge;

// Hands a page that started again, given the text its journal starts from with its caret,
// everything the journal keeps (InputJournal), in the order the page before it took it: the
// keys and texts of an input method as its view hands what is typed, the calls each once the
// page has taken the input before it, the input after a call once the page has run it. It
// begins once the whole note is in (a key over the whole note means all of it), with the
// editor focused. It stops at the first thing that cannot be done again, which the journal
// then lets go with what was typed after it, for the user to be told. A page that ends or
// loads anew meanwhile ends it: what was handed again waits in the journal again, for the
// next page. GUI thread only.
class InputReplay : public QObject {
    Q_OBJECT
public:
    // How a replay ended: with everything handed again, or at what could not be done again
    // (`stoppedAt`), what was typed from there on not handed (`notTyped`).
    struct Outcome {
        QString stoppedAt;
        QString notTyped;
        bool complete() const { return stoppedAt.isEmpty(); }
    };

    explicit InputReplay(WebViewBridge *bridge, QObject *parent = nullptr);

    // Starts handing what waits in the journal of the bridge's page; `done` once it went, never
    // when the page ends first or the note is replaced before it is whole.
    void start(std::function<void(const Outcome &)> done);
    bool isRunning() const { return m_running; }

private:
    void handWhatWaits();
    void finish(const Outcome &outcome);
    void abandon();
    // Whether a step begun in this run may go on.
    bool goesOn(quint64 run) const { return m_running && run == m_run; }

    QPointer<WebViewBridge> m_bridge;
    std::function<void(const Outcome &)> m_done;
    bool m_running = false;
    quint64 m_run = 0;
};

} // namespace Markloom
