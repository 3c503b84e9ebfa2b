#pragma once

#include "Markloom/BridgeMessage.h"
#include "Markloom/EventBroadcaster.h"
#include "Markloom/InputJournal.h"
#include "Markloom/NoteArrival.h"
#include "Markloom/PageLife.h"
#include "Markloom/ScriptHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace Markloom {

class BridgeTransport;
class WebViewBridgePrivate;

// The message channel between native code and the editor page of one web view.
//
// From the page: events ({type, payload}) reach every subscriber of their type;
// requests (a text "callbackId" inside the payload) reach the request handlers of
// their type, and each handler's result goes back to the page through
// `<global>._bridge.handleResponse({callbackId, result})`. To the page: calls
// through `<global>._bridge.dispatch({method, args})`, fire-and-forget or awaited.
// Script text is always built with a JSON serialiser, never by pasting values.
//
// What the page is handed (the calls that change the note, as they go) is written in the
// journal of its script host (InputJournal), with how far the page has taken it: the input
// mark it took, and how far a read of its text reaches.
//
// The bridge follows the life of the page it drives (PageLife): when the page ends, every
// call that waits for it is failed, the parts of a text still to go are dropped, and nothing
// more is sent until the view loads the page again; what a page says once it is known to
// have ended is not heard. Those who drive the page follow its life through the bridge
// (`pageLifeChanged`), after the bridge has done so.
//
// GUI thread only. Failures are silent by design, except a script that throws in
// the page, which prints "[Markloom] JavaScript error: …" on standard output.
class WebViewBridge : public QObject {
    Q_OBJECT
public:
    // A request handler's answer: call it once with the result, or with an invalid
    // QVariant for none (the reply then carries only the callback id).
    using Reply = std::function<void(const QVariant &result)>;
    using Payload = QVariantMap;
    // What a read after the input holds of it: how many of the keys handed to the page (see
    // keysTakenByThePage) are known to be in it, and, when the page answered with its account
    // of its input ("input": the marks it took and whether it took any input since the last),
    // exactly how far it reaches in the journal.
    struct InputRead {
        quint64 keys = 0;
        std::optional<InputJournal::Cut> cut;
    };

    WebViewBridge(const QString &messageHandlerName, const QString &jsGlobalName, QObject *parent = nullptr);

    ~WebViewBridge() override;

    const QString &messageHandlerName() const;
    const QString &jsGlobalName() const;

    // Listens to the page's posts on a transport (the "tessaryn" web-channel object).
    // The bridge accepts them only when the transport's name is its handler name.
    void configureController(BridgeTransport *transport);

    // The view to drive, held weakly: a web view's script host
    // (WebEngineScriptHost::of(view)), or in tests a ScriptHost of their own.
    void setScriptHost(ScriptHost *host);
    // The web view behind the script host, when there is one.
    QWebEngineView *webView() const;
    ScriptHost *scriptHost() const;

    // Entry for a message posted by the page under a handler name.
    void receiveMessage(const QString &handlerName, const QVariant &body);

    template <BridgeMessage T>
    EventSubscription subscribe(std::function<void(const T &)> handler);
    template <BridgeMessage T>
    EventSubscription handle(std::function<void(const T &, Reply)> handler);
    void unsubscribe(const EventSubscription &subscription);
    void unhandle(const EventSubscription &subscription);

    // Delivers an event natively, as if the page had posted it; never a request.
    void dispatch(const QString &type, const QVariantMap &payload = {});

    // Asks the page to run `method`; returns at once. Nothing is sent when the view
    // is gone or the arguments cannot be serialised.
    void call(const QString &method, const QVariantList &args = {});
    // The same, awaiting the value the page's dispatch returns; the completion gets
    // an invalid QVariant for none (null, undefined, failure, view gone, page ended).
    void callAsync(const QString &method, const QVariantList &args, std::function<void(const QVariant &)> completion);
    // The same, for what the page holds after the input the view handed it: the call goes,
    // in its turn, once the page has taken every key and click handed to it before the call
    // (not those handed later: a user typing on does not hold it up).
    //
    // The engine hands the page its input on a way of its own, so a script sent after a key
    // may run before the page has taken that key. The page takes its input in order, though:
    // behind the input the view hands it, the bridge hands it a key of the application's own
    // (Ctrl+Alt+Shift+Meta+F24, one at a time), the page swallows that key and says so, and
    // everything handed before it is known taken. That mark is what the page answers for its
    // input (PageLife): a page that takes no key is found not answering as one that runs no
    // script is. A page that ends, loads anew or stops answering ends the wait: the call
    // then goes after the input known taken.
    void callAsyncAfterInput(const QString &method, const QVariantList &args,
                             std::function<void(const QVariant &)> completion);
    // The same, telling the completion what of the input it handed the page is in what it
    // answered.
    void readAfterInput(const QString &method, const QVariantList &args,
                        std::function<void(const QVariant &, const InputRead &read)> completion);
    // Hands the page again a call it was handed before (a page that started again is handed
    // what its journal keeps): like callAsyncAfterInput, written in the journal not anew but
    // as the entry it repeats, by `going`, called as the call goes.
    void callAgain(const QString &method, const QVariantList &args, std::function<void(const QVariant &)> completion,
                   std::function<void()> going);
    // Asks the page to run `method` with `args`, then `continuation` with each part of
    // `following` in order, one part at a later turn of the event loop: a text too long
    // to go as one script (the page would read it far slower, and the application would
    // not answer the user meanwhile). Calls made before the last part went wait for it:
    // the page runs every call in the order it was made.
    void callFollowedBy(const QString &method, const QVariantList &args, const QString &continuation,
                        const QString &following);
    // Calls `done` with true once the page has run every call made before this one, or with
    // false when it ended first.
    void afterCallsRun(std::function<void(bool ran)> done);
    // The same, once the page has also taken every key and click handed to it before this
    // (as callAsyncAfterInput waits for them): an edit made then comes after them.
    void afterInputTaken(std::function<void(bool taken)> done);
    // Whether the page is known to have taken every key and click handed to it so far.
    bool tookAllInput() const;

