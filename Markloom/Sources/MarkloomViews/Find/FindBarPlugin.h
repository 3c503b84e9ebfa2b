#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <memory>

namespace Markloom {

class FindPlugin;

// Shows the find bar of one editor: the editor's FindPlugin keeps the state, this
// plugin makes the bar over the top centre while find is visible.
class FindBarPlugin : public BasePlugin, public WebViewAccessoryProvider {
    Q_OBJECT
public:
    explicit FindBarPlugin(std::shared_ptr<FindPlugin> find, QObject *parent = nullptr);
    ~FindBarPlugin() override;

    // A new find bar while find is visible (the caller owns it), else null;
    // isVisibleChanged() says when to ask again.
    QWidget *accessoryView() const override;
    WebViewAccessoryPlacement accessoryPlacement() const override { return WebViewAccessoryPlacement::TopCenter; }

signals:
    void isVisibleChanged();

private:
    std::shared_ptr<FindPlugin> m_find;
};

} // namespace Markloom
