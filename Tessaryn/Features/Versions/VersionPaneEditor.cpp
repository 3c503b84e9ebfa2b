#include "Features/Versions/VersionPaneEditor.h"

#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Features/Versions/PageReadyPlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "MarkloomViews/WebEngineScriptHost.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"

#include <QVBoxLayout>
#include <QWidget>

namespace Tessaryn {

VersionPaneEditor::VersionPaneEditor(QString text, std::optional<QString> baseline, const std::optional<Theme> &theme,
                                     std::optional<QUrl> fileURL, QWidget *host, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
    , m_baseline(std::move(baseline))
    , m_fileURL(std::move(fileURL))
    , m_pageConfiguration(pageConfiguration(theme))
    , m_host(host)
    , m_bridge(new Markloom::WebViewBridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"), this))
{
    // Media resolve against the live file; no workspace roots.
    const std::optional<QUrl> liveFile = m_fileURL;
    m_media = std::make_unique<MediaResolverPlugin>([liveFile] { return liveFile; }, [] { return QList<QUrl>(); });
    m_media->install(m_bridge);

    m_ready = std::make_unique<PageReadyPlugin>();
    m_ready->install(m_bridge);
    connect(m_ready.get(), &PageReadyPlugin::ready, this, [this] {
        m_pageReady = true;
        if (m_themeOutdated)
            sendTheme();
        push();
    });
}

void VersionPaneEditor::loadPage()
{
    if (m_pageRequested)
        return;
    m_pageRequested = true;
    // The editors' own page configuration: the transport reaches this bridge, and the
    // media scheme serves the page.
    auto *view = new Markloom::MarkloomWebView(EditorWebViewProviderPlugin::configuration(m_pageConfiguration, m_bridge));
    m_bridge->setScriptHost(Markloom::WebEngineScriptHost::of(view));
    place(view);
    view->loadEditorPage(); // without the page's files the pane stays blank
}

void VersionPaneEditor::adoptPage(Markloom::MarkloomWebView *spare)
{
    if (m_pageRequested || !spare)
        return;
    m_pageRequested = true;
    // Its "ready" is replayed to this pane's bridge, which then sends the text.
    Markloom::MarkloomWebViewPrewarmer::adopt(spare, *m_bridge, m_pageConfiguration);
    place(spare);
}

void VersionPaneEditor::place(Markloom::MarkloomWebView *view)
{
    m_webView = view;
    if (!m_host)
        return;
    if (!m_host->layout()) {
        auto *layout = new QVBoxLayout(m_host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Given its final size at once, and its own size wishes leave the panes as they
    // are: every resize has the engine draw the page anew.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    view->setParent(m_host);
    view->setGeometry(m_host->contentsRect());
    m_host->layout()->addWidget(view);
    view->show();
}

VersionPaneEditor::~VersionPaneEditor()
{
    m_ready->uninstall();
    m_media->uninstall();
    delete m_webView.data(); // made by this pane (or handed to it)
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

void VersionPaneEditor::setTheme(const std::optional<Theme> &theme)
{
    const QVariantMap configuration = pageConfiguration(theme);
    if (configuration == m_pageConfiguration)
        return;
    m_pageConfiguration = configuration;
    if (!m_pageRequested)
        return; // the page is made with it
    m_themeOutdated = true;
    if (m_pageReady)
        sendTheme();
}

void VersionPaneEditor::sendTheme()
{
    // The page takes a theme as the editors' settings sync sends one: the variables as
    // the value of "activeThemeID".
    m_themeOutdated = false;
    const QVariant variables =
        m_pageConfiguration.value(QStringLiteral("settings")).toMap().value(QStringLiteral("activeThemeID"), QVariantMap());
    const QVariantList entries{QVariantMap{{QStringLiteral("key"), QStringLiteral("activeThemeID")},
                                           {QStringLiteral("value"), variables}}};
    m_bridge->call(QStringLiteral("settings.update"), QVariantList{QVariant(entries)});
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
    const QList<Call> calls = pushCalls(m_text, m_baseline);
    for (qsizetype i = 0; i + 1 < calls.size(); ++i)
        m_bridge->call(calls[i].first, calls[i].second);
    // The page runs the calls in order: once it has answered the last one, its next
    // frame shows the text (or the wait ends after a while all the same).
    QPointer<VersionPaneEditor> self(this);
    m_bridge->callAsync(calls.constLast().first, calls.constLast().second, [self](const QVariant &) {
        if (self && self->m_webView)
            self->m_webView->whenNextFramePainted([self] {
                if (self)
                    emit self->shown();
            }, 2000);
    });
    emit pushed();
}

} // namespace Tessaryn
