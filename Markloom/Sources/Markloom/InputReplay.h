#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace Markloom {

class WebViewBridge;

// Hands a page that started again, given the text its journal starts from with its caret,
// everything the journal keeps (InputJournal), in the order the page before it took it: the
// keys and texts of an input method as its view hands what is typed, the calls each once the
// page has taken the input before it, the input after a call once the page has run it. It
// begins once the whole note is in (a key over the whole note means all of it), with the
// editor focused. What cannot be done again is left out, for the user to be told, and what
// follows it is handed all the same: nothing typed is lost. A page that ends or loads anew
// meanwhile ends it: what was handed again waits in the journal again, for the next page.
// GUI thread only.
class InputReplay : public QObject {
    Q_OBJECT
public:
    // How a replay ended: with everything handed again, or without what could not be done
    // again (`notDone`, as the user knows each: "a drop", "Undo").
    struct Outcome {
        QStringList notDone;
        bool complete() const { return notDone.isEmpty(); }
    };

    explicit InputReplay(WebViewBridge *bridge, QObject *parent = nullptr);

    // Starts handing what waits in the journal of the bridge's page; `done` once it went, never
    // when the page ends first or the note is replaced before it is whole.
    void start(std::function<void(const Outcome &)> done);
    bool isRunning() const { return m_running; }

private:
    void handWhatWaits();
    void finish();
    void abandon();
    // Whether a step begun in this run may go on.
    bool goesOn(quint64 run) const { return m_running && run == m_run; }

    QPointer<WebViewBridge> m_bridge;
    std::function<void(const Outcome &)> m_done;
    Outcome m_outcome;
    bool m_running = false;
    quint64 m_run = 0;
};

} // namespace Markloom
