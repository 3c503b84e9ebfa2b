#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <memory>

namespace Markloom {

class FormattingPlugin;
class SelectionPlugin;

// The formatting items of one editor's context menu: "Format" (the block types, the
// current one checked) and "Font" (the inline marks with their shortcuts), and its
// Undo and Redo, enabled as the page's history allows. The editor's FormattingPlugin
// carries out what is chosen; its SelectionPlugin says which block type is current.
class FormattingMenuPlugin : public BasePlugin, public ContextMenuProvider {
    Q_OBJECT
public:
    FormattingMenuPlugin(std::shared_ptr<FormattingPlugin> formatting, std::shared_ptr<SelectionPlugin> selection,
                         QObject *parent = nullptr);
    ~FormattingMenuPlugin() override;

    void extendContextMenu(QMenu *menu) override;

private:
    std::shared_ptr<FormattingPlugin> m_formatting;
    std::shared_ptr<SelectionPlugin> m_selection;
};

} // namespace Markloom
