#include "UI/TabContent/NoteKeyboard.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/TabAddress.h"

#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/EditCallHold.h"
#include "MarkloomViews/HeldKeys.h"
#include "MarkloomViews/MarkloomWebView.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QChildEvent>
#include <QFocusEvent>
#include <QWidget>

#include <utility>

namespace Tessaryn {

NoteKeyboard::NoteKeyboard(QWidget *pane, Markloom::WebViewContext *context, std::shared_ptr<DocumentManager> document,
                           std::function<std::optional<QUrl>()> address)
    : QObject(pane)
    , m_pane(pane)
    , m_context(context)
    , m_document(std::move(document))
    , m_address(std::move(address))
    , m_keys(new Markloom::HeldKeys(pane))
    , m_nowhere(std::make_unique<QWidget>())
{
    // What an input method makes of the keys is kept with them.
    pane->setAttribute(Qt::WA_InputMethodEnabled);
    m_keys->hold();
    // A page that starts again (its process ended, say) has lost the document it showed;
    // keys the view kept behind an editor call are the note's too, typed before those kept here.
    if (context) {
        connect(context->bridge(), &Markloom::WebViewBridge::pageLifeChanged, this, &NoteKeyboard::followPageLife);
        connect(context->bridge(), &Markloom::WebViewBridge::pageAnsweringChanged, this, &NoteKeyboard::followAnswering);
    }
    // What is kept for a page that does not answer is told in the tab as it is typed.
    connect(m_keys, &Markloom::HeldKeys::kept, this, &NoteKeyboard::tellWhatWaits);
    if (const auto page = context ? context->plugin<DocumentPlugin>() : nullptr) {
        m_pageHasADocument = page->isReady();
        connect(page.get(), &DocumentPlugin::documentSent, this, [this] {
            m_pageHasADocument = true;
            recheck();
        });
        // The note's content is being replaced: what is typed from now on waits for it.
        connect(page.get(), &DocumentPlugin::placeOnItsWay, this, &NoteKeyboard::recheck);
    }
    if (m_document) {
        connect(m_document.get(), &DocumentManager::hasDocumentChanged, this, &NoteKeyboard::recheck);
        connect(m_document.get(), &DocumentManager::documentURLChanged, this, &NoteKeyboard::recheck);
        connect(m_document.get(), &DocumentManager::loadFailureChanged, this, &NoteKeyboard::recheck);
        // The note followed its file to a new name: what waits for it is still its own.
        connect(m_document.get(), &DocumentManager::fileMoved, this, &NoteKeyboard::followMove);
    }
    recheck();
}

NoteKeyboard::~NoteKeyboard() = default;

void NoteKeyboard::setWebView(Markloom::MarkloomWebView *view)
{
    if (m_view == view)
        return;
    if (m_handedBackTo)
        m_handedBackTo->removeEventFilter(this);
    if (m_view) {
        if (m_view->focusProxy() == m_nowhere.get())
            m_view->setFocusProxy(nullptr);
        m_view->removeEventFilter(this);
        for (QWidget *input : m_view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            input->removeEventFilter(this);
    }
    if (m_view)
        disconnect(m_view->editCalls(), nullptr, this, nullptr);
    m_view = view;
    if (view)
        connect(view->editCalls(), &Markloom::EditCallHold::waitingChanged, this, &NoteKeyboard::tellWhatWaitsForTheRest);
    m_handedBackTo = view ? view->parentWidget() : nullptr;
    if (m_handedBackTo)
        m_handedBackTo->installEventFilter(this);
    // The engine gives the view a new input widget each time its page's process starts:
    // each is watched as it comes, and takes its place in the Tab order as it is shown.
    if (view) {
        view->installEventFilter(this);
        for (QWidget *input : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            input->installEventFilter(this);
            placeInTheTabOrder(input);
        }
        focusNowhereWithoutAnInput();
    }
    recheck();
}

void NoteKeyboard::placeInTheTabOrder(QWidget *input)
{
    // Right after the pane, wherever the view was made (a spare view, a view kept from an
    // earlier build of the tab): Shift+Tab reaches the text where the note stands. A new input
    // comes while the note waits, with the pane's focus proxy none (Qt places an input after
    // the widget that proxies to it, which would be the input itself).
    if (m_pane && !m_pane->focusProxy() && input->window() == m_pane->window())
        QWidget::setTabOrder(m_pane, input);
}

void NoteKeyboard::focusNowhereWithoutAnInput()
{
    // The engine makes the view's new input widget its focus proxy as the page's process
    // starts, and focuses the view as it loads the page: no move of the user's. Until then
    // the view's focus goes to a widget in no window, which takes no keyboard from anywhere.
    const QWidget *input = m_view ? m_view->focusProxy() : nullptr;
    if (m_view && (!input || input->parentWidget() != m_view))
        m_view->setFocusProxy(m_nowhere.get());
}

void NoteKeyboard::followPageLife(Markloom::PageLife::State state)
{
    // Quit is not kept behind keys waiting for a page that stopped restarting: it asks about
    // them (they count as unsaved).
    m_keys->letQuitThrough(mayNeverTakeTheKeys());
    if (state == Markloom::PageLife::State::ready || state == Markloom::PageLife::State::listening)
        return;
    m_pageHasADocument = false;
    recheck();
    // Held here from now on, ahead of what is typed next.
    if (state == Markloom::PageLife::State::ended) {
        if (m_view)
            m_view->editCalls()->handWaitingKeysTo(*m_keys);
    }
}

void NoteKeyboard::followAnswering(bool answering)
{
    // Quit is not kept behind the keys kept for a page that does not answer: it asks about
    // them (they count as unsaved).
    m_keys->letQuitThrough(mayNeverTakeTheKeys());
    recheck();
    // The keys its view kept behind an editor call wait here too, ahead of what is typed
    // next: handed over once the note waits for the page, which lets go of what it held.
    if (!answering && m_view) {
        m_view->editCalls()->handWaitingKeysTo(*m_keys);
        tellWhatWaits();
    }
}

void NoteKeyboard::followMove(const QString &from, const QString &to)
{
    const QUrl moved = QUrl::fromLocalFile(from);
    if (auto *waiting = std::get_if<Waiting>(&m_state); waiting && waiting->keysFor == moved)
        waiting->keysFor = QUrl::fromLocalFile(to);
    else if (auto *asking = std::get_if<Asking>(&m_state); asking && asking->keysFor == moved)
        asking->keysFor = QUrl::fromLocalFile(to);
}

bool NoteKeyboard::mayNeverTakeTheKeys() const
{
    return !pageAnswers() || pageHasStopped();
}

void NoteKeyboard::tellWhatWaits()
{
    // A page that may never take them (it does not answer, or it stopped restarting) makes
    // the tab tell, and so does a note still arriving, which may take long: any other wait
    // ends at once.
    if (m_document)
        m_document->keysWaitingForTheEditor(mayNeverTakeTheKeys() ? m_keys->text() : QString());
    tellWhatWaitsForTheRest();
}

void NoteKeyboard::tellWhatWaitsForTheRest()
{
    Markloom::NoteArrival *arrival = m_context ? &m_context->bridge()->noteArrival() : nullptr;
    QString typed;
    if (arrival && !arrival->isWhole() && !mayNeverTakeTheKeys()) {
        typed = m_keys->text();
        if (m_view)
            typed += m_view->editCalls()->keysWaitingForTheNote();
    }
    if (!typed.isEmpty() && !m_arrivalWatched) {
        m_arrivalWatched = true;
        const QPointer<NoteKeyboard> self(this);
        arrival->whenWhole([self](Markloom::NoteArrival::Outcome) {
            if (!self)
                return;
            self->m_arrivalWatched = false;
            self->tellWhatWaitsForTheRest();
        });
    }
    if (typed == m_toldWaitingForTheRest)
        return;
    m_toldWaitingForTheRest = typed;
    emit keysWaitForTheRestOfTheNote(typed);
}

bool NoteKeyboard::pageAnswers() const
{
    const Markloom::PageLife *life = m_context ? m_context->bridge()->pageLife() : nullptr;
    return !life || life->isAnswering();
}

bool NoteKeyboard::pageHasStopped() const
{
    const Markloom::PageLife *life = m_context ? m_context->bridge()->pageLife() : nullptr;
    return life && life->hasStopped();
}

bool NoteKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        if (auto *input = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            input->installEventFilter(this);
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_view && event->type() == QEvent::ChildRemoved) {
        focusNowhereWithoutAnInput();
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_view && event->type() == QEvent::MouseButtonPress) {
        // A click on a view that has no input widget to focus takes the keyboard to the note.
        if (m_pane && m_view->focusProxy() == m_nowhere.get())
            Platform::KeyboardOwner::request(m_pane, Qt::MouseFocusReason);
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_view && event->type() == QEvent::ChildPolished) {
        if (auto *input = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            placeInTheTabOrder(input);
        return QObject::eventFilter(watched, event);
    }
    // The keyboard that reaches the view or its input widget by Qt's own ways (Tab, a click,
    // the window's focus coming back) while the note cannot take keys goes to the pane, which
    // keeps them.
    if (event->type() == QEvent::FocusIn && !isReady() && m_pane && m_view && (watched == m_view || watched->parent() == m_view)) {
        m_pane->setFocus(static_cast<QFocusEvent *>(event)->reason());
        return true;
    }
    const bool handedBack = watched == m_handedBackTo && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
    if (!handedBack || isReady())
        return QObject::eventFilter(watched, event);
    event->accept();
    return true;
}

void NoteKeyboard::recheck()
{
    // A note the page no longer shows takes no keys from now on, before the next key the
    // user typed comes in.
    if (!pageShowsTheNote())
        waitForThePage();
    // Whether it shows one is looked at once the change has been carried out: a document's
    // address is set before its text goes to the page, and the question must follow the text.
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_checkScheduled = false;
        check();
    }, Qt::QueuedConnection);
}

