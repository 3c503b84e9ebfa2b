#include "MarkloomViews/EditCallHold.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/HeldKeys.h"
#include "MarkloomViews/WaitingKeyCheck.h"

#include "Markloom/WebViewBridge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (m_view && now && now == m_view->focusProxy() && now->parentWidget() == m_view)
            keeperAt(now);
        else if (m_clickAwaited && m_keys && old == m_keys->parent())
            // The click took the keyboard elsewhere (the note a link leads to): what was typed
            // after it goes there, once the move has been carried out.
            QMetaObject::invokeMethod(this, &EditCallHold::followTheClick, Qt::QueuedConnection);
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
        connect(m_keys, &HeldKeys::kept, this, &EditCallHold::waitingChanged);
        m_keys->holdAt([self = QPointer<EditCallHold>(this)](const QKeyEvent &press) { return self && self->waitsForTheNote(press); });
    }
    // Installed last, its watch comes first: the view counts no key it keeps as handed to
    // the page, and the engine is not offered one.
    input->installEventFilter(m_keys);
    input->installEventFilter(this);
    return m_keys;
}

bool EditCallHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_keys || watched != m_keys->parent())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A Ctrl+click may follow a link: what is typed from now on waits until the page has
        // taken the click, and goes where it took the keyboard.
        const auto *press = static_cast<const QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ControlModifier)) {
            m_keys->hold();
            m_clickAwaited = true;
            ++m_clicks;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_clickAwaited) {
        // Asked once the release has been handed to the page, behind it.
        QMetaObject::invokeMethod(this, &EditCallHold::awaitTheClick, Qt::QueuedConnection);
    }
    return false;
}

void EditCallHold::awaitTheClick()
{
    if (!m_clickAwaited || !m_context)
        return;
    const quint64 click = m_clicks;
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->afterInputTaken([self, click](bool) {
        if (self && click == self->m_clicks)
            self->followTheClick();
    });
}

void EditCallHold::followTheClick()
{
    if (!m_clickAwaited)
        return;
    m_clickAwaited = false;
    if (m_callAwaited || m_noteAwaited || m_inputAwaited || !m_keys || !m_keys->isHolding())
        return;
    // Where the keyboard is now: the view's input when the click followed nothing.
    auto *input = qobject_cast<QWidget *>(m_keys->parent());
    QWidget *focus = input ? input->window()->focusWidget() : nullptr;
    m_keys->handTo(focus ? focus : input);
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
    if (!m_context || m_context->bridge()->noteArrival().isWhole())
        return false;
    // The keeper that asked keeps it.
    if (isWholeNoteKey(press)) {
        awaitTheWholeNote();
        return true;
    }
    // The page may be busy reading the rest of the note for long: the text's keys go to it
    // only once it has taken those before them, and meanwhile wait here, told in the tab.
    if (!WaitingKeyCheck::isEditorKey(press) || m_context->bridge()->tookAllInput())
        return false;
    awaitTheInput();
    return true;
}

void EditCallHold::awaitTheInput()
{
    if (m_inputAwaited)
        return;
    m_inputAwaited = true;
    emit waitingChanged();
    const QPointer<EditCallHold> self(this);
    m_context->bridge()->afterInputTaken([self](bool) {
        if (!self || !self->m_inputAwaited)
            return;
        self->m_inputAwaited = false;
        self->releaseWhenDone();
        if (self)
            emit self->waitingChanged();
    });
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
    emit waitingChanged();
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
        // The keys no longer wait for the rest of the note, wherever they went.
        if (self)
            emit self->waitingChanged();
    });
}

void EditCallHold::handWaitingKeysTo(HeldKeys &keeper)
{
    forgetWhatIsAwaited();
    if (m_keys && m_keys->isHolding())
        m_keys->handTo(keeper);
    emit waitingChanged();
}

void EditCallHold::releaseWhenDone()
{
    // A click awaited decides itself where the keys go.
    if (!m_callAwaited && !m_noteAwaited && !m_clickAwaited && !m_inputAwaited)
        release();
}

void EditCallHold::release()
{
    forgetWhatIsAwaited();
    if (!m_keys || !m_keys->isHolding())
        return;
    const QPointer<EditCallHold> self(this);
    m_keys->handTo(qobject_cast<QWidget *>(m_keys->parent()));
    if (self)
        emit waitingChanged();
}

QString EditCallHold::keysWaitingForTheNote() const
{
    return (m_noteAwaited || m_inputAwaited) && m_keys ? m_keys->text() : QString();
}

QString EditCallHold::keysWaiting() const
{
    return m_keys && m_keys->isHolding() ? m_keys->text() : QString();
}

void EditCallHold::forgetWhatIsAwaited()
{
    m_callAwaited = false;
    m_noteAwaited = false;
    m_clickAwaited = false;
    m_inputAwaited = false;
}

} // namespace Markloom
