#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace Markloom {
class WebViewContext;
}
namespace Panorel {
class PanorelLeafCacheHandle;
}
namespace Tessaryn {

class AppSettings;
class DocumentManager;
class StatusBar;

// The editor of a loaded document: the tab's web view (the one the tab area keeps for
// the tab, or a new one from the context) above the status bar; keeps a draft's
// title in step with its first level-1 heading.
class EditorViewWrapper : public QWidget {
    Q_OBJECT
public:
    // `leafCache`: the area's cache of tab web views, held weakly: the area's controller owns it,
    // and a dropped workspace's controller goes before the views that showed its tabs.
    EditorViewWrapper(Markloom::WebViewContext *context, const QString &tabKey,
                      std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache,
                      std::shared_ptr<DocumentManager> documentManager, AppSettings &settings,
                      QWidget *parent = nullptr);
    // A web view the tab area keeps is handed back to it, not deleted.
    ~EditorViewWrapper() override;

    QWidget *webView() const { return m_webView; }
    StatusBar *statusBar() const { return m_statusBar; }
    void setStatusBarColors(std::optional<QColor> textColor, std::optional<QColor> backgroundColor);

private:
    QPointer<Markloom::WebViewContext> m_context;
    QString m_tabKey;
    std::weak_ptr<Panorel::PanorelLeafCacheHandle> m_leafCache;
    std::weak_ptr<DocumentManager> m_documentManager;
    QPointer<QWidget> m_webView;
    StatusBar *m_statusBar;
};

} // namespace Tessaryn
