#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <memory>

namespace Markloom {

class TablePlugin;

// The table palette of one editor's context menu: put at the top of the menu when
// the user right-clicks inside a table; its commands go to the editor's TablePlugin.
class TablePalettePlugin : public BasePlugin, public ContextMenuProvider {
    Q_OBJECT
public:
    explicit TablePalettePlugin(std::shared_ptr<TablePlugin> table, QObject *parent = nullptr);
    ~TablePalettePlugin() override;

    // A palette click: the sender is a menu entry whose data is the command
    // identifier, or a button whose object name is; other senders do nothing. A
    // button inside a menu closes that menu.
    void performTableAction(QObject *sender);

    void extendContextMenu(QMenu *menu) override;

private:
    std::shared_ptr<TablePlugin> m_table;
};

} // namespace Markloom
