#include "Markloom/PageLife.h"

#include <algorithm>

namespace Markloom {

namespace {

int boundMs = PageLife::longestSilenceMs;

} // namespace

int PageLife::silenceBound()
{
    return boundMs;
}

void PageLife::setSilenceBound(int ms)
{
    boundMs = ms;
}

PageLife::PageLife(QObject *parent)
    : QObject(parent)
{
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { setAnswering(false); });
}

bool PageLife::awaitsAnswer() const
{
    return m_lastHanded != m_lastAnswered;
}

quint64 PageLife::handed(Way way)
{
    if (!awaitsAnswer())
        m_silence.start(silenceBound());
    return ++m_lastHanded[size_t(way)];
}

void PageLife::answered(Way way, quint64 number)
{
    quint64 &answered = m_lastAnswered[size_t(way)];
    answered = std::clamp(number, answered, m_lastHanded[size_t(way)]);
    // The silence is counted anew from this answer, for what was handed after it.
    if (awaitsAnswer())
        m_silence.start(silenceBound());
    else
        m_silence.stop();
    setAnswering(true);
}

void PageLife::forgetWhatWasHanded()
{
    m_lastAnswered = m_lastHanded;
    m_silence.stop();
    setAnswering(true);
}

void PageLife::setAnswering(bool answering)
{
    if (answering == m_answering)
        return;
    m_answering = answering;
    emit answeringChanged(answering);
}

void PageLife::setRestart(std::function<void()> restart)
{
    m_restart = std::move(restart);
}

void PageLife::pageEnded()
{
    ++m_ends;
    ++m_endsInARow;
    forgetWhatWasHanded();
    enter(State::ended);
    if (!hasStopped())
        restartLater();
}

void PageLife::loadStarted()
{
    forgetWhatWasHanded();
    handed(Way::load);
    enter(State::loading);
}

bool PageLife::pageSaid(State state)
{
    if (m_state == State::ended)
        return false;
    answered(Way::load, m_lastHanded[size_t(Way::load)]);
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
        loadStarted();
        m_restart();
    });
}

} // namespace Markloom
