#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace Markloom {

// The life of the editor page in one view: the one account of it that everything driving
// the page follows (the bridge, the document, the keyboard, the spare view), in one
// sequence. The page's process ended and took everything the page held (`ended`); the view
// loads the page (`loading`); the page listens for its content while it builds its editor
// (`listening`); its editor is ready (`ready`). A page that ended is loaded again on a later
// turn by the view's restart, `restartsInARow` times at most without having held its content
// whole in between: after that it stays ended (`hasStopped`) until `tryAgain()`.
// Apart from its state, a live page may not be answering: it has left what it was asked
// unanswered for `longestSilenceMs` (stuck, or busy far longer than any of its tasks should
// take). A wait for it ends then, though the page may still answer later, and it is
// answering again from its next answer on.
// GUI thread only.
class PageLife : public QObject {
    Q_OBJECT
public:
    enum class State { ended, loading, listening, ready };
    Q_ENUM(State)

    static constexpr int restartsInARow = 3;
    // Twice the longest a page busy with a large note has been seen to take on a machine
    // loaded far beyond its cores (a minute).
    static constexpr int longestSilenceMs = 120000;

    explicit PageLife(QObject *parent = nullptr);

    State state() const { return m_state; }
    // The page is there to take calls: loaded, or being loaded.
    bool isAlive() const { return m_state != State::ended; }
    // How many times the page ended in a row without having held its content whole since.
    int endsInARow() const { return m_endsInARow; }
    // The page ended too often in a row: it is not loaded again until `tryAgain()`.
    bool hasStopped() const { return m_state == State::ended && m_endsInARow > restartsInARow; }
    // How many times the page has ended: what a page answers belongs to the life it was
    // asked in.
    quint64 ends() const { return m_ends; }

    // Whether the page answers what it is asked (see above); an ended page counts as answering.
    bool isAnswering() const { return m_answering; }

    // How the view loads the page again (with the configuration of now); without one, a
    // page that ended stays ended.
    void setRestart(std::function<void()> restart);
    bool restarts() const { return bool(m_restart); }

    // What the view and the page report.
    void pageEnded();
    void loadStarted();
    // "listening" or "ready" from the page; its words while it is ended are a page's that
    // is gone, and change nothing.
    bool pageSaid(State state);
    // The page held its content whole: the ends from now on count anew.
    void contentHeld();
    // Loads a page that stopped being restarted again, counting anew.
    void tryAgain();
    // What the host reports of the scripts it sends the page: one sent (answers its number),
    // and the one answered by that number. The page runs them in the order sent, so an
    // answer stands for every script sent before it too.
    quint64 asked();
    void answered(quint64 script);
    // What the bridge reports of the mark it hands the page behind the input handed to it
    // (see WebViewBridge): handed, then reached. An unreached mark is waited for as a script is.
    void markHanded();
    void markReached();

signals:
    void stateChanged(Markloom::PageLife::State state);
    void answeringChanged(bool answering);

private:
    void enter(State state);
    void restartLater();
    void setAnswering(bool answering);
    // The page answered something: the silence is counted anew for what still waits.
    void heard();
    // Nothing sent is waited for: what the page was asked before it ended or loaded anew
    // is no page's to answer.
    void forgetWhatWasAsked();

    State m_state = State::loading;
    int m_endsInARow = 0;
    quint64 m_ends = 0;
    std::function<void()> m_restart;
    bool m_answering = true;
    quint64 m_lastAsked = 0;
    quint64 m_lastAnswered = 0;
    bool m_markOut = false;
    // Runs while something sent is unanswered, from the page's last answer or the first ask.
    QTimer m_silence;
};

} // namespace Markloom
