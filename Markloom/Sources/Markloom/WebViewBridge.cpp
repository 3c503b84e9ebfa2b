#include "Markloom/WebViewBridge.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/JsonText.h"
#include "Markloom/VariantKind.h"
#include "Markloom/WebEngineScriptHost.h"

#include <QWebEngineView>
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

WebViewBridge::WebViewBridge(const QString &messageHandlerName, const QString &jsGlobalName, QObject *parent)
    : QObject(parent)
    , m_messageHandlerName(messageHandlerName)
    , m_jsGlobalName(jsGlobalName)
{
}

void WebViewBridge::configureController(BridgeTransport *transport)
{
    connect(transport, &BridgeTransport::messageReceived, this, [this](const QVariantMap &message) {
        receiveMessage(QString::fromLatin1(BridgeTransport::channelName), message);
    });
}

void WebViewBridge::setWebView(QWebEngineView *view)
{
    setScriptHost(view ? WebEngineScriptHost::of(view) : nullptr);
}

void WebViewBridge::setScriptHost(ScriptHost *host)
{
    m_host = host;
}

QWebEngineView *WebViewBridge::webView() const
{
    return m_host ? m_host->view() : nullptr;
}

void WebViewBridge::receiveMessage(const QString &handlerName, const QVariant &body)
{
    if (handlerName != m_messageHandlerName)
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
        m_rpcBroadcaster.broadcast(type.toString(), payload);
        return;
    }
    payload.remove(callbackIdKey);
    m_broadcaster.broadcast(type.toString(), payload);
}

void WebViewBridge::dispatch(const QString &type, const QVariantMap &payload)
{
    Payload copy = payload;
    copy.remove(callbackIdKey);
    m_broadcaster.broadcast(type, copy);
}

std::optional<QString> WebViewBridge::dispatchScript(const QString &method, const QVariantList &args) const
{
    const QVariantMap call{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}};
    const std::optional<QString> json = JsonText::serialize(call);
    if (!json)
        return std::nullopt;
    return m_jsGlobalName + QStringLiteral("._bridge.dispatch(") + *json + QLatin1Char(')');
}

void WebViewBridge::call(const QString &method, const QVariantList &args)
{
    if (!m_host)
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
    evaluateJavaScript(m_jsGlobalName + QStringLiteral("._bridge.handleResponse(") + *json + QLatin1Char(')'));
}

void WebViewBridge::evaluateJavaScript(const QString &script)
{
    if (!m_host)
        return;
    m_host->evaluate(script, [](const ScriptHost::Outcome &outcome) {
        if (outcome.error)
            printJavaScriptError(*outcome.error);
    });
}

void WebViewBridge::evaluateJavaScriptAsync(const QString &script, std::function<void(const QVariant &)> completion)
{
    if (!m_host) {
        completion(QVariant());
        return;
    }
    m_host->evaluate(script, [completion = std::move(completion)](const ScriptHost::Outcome &outcome) {
        if (outcome.error) {
            printJavaScriptError(*outcome.error);
            completion(QVariant());
            return;
        }
        completion(isNullResult(outcome.value) ? QVariant() : outcome.value);
    });
}

bool WebViewBridge::isWebViewFirstResponder() const
{
    return m_host && m_host->hasKeyboardFocus();
}

void WebViewBridge::makeWebViewFirstResponder()
{
    if (m_host)
        m_host->takeKeyboardFocus();
}

} // namespace Markloom
