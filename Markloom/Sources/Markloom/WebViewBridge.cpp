#include "Markloom/WebViewBridge.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/JsonText.h"
#include "Markloom/PageValues.h"
#include "Markloom/VariantKind.h"

#include <cstdio>

namespace Markloom {

namespace {

const QString callbackIdKey = QStringLiteral("callbackId");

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

// The bridge's state: the view it drives and the subscribers of each message type.
class WebViewBridgePrivate {
public:
    QPointer<ScriptHost> host;
    QString messageHandlerName;
    QString jsGlobalName;
    EventBroadcaster<WebViewBridge::Payload> broadcaster;
    EventBroadcaster<WebViewBridge::Payload> rpcBroadcaster;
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
    d->host = host;
}

QWebEngineView *WebViewBridge::webView() const
{
    return d->host ? d->host->view() : nullptr;
}

void WebViewBridge::receiveMessage(const QString &handlerName, const QVariant &body)
{
    if (handlerName != d->messageHandlerName)
        return;
    if (variantKind(body) != VariantKind::Dictionary)
        return;
    const QVariantMap message = body.toMap();
    const QVariant type = message.value(QStringLiteral("type"));
    if (type.metaType().id() != QMetaType::QString)
        return;
    const QVariant payloadValue = message.value(QStringLiteral("payload"));
    Payload payload = variantKind(payloadValue) == VariantKind::Dictionary ? payloadValue.toMap() : Payload();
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
    if (!d->host)
        return;
    if (const std::optional<QString> script = dispatchScript(method, args))
        evaluateJavaScript(*script);
}

void WebViewBridge::callAsync(const QString &method, const QVariantList &args,
                              std::function<void(const QVariant &)> completion)
{
    const std::optional<QString> script = dispatchScript(method, args);
    if (!script) {
        completion(QVariant());
        return;
    }
    evaluateJavaScriptAsync(*script, std::move(completion));
}

void WebViewBridge::sendReply(const QString &callbackId, const QVariant &result)
{
    QVariantMap envelope{{callbackIdKey, callbackId}};
    if (result.isValid())
        envelope.insert(QStringLiteral("result"), result);
    const std::optional<QString> json = JsonText::serialize(envelope);
    if (!json)
        return; // a result that cannot be encoded gets no reply
    evaluateJavaScript(d->jsGlobalName + QStringLiteral("._bridge.handleResponse(") + *json + QLatin1Char(')'));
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

void WebViewBridge::makeWebViewFirstResponder()
{
    if (d->host)
        d->host->takeKeyboardFocus();
}

} // namespace Markloom
