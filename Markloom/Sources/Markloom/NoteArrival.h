#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

namespace Markloom {

// Whether the page holds the whole of the note it was given last. A long note goes to the
// page in parts and is read in pieces after its first screen shows: until the page says it
// has read the last piece, what acts on the whole note (moving to its end, selecting all of
// it, exporting it) waits. The page names the note it read by how many it was given since
// it loaded, so the reading of a note given before is not taken for that of the last one.
// GUI thread only.
class NoteArrival {
public:
    // Why a wait for the whole note ended.
    enum class Outcome {
        arrived,  // the page holds it whole
        replaced, // another note went to the page before it was whole
        pageGone, // the page ended or loads anew, and holds no note
    };

    // A note went to the page.
    void given();
    // The page has read the whole of the `note`-th note given to it since it loaded (or of
    // one given after those counted here).
    void read(quint64 note);
    // The page ended or loads anew: it holds no note, and takes its first as its first.
    void pageGone();

    bool isWhole() const { return m_read >= m_given; }
    // Runs `then` once the note given last is whole (at once when it is), or with why it
    // never will be; those waiting run in the order they came.
    void whenWhole(std::function<void(Outcome)> then);

private:
    void settle(Outcome outcome);

    quint64 m_given = 0;
    quint64 m_read = 0;
    std::vector<std::function<void(Outcome)>> m_waiting;
};

} // namespace Markloom
