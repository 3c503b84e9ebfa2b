#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

namespace Markloom {

// The life of the editor page in one view: the one account of it that everything driving
// the page follows (the bridge, the document, the keyboard, the spare view), in one
// sequence. The page's process ended and took everything the page held (`ended`); the view
// loads the page (`loading`); the page listens for its content while it builds its editor
// (`listening`); its editor is ready (`ready`). A page that ended is loaded again on a later
// turn by the view's restart, `restartsInARow` times at most without having held its content
// whole in between: after that it stays ended (`hasStopped`) until `tryAgain()`.
//
// Apart from its state, a live page may not be answering. The page is not answering once
// something handed to it (a script, its load, the mark handed behind the keys and clicks it
// was given) has gone unanswered for `silenceBound()`; it answers again at its next answer,
// which confirms everything handed before it the same way (the page runs scripts in the
// order sent and takes its input in the order handed, but either may overtake the other).
// A wait for the page ends when it stops answering, though the page may still answer later.
// GUI thread only.
class PageLife : public QObject {
    Q_OBJECT
public:
    enum class State { ended, loading, listening, ready };
    Q_ENUM(State)
    // The ways things reach the page, each answered in the order handed.
    enum class Way { script, input, load };

    static constexpr int restartsInARow = 3;
    // Twice the longest a page busy with a large note has been seen to take on a machine
    // loaded far beyond its cores (a minute).
    static constexpr int longestSilenceMs = 120000;

    // How long a page may leave what it was handed unanswered: `longestSilenceMs`, unless a
    // test build set another for the whole application (read as each silence starts).
    static int silenceBound();
    static void setSilenceBound(int ms);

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

    // Whether the page answers what it is handed (see above); an ended page counts as answering.
    bool isAnswering() const { return m_answering; }
    // Something handed to the page is unanswered: its silence is being counted.
    bool awaitsAnswer() const;

    // How the view loads the page again (with the configuration of now); without one, a
    // page that ended stays ended.
    void setRestart(std::function<void()> restart);
    bool restarts() const { return bool(m_restart); }

    // What the view and the page report.
    void pageEnded();
    // The view loads the page: the load is handed to it, and answered by its first word.
    void loadStarted();
    // "listening" or "ready" from the page; its words while it is ended are a page's that
    // is gone, and change nothing.
    bool pageSaid(State state);
    // The page held its content whole: the ends from now on count anew.
    void contentHeld();
    // Loads a page that stopped being restarted again, counting anew.
    void tryAgain();

    // Something was handed to the page that it answers (a script, a mark behind its input):
    // answers its number among what went that way.
    quint64 handed(Way way);
    // The page answered what went that way as `number`: that and everything before it.
    void answered(Way way, quint64 number);

signals:
    void stateChanged(Markloom::PageLife::State state);
    void answeringChanged(bool answering);

private:
    void enter(State state);
    void restartLater();
    void setAnswering(bool answering);
    // Nothing handed is waited for: what the page was handed before it ended or loaded anew
    // is no page's to answer.
    void forgetWhatWasHanded();

    State m_state = State::loading;
    int m_endsInARow = 0;
    quint64 m_ends = 0;
    std::function<void()> m_restart;
    bool m_answering = true;
    static constexpr int ways = 3;
    std::array<quint64, ways> m_lastHanded{};
    std::array<quint64, ways> m_lastAnswered{};
    // Runs while something handed is unanswered, from the page's last answer or the first
    // thing handed after it.
    QTimer m_silence;
};

} // namespace Markloom
