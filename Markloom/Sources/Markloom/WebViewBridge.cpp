#include "Markloom/WebViewBridge.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/JsonText.h"
#include "Markloom/PageValues.h"
#include "Markloom/VariantKind.h"

#include <QList>
#include <QTimer>

#include <utility>

#include <cstdio>

namespace Markloom {

namespace {

const QString callbackIdKey = QStringLiteral("callbackId");
// What the page says when it has taken a mark the view handed it, with how many it took.
constexpr char inputMarkReachedType[] = "inputMarkReached";

void printJavaScriptError(const QString &description)
{
    const QByteArray line = "[Markloom] JavaScript error: " + description.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

bool isNullResult(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

} // namespace

// A script for the page, with what awaits its value (nothing for a call that
// returns at once), and the continuation and text whose parts follow it.
struct WebViewBridge::Outgoing {
    QString script;
    std::function<void(const QVariant &)> completion;
    QString continuation;
    QString following;
    // Goes once the page has taken this much of the input handed to it (readAfterInput).
    std::optional<quint64> afterInput;
    // Told as the call goes how many of the keys handed to the page it is known to come after.
    std::function<void(quint64 keys)> going;
    // The call as the journal writes it when it goes (a call handed again is not written anew).
    std::optional<std::pair<QString, QVariantList>> written;
};

// The bridge's state: the view it drives, the subscribers of each message type and
// what still goes to the page in order.
class WebViewBridgePrivate {
public:
    QPointer<ScriptHost> host;
    QString messageHandlerName;
    QString jsGlobalName;
    EventBroadcaster<WebViewBridge::Payload> broadcaster;
    EventBroadcaster<WebViewBridge::Payload> rpcBroadcaster;
    // The text whose parts are going out, and how much of it went.
    QString continuation;
    QString following;
    qsizetype sent = 0;
    // Which text's parts a part sent at a later turn belongs to: a text dropped when the
    // page ended sends no more.
    quint64 partsOf = 0;
    // Scripts made while a text's parts are going out, or while the input before them is
    // not known taken, in order.
    QList<WebViewBridge::Outgoing> waiting;
    // A mark handed behind the input: its number among the marks handed since the page
    // loaded (it counts them from its start), its number in the page's life, the input and
    // the keys among it handed before it, and the journal's position then.
    struct Mark {
        quint64 number = 0;
        quint64 handedAs = 0;
        quint64 input = 0;
        quint64 keys = 0;
        quint64 journalAt = 0;
    };
    quint64 marksHanded = 0;
    // The one mark out (none while none is), and whether one is to be handed behind the
    // input being handed now.
    std::optional<Mark> markOut;
    // The mark the page took last.
    std::optional<Mark> lastReached;
    bool markDue = false;
    // The input, and the keys among it, that the page is known to have taken.
    quint64 inputTaken = 0;
    quint64 keysTaken = 0;
    NoteArrival arrival;
};

WebViewBridge::WebViewBridge(const QString &messageHandlerName, const QString &jsGlobalName, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebViewBridgePrivate>())
{
    d->messageHandlerName = messageHandlerName;
    d->jsGlobalName = jsGlobalName;
}

WebViewBridge::~WebViewBridge() = default;

const QString &WebViewBridge::messageHandlerName() const
{
    return d->messageHandlerName;
}

const QString &WebViewBridge::jsGlobalName() const
{
    return d->jsGlobalName;
}

ScriptHost *WebViewBridge::scriptHost() const
{
    return d->host;
}

void WebViewBridge::unsubscribe(const EventSubscription &subscription)
{
    d->broadcaster.unsubscribe(subscription);
}

void WebViewBridge::unhandle(const EventSubscription &subscription)
{
    d->rpcBroadcaster.unsubscribe(subscription);
}

EventSubscription WebViewBridge::subscribePayload(const QString &type, std::function<void(const Payload &)> handler)
{
    return d->broadcaster.subscribe(type, std::move(handler));
}

EventSubscription WebViewBridge::handlePayload(const QString &type, std::function<void(const Payload &)> handler)
{
    return d->rpcBroadcaster.subscribe(type, std::move(handler));
}

void WebViewBridge::configureController(BridgeTransport *transport)
{
    connect(transport, &BridgeTransport::messageReceived, this, [this](const QVariantMap &message) {
        receiveMessage(QString::fromLatin1(BridgeTransport::channelName), message);
    });
}

void WebViewBridge::setScriptHost(ScriptHost *host)
{
    if (d->host == host)
        return;
    if (d->host) {
        disconnect(&d->host->life(), nullptr, this, nullptr);
        disconnect(&d->host->journal(), nullptr, this, nullptr);
    }
    d->host = host;
    if (host) {
        connect(&host->life(), &PageLife::stateChanged, this, &WebViewBridge::followPageLife);
        connect(&host->life(), &PageLife::answeringChanged, this, &WebViewBridge::pageAnsweringChanged);
        connect(&host->life(), &PageLife::answeringChanged, this, [this](bool answering) {
            // A page that does not answer may never take its input: the calls waiting for it
            // go on, after what it is known to have taken. Its mark stays out: reached late,
            // it is the page answering again.
            if (!answering && d->following.isEmpty())
                sendWaiting();
        });
        connect(host, &ScriptHost::inputGiven, this, &WebViewBridge::markInputLater);
        connect(&host->journal(), &InputJournal::notRepeatableKept, this, &WebViewBridge::inputNotRepeatableKept);
        takeAllInput();
    }
}

PageLife *WebViewBridge::pageLife() const
{
    return d->host ? &d->host->life() : nullptr;
}

NoteArrival &WebViewBridge::noteArrival() const
{
    return d->arrival;
}

bool WebViewBridge::pageIsGone() const
{
    return !d->host || !d->host->life().isAlive();
}

quint64 WebViewBridge::pageEnds() const
{
    return d->host ? d->host->life().ends() : 0;
}

void WebViewBridge::followPageLife(PageLife::State state)
{
    // A page loaded anew counts its marks from its start, and took none of the input handed
    // to the one before: nothing waits for it.
    if (state == PageLife::State::ended || state == PageLife::State::loading) {
        d->marksHanded = 0;
        d->markOut.reset();
        d->lastReached.reset();
        takeAllInput();
        d->arrival.pageGone();
        // What the page took went with it: it is handed again to the page that comes next.
        if (d->host)
            d->host->journal().pageEnded();
    }
    if (state != PageLife::State::ended) {
        emit pageLifeChanged(state);
        if (state == PageLife::State::loading && d->following.isEmpty())
            sendWaiting();
        return;
    }
    // The parts of a text still to go and every call behind them were for the page that ended.
    d->following.clear();
    d->continuation.clear();
    d->sent = 0;
    ++d->partsOf;
    const QList<Outgoing> unsent = std::exchange(d->waiting, {});
    // Those who drive the page know it ended before any of its calls is failed: a failed
    // answer then never reaches someone who still takes the page for alive.
    emit pageLifeChanged(state);
    for (const Outgoing &outgoing : unsent)
        if (outgoing.completion)
            outgoing.completion(QVariant());
}

QWebEngineView *WebViewBridge::webView() const
{
    return d->host ? d->host->view() : nullptr;
}

void WebViewBridge::receiveMessage(const QString &handlerName, const QVariant &body)
{
    if (handlerName != d->messageHandlerName)
        return;
    // The last words of a page that is known to have ended are a page's that is gone.
    if (d->host && !d->host->life().isAlive())
        return;
    if (variantKind(body) != VariantKind::Dictionary)
        return;
    const QVariantMap message = body.toMap();
    const QVariant type = message.value(QStringLiteral("type"));
    if (type.metaType().id() != QMetaType::QString)
        return;
    const QVariant payloadValue = message.value(QStringLiteral("payload"));
    Payload payload = variantKind(payloadValue) == VariantKind::Dictionary ? payloadValue.toMap() : Payload();
    if (type.toString() == QLatin1String(inputMarkReachedType)) {
        inputMarkReached(payload);
        return;
    }
    // The page's own account of its start moves its life on before anyone hears it.
    if (d->host && type.toString() == QLatin1String(EditorListening::type))
        d->host->life().pageSaid(PageLife::State::listening);
    else if (d->host && type.toString() == QLatin1String(EditorReady::type))
        d->host->life().pageSaid(PageLife::State::ready);
    if (payload.value(callbackIdKey).metaType().id() == QMetaType::QString) {
        d->rpcBroadcaster.broadcast(type.toString(), payload);
        return;
    }
    payload.remove(callbackIdKey);
    d->broadcaster.broadcast(type.toString(), payload);
}

void WebViewBridge::dispatch(const QString &type, const QVariantMap &payload)
{
    Payload copy = payload;
    copy.remove(callbackIdKey);
    d->broadcaster.broadcast(type, copy);
}

std::optional<QString> WebViewBridge::dispatchScript(const QString &method, const QVariantList &args) const
{
    const QVariantMap call{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}};
    const std::optional<QString> json = JsonText::serialize(call);
    if (!json)
        return std::nullopt;
    return d->jsGlobalName + QStringLiteral("._bridge.dispatch(") + *json + QLatin1Char(')');
}

void WebViewBridge::call(const QString &method, const QVariantList &args)
{
    if (pageIsGone())
        return;
    if (std::optional<QString> script = dispatchScript(method, args)) {
        Outgoing outgoing{std::move(*script), {}, {}, {}};
        outgoing.written = std::pair(method, args);
        send(std::move(outgoing));
    }
}

void WebViewBridge::callAsync(const QString &method, const QVariantList &args,
                              std::function<void(const QVariant &)> completion)
{
    sendAwaited(method, args, std::move(completion), std::nullopt, {});
}

void WebViewBridge::callAsyncAfterInput(const QString &method, const QVariantList &args,
                                        std::function<void(const QVariant &)> completion)
{
    readAfterInput(method, args, [completion = std::move(completion)](const QVariant &value, const InputRead &) { completion(value); });
}

void WebViewBridge::readAfterInput(const QString &method, const QVariantList &args,
                                   std::function<void(const QVariant &, const InputRead &read)> completion)
{
    // What the page took when the read went: the keys known taken, and the journal's position
    // (the calls before it ran before the read), in the life of the page asked.
    struct Going {
        quint64 keys = 0;
        quint64 readAt = 0;
        quint64 life = 0;
    };
    auto going = std::make_shared<Going>();
    const QPointer<WebViewBridge> self(this);
    sendAwaited(method, args,
                [self, completion = std::move(completion), going](const QVariant &value) {
                    InputRead read{going->keys, std::nullopt};
                    if (self && self->pageEnds() == going->life)
                        read.cut = self->cutOf(value, going->readAt);
                    completion(value, read);
                },
                d->host ? std::optional<quint64>(d->host->inputHanded()) : std::nullopt,
                [self, going](quint64 keys) {
                    going->keys = keys;
                    if (self && self->d->host) {
                        going->readAt = self->d->host->journal().position();
                        going->life = self->pageEnds();
                    }
                });
}

void WebViewBridge::callAgain(const QString &method, const QVariantList &args,
                              std::function<void(const QVariant &)> completion, std::function<void()> going)
{
    sendAwaited(method, args, std::move(completion), d->host ? std::optional<quint64>(d->host->inputHanded()) : std::nullopt,
                [going = std::move(going)](quint64) {
                    if (going)
                        going();
                },
                false);
}

std::optional<quint64> WebViewBridge::journalAtMark(quint64 mark) const
{
    if (!d->host)
        return std::nullopt;
    if (mark == 0)
        return d->host->journal().pageStart();
    for (const std::optional<WebViewBridgePrivate::Mark> &known : {d->lastReached, d->markOut})
        if (known && known->number == mark)
            return known->journalAt;
    return std::nullopt;
}

std::optional<InputJournal::Cut> WebViewBridge::cutOf(const QVariant &answer, quint64 readAt) const
{
    // The page answers how many marks it had taken as it read, and whether it took input
    // after the last of them: without any since, its text holds exactly what was handed up
    // to that mark.
    const QVariant account = answer.toMap().value(QStringLiteral("input"));
    if (variantKind(account) != VariantKind::Dictionary)
        return std::nullopt;
    const QVariantMap input = account.toMap();
    const QVariant marks = input.value(QStringLiteral("marks"));
    const QVariant since = input.value(QStringLiteral("inputSince"));
    if (since.metaType().id() != QMetaType::Bool || since.toBool() || !marks.canConvert<quint64>())
        return std::nullopt;
    const std::optional<quint64> markAt = journalAtMark(marks.toULongLong());
    if (!markAt)
        return std::nullopt;
    return InputJournal::Cut{*markAt, readAt};
}

void WebViewBridge::sendAwaited(const QString &method, const QVariantList &args,
                                std::function<void(const QVariant &)> completion, std::optional<quint64> afterInput,
                                std::function<void(quint64 keys)> going, bool written)
{
    std::optional<QString> script = dispatchScript(method, args);
    if (!script || pageIsGone()) {
        completion(QVariant());
        return;
    }
    Outgoing outgoing{std::move(*script), std::move(completion), {}, {}};
    outgoing.afterInput = afterInput;
    outgoing.going = std::move(going);
    if (written)
        outgoing.written = std::pair(method, args);
    send(std::move(outgoing));
}

void WebViewBridge::afterCallsRun(std::function<void(bool ran)> done)
{
    if (pageIsGone()) {
        done(false);
        return;
    }
    // A script of its own, answered in its turn behind every call made before it.
    send({QStringLiteral("true"), [done = std::move(done)](const QVariant &value) { done(value.isValid()); }, {}, {}});
}

void WebViewBridge::afterInputTaken(std::function<void(bool taken)> done)
{
    if (pageIsGone()) {
        done(false);
        return;
    }
    Outgoing outgoing{QStringLiteral("true"), [done = std::move(done)](const QVariant &value) { done(value.isValid()); }, {}, {}};
    outgoing.afterInput = d->host ? std::optional<quint64>(d->host->inputHanded()) : std::nullopt;
    send(std::move(outgoing));
}

bool WebViewBridge::tookAllInput() const
{
    return !d->host || d->inputTaken >= d->host->inputHanded();
}

void WebViewBridge::callFollowedBy(const QString &method, const QVariantList &args, const QString &continuation,
                                   const QString &following)
{
    if (pageIsGone())
        return;
    if (std::optional<QString> script = dispatchScript(method, args))
        send({std::move(*script), {}, continuation, following});
}

void WebViewBridge::send(Outgoing outgoing)
{
    d->waiting.append(std::move(outgoing));
    if (d->following.isEmpty())
        sendWaiting();
}

void WebViewBridge::sendWaiting()
{
    while (d->following.isEmpty() && !d->waiting.isEmpty()) {
        const std::optional<quint64> afterInput = d->waiting.constFirst().afterInput;
        if (afterInput && waitsForInput(*afterInput))
            return;
        Outgoing next = d->waiting.takeFirst();
        // In the journal in the order the calls go, among the input handed meanwhile: those a
        // page that listens takes (one still loading has no note to take them for).
        const PageLife::State state = d->host ? d->host->life().state() : PageLife::State::ended;
        if (next.written && (state == PageLife::State::listening || state == PageLife::State::ready))
            d->host->journal().callHanded(next.written->first, next.written->second);
        if (next.going)
            next.going(d->keysTaken);
        if (next.completion)
            evaluateJavaScriptAsync(next.script, std::move(next.completion));
        else
            evaluateJavaScript(next.script);
        if (next.following.isEmpty())
            continue;
        d->continuation = next.continuation;
        d->following = next.following;
        d->sent = 0;
        sendNextPartLater();
    }
}

bool WebViewBridge::waitsForInput(quint64 input)
{
    // A page that does not answer may never take it: the call goes after what it is known
    // to have taken.
    if (d->inputTaken >= input || !d->host || !d->host->life().isAnswering())
        return false;
    markInput();
    return d->inputTaken < input;
}

void WebViewBridge::markInputLater()
{
    // On a later turn: the view tells of input before it hands it on to the page, and the
    // mark goes behind it.
    if (std::exchange(d->markDue, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        d->markDue = false;
        markInput();
    }, Qt::QueuedConnection);
}

void WebViewBridge::markInput()
{
    if (!d->host || d->markOut || d->host->inputHanded() == d->inputTaken)
        return;
    // Only a page that listens has its swallower of marks: a page still loading has taken
    // nothing of the note's, and answers from its start.
    PageLife &life = d->host->life();
    const bool listens = life.state() == PageLife::State::listening || life.state() == PageLife::State::ready;
    const quint64 input = d->host->inputHanded();
    const quint64 keys = d->host->keysTaken();
    if (!listens || !d->host->handInputMark()) {
        takeAllInput();
        return;
    }
    d->markOut = WebViewBridgePrivate::Mark{++d->marksHanded, life.handed(PageLife::Way::input), input, keys,
                                            d->host->journal().position()};
}

void WebViewBridge::takeAllInput()
{
    d->inputTaken = d->host ? d->host->inputHanded() : 0;
    d->keysTaken = d->host ? d->host->keysTaken() : 0;
}

void WebViewBridge::inputMarkReached(const Payload &payload)
{
    // The page counts the marks it took from its start: reaching this one, it took every one
    // before it, and the input handed before them.
    const quint64 marks = payload.value(QStringLiteral("marks")).toULongLong();
    if (!d->markOut || marks < d->markOut->number)
        return;
    const WebViewBridgePrivate::Mark reached = *std::exchange(d->markOut, std::nullopt);
    d->lastReached = reached;
    d->inputTaken = std::max(d->inputTaken, reached.input);
    d->keysTaken = std::max(d->keysTaken, reached.keys);
    if (d->host) {
        d->host->life().answered(PageLife::Way::input, reached.handedAs);
        // After a click, the page says where its caret went.
        const QVariant place = payload.value(QStringLiteral("place"));
        d->host->journal().markReached(reached.journalAt, variantKind(place) == VariantKind::Dictionary
                                                              ? std::optional<QVariantMap>(place.toMap())
                                                              : std::nullopt);
    }
    // The input handed since goes behind a mark of its own.
    markInput();
    if (d->following.isEmpty())
        sendWaiting();
}

void WebViewBridge::sendNextPartLater()
{
    QTimer::singleShot(0, this, [this, text = ++d->partsOf] {
        if (text == d->partsOf)
            sendNextPart();
    });
}

void WebViewBridge::sendNextPart()
{
    const qsizetype left = d->following.size() - d->sent;
    qsizetype length = std::min(partLength, left);
    // A character beyond the basic plane stays in one part.
    if (length < left && d->following.at(d->sent + length - 1).isHighSurrogate())
        --length;
    if (const std::optional<QString> script = dispatchScript(d->continuation, {d->following.mid(d->sent, length)}))
        evaluateJavaScript(*script);
    d->sent += length;
    if (d->sent < d->following.size()) {
        sendNextPartLater();
        return;
    }
    d->following.clear();
    d->continuation.clear();
    sendWaiting();
}

void WebViewBridge::sendReply(const QString &callbackId, const QVariant &result)
{
    QVariantMap envelope{{callbackIdKey, callbackId}};
    if (result.isValid())
        envelope.insert(QStringLiteral("result"), result);
    const std::optional<QString> json = JsonText::serialize(envelope);
    if (!json)
        return; // a result that cannot be encoded gets no reply
    send({d->jsGlobalName + QStringLiteral("._bridge.handleResponse(") + *json + QLatin1Char(')'), {}, {}, {}});
}

void WebViewBridge::evaluateJavaScript(const QString &script)
{
    if (!d->host)
        return;
    d->host->evaluate(script, [](const ScriptHost::Outcome &outcome) {
        if (outcome.error)
            printJavaScriptError(*outcome.error);
    });
}

void WebViewBridge::evaluateJavaScriptAsync(const QString &script, std::function<void(const QVariant &)> completion)
{
    if (!d->host) {
        completion(QVariant());
        return;
    }
    d->host->evaluate(script, [completion = std::move(completion)](const ScriptHost::Outcome &outcome) {
        if (outcome.error) {
            printJavaScriptError(*outcome.error);
            completion(QVariant());
            return;
        }
        completion(isNullResult(outcome.value) ? QVariant() : PageValues::restored(outcome.value));
    });
}

bool WebViewBridge::isWebViewFirstResponder() const
{
    return d->host && d->host->hasKeyboardFocus();
}

quint64 WebViewBridge::keysTakenByThePage() const
{
    return d->host ? d->host->keysTaken() : 0;
}

void WebViewBridge::makeWebViewFirstResponder()
{
    if (d->host)
        d->host->takeKeyboardFocus();
}

} // namespace Markloom
