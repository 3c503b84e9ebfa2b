#include "Features/Versions/VersionPaneEditor.h"

#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Markloom/BridgeMessage.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/WebEngineScriptHost.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"

namespace Tessaryn {

VersionPaneEditor::VersionPaneEditor(QString text, std::optional<QString> baseline, const std::optional<Theme> &theme,
                                     std::optional<QUrl> fileURL, QObject *parent, bool loadNow)
    : QObject(parent)
    , m_text(std::move(text))
    , m_baseline(std::move(baseline))
    , m_fileURL(std::move(fileURL))
    , m_bridge(new Markloom::WebViewBridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"), this))
{
    // The editors' own page configuration: the transport reaches this bridge, and the
    // media scheme serves the page.
    m_webView = new Markloom::MarkloomWebView(
        EditorWebViewProviderPlugin::configuration(pageConfiguration(theme), m_bridge));
    m_webView->resize(560, 520);
    // The page draws its own (theme) background: a transparent page is not composited
    // by the web engine without a GPU, and the pane would stay blank.
    m_bridge->setScriptHost(Markloom::WebEngineScriptHost::of(m_webView));

    // Media resolve against the live file; no workspace roots.
    const std::optional<QUrl> liveFile = m_fileURL;
    m_media = std::make_unique<MediaResolverPlugin>([liveFile] { return liveFile; }, [] { return QList<QUrl>(); });
    m_media->install(m_bridge);

    QPointer<VersionPaneEditor> self(this);
    m_ready = m_bridge->subscribe<Markloom::EditorReady>([self](const Markloom::EditorReady &) {
        if (!self)
            return;
        self->m_pageReady = true;
        self->push();
    });
    if (loadNow)
        loadPage();
}

void VersionPaneEditor::loadPage()
{
    if (m_pageRequested)
        return;
    m_pageRequested = true;
    m_webView->loadEditorPage(); // without the page's files the pane stays blank
}

VersionPaneEditor::~VersionPaneEditor()
{
    m_bridge->unsubscribe(m_ready);
    m_media->uninstall();
    delete m_webView; // not parented to this object: the caller places it
}

Markloom::MarkloomWebView *VersionPaneEditor::webView() const
{
    return m_webView;
}

QList<VersionPaneEditor::Call> VersionPaneEditor::pushCalls(const QString &text, const std::optional<QString> &baseline)
{
    QList<Call> calls;
    if (!baseline || *baseline == text)
        calls.append({QStringLiteral("setMarkdown"), {text, QString(), QStringLiteral("top")}});
    else
        calls.append({QStringLiteral("setMarkdownDiff"), {*baseline, text}});
    calls.append({QStringLiteral("setReadOnly"), {true}});
    return calls;
}

QVariantMap VersionPaneEditor::pageConfiguration(const std::optional<Theme> &theme)
{
    if (!theme)
        return {};
    QVariantMap variables;
    for (auto it = theme->cbegin(); it != theme->cend(); ++it)
        variables.insert(it.key(), it.value());
    return {{QStringLiteral("settings"), QVariantMap{{QStringLiteral("activeThemeID"), variables}}}};
}

void VersionPaneEditor::setContent(const QString &text, const std::optional<QString> &baseline)
{
    m_text = text;
    m_baseline = baseline;
    if (m_pageReady)
        push();
}

void VersionPaneEditor::push()
{
    for (const Call &call : pushCalls(m_text, m_baseline))
        m_bridge->call(call.first, call.second);
    emit pushed();
}

} // namespace Tessaryn