std::optional<QUrl> NoteKeyboard::address() const
{
    const std::optional<QUrl> address = m_address ? m_address() : std::nullopt;
    return address ? std::optional<QUrl>(withoutFragment(*address)) : std::nullopt;
}

bool NoteKeyboard::pageShowsTheNote() const
{
    if (!m_view || !m_context || !m_document || !m_pageHasADocument || !m_document->hasDocument())
        return false;
    const auto page = m_context->plugin<DocumentPlugin>();
    const std::optional<QUrl> shown = m_document->documentURL();
    const std::optional<QUrl> note = address();
    return page && page->showsTheNoteAtItsPlace() && pageAnswers() && shown && note && withoutFragment(*shown) == *note;
}

bool NoteKeyboard::keyboardIsIn(const QWidget *widget) const
{
    const QWidget *focus = m_pane ? m_pane->window()->focusWidget() : nullptr;
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

void NoteKeyboard::check()
{
    if (!pageShowsTheNote()) {
        waitForThePage();
        return;
    }
    if (std::holds_alternative<Waiting>(m_state))
        askThePage();
}

std::optional<QUrl> NoteKeyboard::keysFor() const
{
    if (const auto *waiting = std::get_if<Waiting>(&m_state))
        return waiting->keysFor;
    if (const auto *asking = std::get_if<Asking>(&m_state))
        return asking->keysFor;
    return std::nullopt;
}

void NoteKeyboard::waitForThePage()
{
    const bool wasReady = isReady();
    const std::optional<QUrl> keptFor = keysFor();
    const std::optional<QUrl> note = address();
    // An answer on its way counts no more; what is typed from now on is for the note named.
    m_state = Waiting{note};
    const bool textHadTheKeyboard = wasReady && keyboardIsIn(m_view);
    // The keyboard given to the pane stays there from now on. A proxy only redirects the
    // focus given later: the keyboard the text has now is moved by hand.
    if (m_pane) {
        m_pane->setFocusProxy(nullptr);
        if (textHadTheKeyboard)
            m_pane->setFocus(Qt::OtherFocusReason);
    }
    if (m_document && !m_document->hasDocument() && m_document->loadFailure()) {
        // The tab tells why it shows no text: nothing typed there is for a note.
        m_keys->drop();
        tellWhatWaits();
        return;
    }
    // Keys kept for a note the tab left before it showed are for no other note.
    if (wasReady || note != keptFor)
        m_keys->drop();
    m_keys->hold();
    tellWhatWaits();
}

void NoteKeyboard::askThePage()
{
    Markloom::WebViewBridge *bridge = m_context ? m_context->bridge() : nullptr;
    if (!bridge)
        return;
    // The page answers calls in the order they come: the answer comes after it took the
    // document, with its editor holding the page's focus, so the keys sent after it reach
    // that document's text.
    const auto question = std::make_shared<const Question>();
    m_state = Asking{keysFor(), question};
    const QPointer<NoteKeyboard> self(this);
    bridge->callAsync(QStringLiteral("focusEditor"), {}, [self, asked = std::weak_ptr<const Question>(question)](const QVariant &) {
        if (!self || asked.expired())
            return;
        self->m_state = Waiting{self->keysFor()};
        self->takeTheKeys();
    });
}

void NoteKeyboard::takeTheKeys()
{
    if (!pageShowsTheNote()) {
        check();
        return;
    }
    m_state = Ready{};
    // The keyboard given to the pane goes to the text from now on, the keyboard it has now
    // at once.
    const bool paneHasTheKeyboard = m_pane->window()->focusWidget() == m_pane;
    m_pane->setFocusProxy(m_view);
    if (paneHasTheKeyboard)
        m_pane->setFocus(Qt::OtherFocusReason);
    m_keys->handTo(m_view->focusProxy() ? m_view->focusProxy() : m_view.data());
    tellWhatWaits();
}

} // namespace Tessaryn