    // The most characters of a text that one part of `callFollowedBy` carries.
    static constexpr qsizetype partLength = 1 << 20;

    bool isWebViewFirstResponder() const;
    void makeWebViewFirstResponder();
    // How many keys the view has handed to the page so far.
    quint64 keysTakenByThePage() const;

    // The life of the page the bridge drives; none without a script host.
    PageLife *pageLife() const;
    // Whether the page holds the whole note it was given (see NoteArrival); the page holds
    // none from its end or its new load on.
    NoteArrival &noteArrival() const;

signals:
    // The page's life moved on (see PageLife). At `ended` everything the page held is gone,
    // and the calls that waited for it have not been answered yet: they are failed next.
    void pageLifeChanged(Markloom::PageLife::State state);
    // The page answers what it is asked again, or has left it unanswered too long (see PageLife).
    void pageAnsweringChanged(bool answering);
    // The page took something a page after it may not be able to take again the same way (see
    // InputJournal::notRepeatableKept).
    void inputNotRepeatableKept();

private:
    friend class WebViewBridgePrivate;
    struct Outgoing;

    std::optional<QString> dispatchScript(const QString &method, const QVariantList &args) const;
    void sendAwaited(const QString &method, const QVariantList &args, std::function<void(const QVariant &)> completion,
                     std::optional<quint64> afterInput, std::function<void(quint64 keys)> going, bool written = true);
    // Where in the journal the page's mark with this number (counted from its start) was
    // handed, while it is the one out or the one reached last.
    std::optional<quint64> journalAtMark(quint64 mark) const;
    // How far a read that went at `readAt` reaches, from the page's account of its input.
    std::optional<InputJournal::Cut> cutOf(const QVariant &answer, quint64 readAt) const;
    void sendReply(const QString &callbackId, const QVariant &result);
    void evaluateJavaScript(const QString &script);
    void evaluateJavaScriptAsync(const QString &script, std::function<void(const QVariant &)> completion);
    // Sends the script now, or after the parts of a text still going out.
    void send(Outgoing outgoing);
    void sendWaiting();
    // Whether a call after this much input waits for the page to take it (a mark is out).
    bool waitsForInput(quint64 input);
    // Hands the page a mark behind the input handed to it and not known taken, unless one
    // is out; a page that cannot be handed one has taken it all.
    void markInput();
    void markInputLater();
    void takeAllInput();
    void inputMarkReached(const Payload &payload);
    void sendNextPartLater();
    void sendNextPart();
    bool pageIsGone() const;
    // How many times the page has ended: a page's requests are answered in the life they came from.
    quint64 pageEnds() const;
    void followPageLife(PageLife::State state);

    // The typed subscriptions end here, on the payload broadcasters.
    EventSubscription subscribePayload(const QString &type, std::function<void(const Payload &)> handler);
    EventSubscription handlePayload(const QString &type, std::function<void(const Payload &)> handler);

    std::unique_ptr<WebViewBridgePrivate> d;
};

template <BridgeMessage T>
EventSubscription WebViewBridge::subscribe(std::function<void(const T &)> handler)
{
    return subscribePayload(QString::fromLatin1(T::type), [handler = std::move(handler)](const Payload &payload) {
        std::optional<T> message;
        try {
            message.emplace(makeMessage<T>(payload));
        } catch (const std::exception &) {
            return; // this subscriber cannot read the payload: it does not receive it
        }
        handler(*message);
    });
}

template <BridgeMessage T>
EventSubscription WebViewBridge::handle(std::function<void(const T &, Reply)> handler)
{
    QPointer<WebViewBridge> self(this);
    return handlePayload(QString::fromLatin1(T::type), [self, handler = std::move(handler)](const Payload &payload) {
        if (!self)
            return;
        const QVariant callbackId = payload.value(QStringLiteral("callbackId"));
        if (callbackId.metaType().id() != QMetaType::QString)
            return;
        std::optional<T> message;
        try {
            message.emplace(makeMessage<T>(payload));
        } catch (const std::exception &) {
            return; // unanswered, as for a type nobody handles
        }
        // The handler runs as its own job on the GUI thread, after this delivery;
        // replies leave in the order handlers finish, to the page that asked only.
        QMetaObject::invokeMethod(self, [self, handler, message = std::move(*message), id = callbackId.toString(),
                                         asker = self->pageEnds()] {
            auto answered = std::make_shared<bool>(false);
            handler(message, [self, answered, id, asker](const QVariant &result) {
                if (*answered || !self || self->pageEnds() != asker)
                    return;
                *answered = true;
                self->sendReply(id, result);
            });
        }, Qt::QueuedConnection);
    });
}

} // namespace Markloom
