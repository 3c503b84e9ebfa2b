#include "Markloom/PageLife.h"

#include <algorithm>

namespace Markloom {

PageLife::PageLife(QObject *parent)
    : QObject(parent)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(longestSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, [this] { setAnswering(false); });
}

quint64 PageLife::asked()
{
    if (!m_silence.isActive())
        m_silence.start();
    return ++m_lastAsked;
}

void PageLife::answered(quint64 script)
{
    m_lastAnswered = std::max(m_lastAnswered, script);
    heard();
}

void PageLife::markHanded()
{
    m_markOut = true;
    if (!m_silence.isActive())
        m_silence.start();
}

void PageLife::markReached()
{
    m_markOut = false;
    heard();
}

void PageLife::heard()
{
    // The silence is counted anew from this answer, for what was sent after it.
    if (m_lastAsked > m_lastAnswered || m_markOut)
        m_silence.start();
    else
        m_silence.stop();
    setAnswering(true);
}

void PageLife::forgetWhatWasAsked()
{
    m_lastAnswered = m_lastAsked;
    m_markOut = false;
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
    forgetWhatWasAsked();
    enter(State::ended);
    if (!hasStopped())
        restartLater();
}

void PageLife::loadStarted()
{
    forgetWhatWasAsked();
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
