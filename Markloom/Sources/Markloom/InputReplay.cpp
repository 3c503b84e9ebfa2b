#include "Markloom/InputReplay.h"

#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewBridge.h"

#include <memory>

namespace Markloom {

InputReplay::InputReplay(WebViewBridge *bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
{
    // A page that ends or loads anew took nothing more: the journal keeps what waits.
    connect(bridge, &WebViewBridge::pageLifeChanged, this, [this](PageLife::State state) {
        if (state == PageLife::State::ended || state == PageLife::State::loading)
            abandon();
    });
}

void InputReplay::start(std::function<void(const Outcome &)> done)
{
    if (!m_bridge || !m_bridge->scriptHost())
        return;
    m_done = std::move(done);
    m_outcome = {};
    m_running = true;
    const quint64 run = ++m_run;
    const QPointer<InputReplay> self(this);
    m_bridge->noteArrival().whenWhole([self, run](NoteArrival::Outcome arrival) {
        if (!self || !self->goesOn(run))
            return;
        if (arrival != NoteArrival::Outcome::arrived) {
            self->abandon();
            return;
        }
        // Keys go to the editor's text only while it holds the page's focus.
        self->m_bridge->callAsync(QStringLiteral("focusEditor"), {}, [self, run](const QVariant &) {
            if (self && self->goesOn(run))
                self->handWhatWaits();
        });
    });
}

void InputReplay::handWhatWaits()
{
    ScriptHost *host = m_bridge ? m_bridge->scriptHost() : nullptr;
    if (!host) {
        abandon();
        return;
    }
    InputJournal &journal = host->journal();
    while (journal.hasWaiting()) {
        const QString cannot = journal.whyNotAgain();
        if (!cannot.isEmpty()) {
            if (m_outcome.notDone.isEmpty() || m_outcome.notDone.constLast() != cannot)
                m_outcome.notDone << cannot;
            journal.leaveOutNext();
            continue;
        }
        const InputJournal::Entry &next = journal.nextWaiting();
        if (next.event) {
            const std::shared_ptr<const QEvent> event = next.event;
            if (!journal.handNextAgain([&] { return host->handInput(*event); })) {
                // The view has no input to hand it to: what was typed is told instead.
                m_outcome.notDone << tr("what was typed (“%1”)").arg(journal.waitingText());
                journal.dropWaiting();
                break;
            }
            continue;
        }
        // A call goes once the page has taken the input before it, and what follows it once
        // the page has run it.
        const quint64 run = m_run;
        const QPointer<InputReplay> self(this);
        const QPointer<InputJournal> written(&journal);
        m_bridge->callAgain(next.method, next.args,
                            [self, run](const QVariant &) {
                                if (self && self->goesOn(run))
                                    self->handWhatWaits();
                            },
                            [written] {
                                if (written)
                                    written->handedAgain();
                            });
        return;
    }
    finish();
}

void InputReplay::finish()
{
    m_running = false;
    if (const std::function<void(const Outcome &)> done = std::exchange(m_done, nullptr))
        done(std::exchange(m_outcome, {}));
}

void InputReplay::abandon()
{
    m_running = false;
    m_done = nullptr;
}

} // namespace Markloom
