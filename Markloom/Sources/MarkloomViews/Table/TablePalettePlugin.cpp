#include "MarkloomViews/Table/TablePalettePlugin.h"

#include "Markloom/Table/TablePlugin.h"
#include "MarkloomViews/Table/TableContextMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

namespace Markloom {

TablePalettePlugin::TablePalettePlugin(std::shared_ptr<TablePlugin> table, QObject *parent)
    : BasePlugin(parent)
    , m_table(std::move(table))
{
}

TablePalettePlugin::~TablePalettePlugin() = default;

void TablePalettePlugin::performTableAction(QObject *sender)
{
    if (!m_table)
        return;
    if (auto *item = qobject_cast<QAction *>(sender)) {
        const QVariant identifier = item->data();
        if (identifier.metaType().id() == QMetaType::QString)
            m_table->perform(identifier.toString());
        return; // a menu entry closes its menu by itself
    }
    auto *button = qobject_cast<QAbstractButton *>(sender);
    if (!button || button->objectName().isEmpty())
        return;
    m_table->perform(button->objectName());
    // A palette click closes the context menu the palette sits in.
    for (QWidget *ancestor = button->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *menu = qobject_cast<QMenu *>(ancestor)) {
            menu->close();
            break;
        }
    }
}

void TablePalettePlugin::extendContextMenu(QMenu *menu)
{
    // The palette follows the pointer, which is where the user right-clicked.
    if (!m_table || !m_table->mouseInTable())
        return;
    QPointer<TablePalettePlugin> self(this);
    TableContextMenu::insertPaletteItems(menu, m_table->mouseCurrentColumnAlignment(), [self](QObject *sender) {
        if (self)
            self->performTableAction(sender);
    });
}

} // namespace Markloom
