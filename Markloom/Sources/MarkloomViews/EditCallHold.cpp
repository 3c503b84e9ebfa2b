#include "MarkloomViews/EditCallHold.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/HeldKeys.h"

#include "Markloom/WebViewBridge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWebEngineView>

namespace Markloom {

namespace {

// A key that moves over or selects the whole note: Ctrl+End and Shift+Ctrl+End, Ctrl+A.
bool isWholeNoteKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (key.key() == Qt::Key_End && modifiers == Qt::ControlModifier) || key.matches(QKeySequence::SelectAll);
}

} // namespace

EditCallHold::EditCallHold(QWebEngineView *view)
    : QObject(view)
    , m_view(view)
{
    // The input widget takes keys only while it has the keyboard: its keeper is made (or put
    // first again) as it gets it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_view && now && now == m_view->focusProxy() && now->parentWidget() == m_view)
            keeperAt(now);
    });
}

EditCallHold::~EditCallHold() = default;

void EditCallHold::setContext(WebViewContext *context)
{
    if (m_context) {
        disconnect(m_context, nullptr, this, nullptr);
        disconnect(m_context->bridge(), nullptr, this, nullptr);
        m_context->setEditQueue({});
    }
    m_context = context;
    if (!context)
        return;
    context->setEditQueue([self = QPointer<EditCallHold>(this)](std::function<void()> &edit) {
        return self && self->keepBehindTheKeys(edit);
    });
    connect(context, &WebViewContext::editSent, this, &EditCallHold::holdUntilThePageRanIt);
    connect(context, &WebViewContext::wholeNoteAwaited, this, &EditCallHold::holdUntilTheNoteIsWhole);
    // A page loaded anew answers nothing asked of the one before. One that ended takes no
    // key: what waits stays kept then, for the keeper of the note's keys.
    connect(context->bridge(), &WebViewBridge::pageLifeChanged, this, [this](PageLife::State state) {
        if (state == PageLife::State::loading)
            release();
    });
}

HeldKeys *EditCallHold::keeperAt(QWidget *input)
{
    if (!m_keys || m_keys->parent() != input) {
        release();
        delete m_keys.data();
        m_keys = new HeldKeys(input);
        m_keys->holdAt([self = QPointer<EditCallHold>(this)](const QKeyEvent &press) { return self && self->waitsForTheNote(press); });
    }
    // Installed last, its watch comes first: the view counts no key it keeps as handed to
    // the page, and the engine is not offered one.
    input->installEventFilter(m_keys);
    return m_keys;
}

HeldKeys *EditCallHold::keeperAtTheInput()
{
    // What is typed reaches the engine through the view's input widget.
    return keeperAt(m_view->focusProxy() ? m_view->focusProxy() : m_view.data());
}

void EditCallHold::holdUntilThePageRanIt()
{
    if (!m_view || !m_context)
        return;
    keeperAtTheInput()->hold();
    // Asked in its turn behind the calls that made the change: answered once they have run.
    const quint64 command = ++m_command;
    m_callAwaited = true;
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->afterCallsRun([self, command](bool ran) {
        if (!self || !ran || command != self->m_command)
            return;
        self->m_callAwaited = false;
        self->releaseWhenDone();
    });
}

bool EditCallHold::keepBehindTheKeys(std::function<void()> &edit)
{
    if (!m_keys || !m_keys->isHolding() || m_keys->isEmpty())
        return false;
    m_keys->keepCall([self = QPointer<EditCallHold>(this), edit = std::move(edit)](std::function<void()> goOn) {
        if (self)
            self->runInItsTurn(edit, std::move(goOn));
    });
    return true;
}

void EditCallHold::runInItsTurn(const std::function<void()> &edit, std::function<void()> goOn)
{
    if (!m_context)
        return;
    // Nothing that ends meanwhile lets the keys after it overtake it.
    m_callAwaited = true;
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->afterInputTaken([self, edit, goOn = std::move(goOn)](bool taken) {
        // A page that ended took neither: what waits stays kept for the note's keeper.
        if (!self || !self->m_context || !taken)
            return;
        edit();
        // The edit's calls are sent (its own wait, if it made one, is asked first).
        const quint64 command = self->m_command;
        self->m_context->bridge()->afterCallsRun([self, command, goOn](bool ran) {
            if (!self || !ran)
                return;
            if (command == self->m_command)
                self->m_callAwaited = false;
            goOn();
            if (self)
                self->releaseWhenDone();
        });
    });
}

bool EditCallHold::waitsForTheNote(const QKeyEvent &press)
{
    if (!m_context || !isWholeNoteKey(press) || m_context->bridge()->noteArrival().isWhole())
        return false;
    // The keeper that asked keeps it.
    awaitTheWholeNote();
    return true;
}

void EditCallHold::holdUntilTheNoteIsWhole()
{
    if (!m_view || !m_context || m_context->bridge()->noteArrival().isWhole())
        return;
    keeperAtTheInput()->hold();
    awaitTheWholeNote();
}

void EditCallHold::awaitTheWholeNote()
{
    if (m_noteAwaited)
        return;
    m_noteAwaited = true;
    const quint64 wait = ++m_noteWait;
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->noteArrival().whenWhole([self, wait](NoteArrival::Outcome outcome) {
        if (!self || wait != self->m_noteWait || !self->m_noteAwaited)
            return;
        self->m_noteAwaited = false;
        switch (outcome) {
        case NoteArrival::Outcome::arrived:
            self->releaseWhenDone();
            break;
        case NoteArrival::Outcome::replaced:
            // Typed for the note the page no longer shows.
            self->forgetWhatIsAwaited();
            if (self->m_keys)
                self->m_keys->drop();
            break;
        case NoteArrival::Outcome::pageGone:
            // Kept for the keeper of the note's keys, or handed on as the page loads anew.
            break;
        }
    });
}

void EditCallHold::handWaitingKeysTo(HeldKeys &keeper)
{
    forgetWhatIsAwaited();
    if (m_keys && m_keys->isHolding())
        m_keys->handTo(keeper);
}

void EditCallHold::releaseWhenDone()
{
    if (!m_callAwaited && !m_noteAwaited)
        release();
}

void EditCallHold::release()
{
    forgetWhatIsAwaited();
    if (!m_keys || !m_keys->isHolding())
        return;
    m_keys->handTo(qobject_cast<QWidget *>(m_keys->parent()));
}

void EditCallHold::forgetWhatIsAwaited()
{
    m_callAwaited = false;
    m_noteAwaited = false;
}

} // namespace Markloom
