#include "Core/Editor/Document/DocumentPlugin.h"

#include "Core/Editor/Document/DocumentManager.h"

#include "Platform/LaunchTrace.h"

#include <QPointer>

namespace Tessaryn {

DocChanged DocChanged::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    DocChanged change;
    change.filePath = container.decode<QString>(QStringLiteral("filePath"));
    change.fromHost = container.decodeIfPresent<bool>(QStringLiteral("fromHost"));
    return change;
}

DocumentPlugin::DocumentPlugin(std::shared_ptr<DocumentManager> documentManager, QObject *parent)
    : BasePlugin(parent)
    , m_documentManager(std::move(documentManager))
{
}

void DocumentPlugin::onInstall(Markloom::WebViewBridge *)
{
    QPointer<DocumentPlugin> self(this);
    DocumentManager &manager = *m_documentManager;
    manager.setMarkdownHandler = [self](const QString &markdown, const QString &filePath, const std::optional<QString> &anchor) {
        if (!self || !self->m_isReady)
            return;
        self->m_currentFilePath = filePath;
        self->setMarkdown(markdown, filePath, anchor);
    };
    manager.replaceContentHandler = [self](const QString &markdown, const QString &filePath) {
        if (!self || !self->m_isReady)
            return;
        self->m_currentFilePath = filePath;
        if (Markloom::WebViewBridge *bridge = self->bridge())
            bridge->call(QStringLiteral("replaceContent"), {markdown, filePath});
    };
    manager.textProvider = [self](DocumentManager::TextCompletion completion) {
        if (!self) {
            completion(std::nullopt);
            return;
        }
        self->getMarkdown(std::move(completion));
    };
    manager.scrollHandler = [self](const QString &anchor) {
        if (!self || !self->m_isReady)
            return;
        if (Markloom::WebViewBridge *bridge = self->bridge())
            bridge->call(QStringLiteral("scrollToHeading"), {anchor});
    };
    manager.setReadOnlyHandler = [self](bool readOnly) {
        if (!self || !self->m_isReady)
            return;
        if (Markloom::WebViewBridge *bridge = self->bridge())
            bridge->call(QStringLiteral("setReadOnly"), {readOnly});
    };
}

void DocumentPlugin::registerJSEventSubscriptions()
{
    onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { handleReady(); });
    onJSEvent<DocChanged>([this](const DocChanged &change) { handleDocChanged(change); });
}

void DocumentPlugin::getMarkdown(std::function<void(std::optional<QString>)> completion)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge) {
        completion(std::nullopt);
        return;
    }
    bridge->callAsync(QStringLiteral("getMarkdown"), {}, [completion](const QVariant &value) {
        if (value.metaType().id() == QMetaType::QString)
            completion(value.toString());
        else
            completion(std::nullopt);
    });
}

void DocumentPlugin::setMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    bridge->call(QStringLiteral("setMarkdown"), {markdown, filePath, anchor ? QVariant(*anchor) : QVariant::fromValue(nullptr)});
    Platform::LaunchTrace::mark("document.sent");
    emit documentSent();
    if (bridge->isWebViewFirstResponder())
        bridge->call(QStringLiteral("focusEditor"), {});
}

void DocumentPlugin::handleReady()
{
    Platform::LaunchTrace::mark("page.ready");
    m_isReady = true;
    DocumentManager &manager = *m_documentManager;
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("setReadOnly"), {manager.isReadOnly()});
    if (!manager.currentDocument())
        return;
    const std::optional<QUrl> file = manager.fileURL();
    m_currentFilePath = file ? file->toLocalFile() : QString();
    QString anchor = QStringLiteral("top");
    if (manager.documentURL() && manager.documentURL()->hasFragment())
        anchor = manager.documentURL()->fragment(QUrl::FullyDecoded);
    // The current document is the text as last loaded, pulled for a save or
    // reloaded, so a page that started again never gets older text than was saved.
    setMarkdown(manager.currentDocument()->text, m_currentFilePath, anchor);
}

void DocumentPlugin::handleDocChanged(const DocChanged &change)
{
    if (change.filePath == m_currentFilePath && !change.fromHost.value_or(false))
        m_documentManager->markModified();
}

} // namespace Tessaryn
