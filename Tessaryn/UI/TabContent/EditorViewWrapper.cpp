#include "UI/TabContent/EditorViewWrapper.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "UI/Editor/MarkdownWebView.h"
#include "UI/StatusBar/StatusBar.h"

#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/WebViewContext.h"
#include "Panorel/Public/PanorelLeafCacheHandle.h"
#include "PanorelViews/Public/PanorelContent.h"

#include <QUuid>
#include <QVBoxLayout>

namespace Tessaryn {

EditorViewWrapper::EditorViewWrapper(Markloom::WebViewContext *context, const QString &tabKey,
                                     std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache,
                                     std::shared_ptr<DocumentManager> documentManager, AppSettings &settings,
                                     QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabKey(tabKey)
    , m_leafCache(leafCache)
    , m_documentManager(documentManager)
    , m_webView(MarkdownWebView(context, tabKey, leafCache.lock().get()).makeWidget())
    , m_statusBar(new StatusBar(context, std::nullopt, std::nullopt, settings, nullptr, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_webView, 1);
    layout->addWidget(m_statusBar);
    m_webView->show();
    // Pictures dropped on the text go where the pointer lets go, not to the caret.
    Panorel::setContentPlacesClaimedFileDrops(m_webView);

    // A draft takes its title from its headings as they change (not from the first
    // list, which the document already had when it was loaded).
    if (const auto outline = context ? context->plugin<Markloom::OutlinePlugin>() : nullptr) {
        std::weak_ptr<Markloom::OutlinePlugin> weakOutline = outline;
        connect(outline.get(), &Markloom::OutlinePlugin::headingsChanged, this, [this, weakOutline] {
            const auto outline = weakOutline.lock();
            const auto document = m_documentManager.lock();
            if (!outline || !document)
                return;
            QList<std::pair<int, QString>> headings;
            for (const Markloom::HeadingItem &heading : outline->headings())
                headings.append({heading.level, heading.text});
            document->updateDraftTitle(headings);
        });
    }
}

EditorViewWrapper::~EditorViewWrapper()
{
    // The tab's cached web view outlives this build. It is let go only while it is still
    // here: when the tab moved to another pane, that pane's build has taken it already.
    // Without the cache (its area's controller is gone) the view goes with this build.
    const QUuid tabId = QUuid::fromString(m_tabKey);
    const std::shared_ptr<Panorel::PanorelLeafCacheHandle> cache = m_leafCache.lock();
    if (m_webView && m_webView->parentWidget() == this && cache && !tabId.isNull() && cache->leaf(tabId) == m_webView) {
        m_webView->hide();
        m_webView->setParent(nullptr);
    }
}

void EditorViewWrapper::setStatusBarColors(std::optional<QColor> textColor, std::optional<QColor> backgroundColor)
{
    m_statusBar->setColors(textColor, backgroundColor);
}

} // namespace Tessaryn
