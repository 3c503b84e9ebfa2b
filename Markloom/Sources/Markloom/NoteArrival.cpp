#include "Markloom/NoteArrival.h"

#include <utility>

namespace Markloom {

void NoteArrival::given()
{
    ++m_given;
    settle(Outcome::replaced);
}

void NoteArrival::read(quint64 note)
{
    if (isWhole() || note < m_given)
        return;
    m_read = m_given;
    settle(Outcome::arrived);
}

void NoteArrival::pageGone()
{
    m_given = 0;
    m_read = 0;
    settle(Outcome::pageGone);
}

void NoteArrival::whenWhole(std::function<void(Outcome)> then)
{
    if (isWhole()) {
        then(Outcome::arrived);
        return;
    }
    m_waiting.push_back(std::move(then));
}

void NoteArrival::settle(Outcome outcome)
{
    // A waiter may wait again (for the next note): it waits behind the others.
    const std::vector<std::function<void(Outcome)>> waiting = std::exchange(m_waiting, {});
    for (const auto &then : waiting)
        then(outcome);
}

} // namespace Markloom
