#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/BridgeMessage.h"

#include <QString>

#include <memory>
#include <optional>

namespace Tessaryn {

class DocumentManager;

// The page reports an edit of the document it was given for `filePath`.
struct DocChanged {
    static constexpr char type[] = "docChanged";
    QString filePath;
    std::optional<bool> fromHost; // true: the change came from the native side, not the user

    static DocChanged decode(const Markloom::Decoder &decoder);
};

// The one road between a tab's DocumentManager and its editor page: it turns the
// manager's page callbacks into bridge calls, hands the page the document on every
// "ready" (first load and every page reload), and marks the document modified on
// the page's "docChanged". Calls before the page is ready are dropped, not queued:
// "ready" sends what the page needs.
class DocumentPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    explicit DocumentPlugin(std::shared_ptr<DocumentManager> documentManager, QObject *parent = nullptr);

    DocumentManager &documentManager() const { return *m_documentManager; }
    bool isReady() const { return m_isReady; }
    const QString &currentFilePath() const { return m_currentFilePath; }

    // The page's current text; none when the page is gone or answers something else.
    void getMarkdown(std::function<void(std::optional<QString>)> completion);

signals:
    // A whole document went to the page (on "ready" or a new text from the manager).
    void documentSent();

protected:
    void onInstall(Markloom::WebViewBridge *bridge) override;
    void registerJSEventSubscriptions() override;

private:
    void setMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor);
    void handleReady();
    void handleDocChanged(const DocChanged &change);

    std::shared_ptr<DocumentManager> m_documentManager;
    bool m_isReady = false;
    QString m_currentFilePath;
};

} // namespace Tessaryn
