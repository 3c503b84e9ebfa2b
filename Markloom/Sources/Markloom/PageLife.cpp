#include "Markloom/PageLife.h"

#include <QTimer>

namespace Markloom {

PageLife::PageLife(QObject *parent)
    : QObject(parent)
{
}

void PageLife::setRestart(std::function<void()> restart)
{
    m_restart = std::move(restart);
}

void PageLife::pageEnded()
{
    ++m_ends;
    ++m_endsInARow;
    enter(State::ended);
    if (!hasStopped())
        restartLater();
}

void PageLife::loadStarted()
{
    enter(State::loading);
}

bool PageLife::pageSaid(State state)
{
    if (m_state == State::ended)
        return false;
    enter(state);
    return true;
}

void PageLife::contentHeld()
{
    m_endsInARow = 0;
}

void PageLife::tryAgain()
{
    if (!hasStopped())
        return;
    m_endsInARow = 0;
    restartLater();
}

void PageLife::enter(State state)
{
    if (state == m_state && state != State::ended)
        return;
    m_state = state;
    emit stateChanged(state);
}

void PageLife::restartLater()
{
    // After the engine has finished reporting the end, and everyone has followed it.
    // The page is loading from then on: the engine does not tell of a load that follows
    // one the ended process never finished.
    QTimer::singleShot(0, this, [this] {
        if (m_state != State::ended || hasStopped() || !m_restart)
            return;
        enter(State::loading);
        m_restart();
    });
}

} // namespace Markloom
