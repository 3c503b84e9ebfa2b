#include "UI/Editor/EditorOverlays.h"

#include "Markloom/WebViewBridge.h"
#include "PlatformViews/KeyboardOwner.h"
#include "UI/Editor/Links/LinkAutocompleteView.h"
#include "UI/Editor/Links/LinkPopoverPanel.h"
#include "UI/Editor/Media/MediaSettingsSheet.h"

#include <QPointer>
#include <QTimer>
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
        // The drop takes the keyboard to a sheet: what is typed after it waits for the sheet,
        // which comes on the next turn, once the keys Qt has already read for the window have
        // reached that hold (the sheet shown at once would block the window and Qt would
        // drop them).
        const QPointer<QWidget> window(view->window());
        Platform::KeyboardOwner *owner = Platform::KeyboardOwner::of(window);
        QTimer::singleShot(0, [window, root, documentURL, files, completion = std::move(completion),
                               held = owner ? owner->holdKeys() : nullptr] {
            if (window)
                MediaSettingsSheet::present(window, root, documentURL, files, completion);
            else
                completion(std::nullopt);
        });
        return true;
    };
    return overlays;
}

} // namespace Tessaryn
