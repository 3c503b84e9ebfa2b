// What the editor page sends over the web channel: the channel's own JSON messages
// (hand-shake, method calls, signal connections, property writes) as the transport
// receives them, ending in the "tessaryn" object's postMessage and from there in the
// bridge, where every message type the plugins read is decoded, as an event and as
// a request.
//
// An input is one channel message or a list of them, delivered in order.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"
#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"
#include "Core/Editor/Media/MediaDropPlugin.h"
#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Core/Editor/Title/TitleBindingPlugin.h"
#include "Markloom/BridgeTransport.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/WebViewBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebChannelAbstractTransport>

namespace {

using namespace Tessaryn;

// The page's end of the channel: it hands the fuzzer's messages to the channel, and
// what the channel answers is serialised as the real transport would.
class PageTransport : public QWebChannelAbstractTransport {
public:
    void deliver(const QJsonObject &message) { emit messageReceived(message, this); }
    void sendMessage(const QJsonObject &message) override { (void)QJsonDocument(message).toJson(QJsonDocument::Compact); }
};

// The page's script engine: every reply the bridge sends must be one call of the
// page's response function with one JSON object naming the request's callback.
class ReplyCheckingPage : public Markloom::ScriptHost {
public:
    void evaluate(const QString &script, Completion completion) override
    {
        static const QString prefix = QStringLiteral("tessaryn._bridge.handleResponse(");
        if (script.startsWith(prefix)) {
            FUZZ_CHECK(script.endsWith(QLatin1Char(')')));
            const QString argument = script.mid(prefix.size(), script.size() - prefix.size() - 1);
            QJsonParseError error;
            const QJsonDocument reply = QJsonDocument::fromJson(argument.toUtf8(), &error);
            FUZZ_CHECK(error.error == QJsonParseError::NoError && reply.isObject());
            FUZZ_CHECK(reply.object().value(QStringLiteral("callbackId")).isString());
        }
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

// Every message type a plugin decodes, read by a subscriber and by a request
// handler that answers with what it read.
template <typename... Messages>
struct EveryMessage {
    static void listen(Markloom::WebViewBridge &bridge, QList<Markloom::EventSubscription> &subscriptions)
    {
        (subscriptions.append(bridge.subscribe<Messages>([](const Messages &) {})), ...);
        (subscriptions.append(bridge.handle<Messages>([](const Messages &, Markloom::WebViewBridge::Reply reply) {
             reply(QVariantMap{{QStringLiteral("read"), QString::fromLatin1(Messages::type)}});
         })),
         ...);
    }
};

using PageMessages = EveryMessage<
    Markloom::EditorReady, Markloom::EditorFocus, Markloom::EditorBlur, Markloom::EditorError, Markloom::ConsoleLog,
    Markloom::OutlinePlugin::HeadingsChanged, Markloom::OutlinePlugin::ScrollPositionChanged,
    Markloom::OutlinePlugin::UserScrolled, Markloom::OutlinePlugin::SelectionChanged,
    Markloom::FindPlugin::ResultsChanged, Markloom::FindPlugin::ShowRequested,
    Markloom::FindPlugin::UseSelectionRequested, Markloom::FindPlugin::NextRequested,
    Markloom::FindPlugin::PreviousRequested, Markloom::FindPlugin::DismissRequested,
    Markloom::SelectionPlugin::SelectionChanged, Markloom::TablePlugin::SelectionChanged,
    Markloom::TablePlugin::TableHover, Markloom::DocStatsPlugin::DocStats, Markloom::DocStatsPlugin::TaskStats,
    TitleBindingPlugin::TitleCommitted, LinkFocusMsg, LinkBlurMsg, LinkRectUpdateMsg, ScrollPositionMsg,
    LinkAutocompleteMsg, LinkAutocompleteQueryUpdateMsg, LinkAutocompleteNavigateMsg, LinkAutocompleteSelectMsg,
    LinkAutocompleteDismissMsg, OpenURLMsg, OpenWikiLinkMsg, DocChanged, PasteMedia, ResolveMediaSrcs>;

// The channel as an editor page has it: the transport object registered under its
// name, the bridge listening on it.
struct Channel {
    ReplyCheckingPage page;
    Markloom::BridgeTransport transport;
    Markloom::WebViewBridge bridge{QString::fromLatin1(Markloom::BridgeTransport::channelName),
                                   QStringLiteral("tessaryn")};
    QList<Markloom::EventSubscription> subscriptions;
    QWebChannel channel;
    PageTransport pageEnd;

    Channel()
    {
        bridge.setScriptHost(&page);
        bridge.configureController(&transport);
        PageMessages::listen(bridge, subscriptions);
        channel.registerObject(QString::fromLatin1(Markloom::BridgeTransport::channelName), &transport);
        channel.connectTo(&pageEnd);
    }
};

} // namespace

FUZZ_TARGET("web-channel")
{
    static Channel channel;
    const QJsonDocument json = QJsonDocument::fromJson(input);
    QJsonArray messages;
    if (json.isObject())
        messages.append(json.object());
    else if (json.isArray())
        messages = json.array();
    for (const QJsonValue &message : std::as_const(messages)) {
        if (message.isObject())
            channel.pageEnd.deliver(message.toObject());
    }
    // Request handlers answer as their own jobs.
    QCoreApplication::processEvents();
}
