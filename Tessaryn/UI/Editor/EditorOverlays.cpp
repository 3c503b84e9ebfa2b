#include "UI/Editor/EditorOverlays.h"

#include "Markloom/WebViewBridge.h"
#include "UI/Editor/Links/LinkAutocompleteView.h"
#include "UI/Editor/Links/LinkPopoverPanel.h"
#include "UI/Editor/Media/MediaSettingsSheet.h"

#include <QWebEngineView>

namespace Tessaryn {

TabOverlays editorOverlays()
{
    TabOverlays overlays;
    overlays.showLinkList = &LinkAutocompleteView::present;
    overlays.showLinkPopover = [](Markloom::WebViewBridge &bridge, std::unique_ptr<LinkPopoverModel> model,
                                  const QRectF &anchor) {
        return LinkPopoverPanel::present(bridge.webView(), std::move(model), anchor);
    };
    overlays.presentMediaSettings = [](Markloom::WebViewBridge &bridge, const QUrl &root, const QUrl &documentURL,
                                       const QList<QUrl> &files, MediaDropPlugin::SettingsCompletion completion) {
        QWidget *view = bridge.webView();
        if (!view || view->window() == view)
            return false;
        MediaSettingsSheet::present(view->window(), root, documentURL, files, std::move(completion));
        return true;
    };
    return overlays;
}

} // namespace Tessaryn
