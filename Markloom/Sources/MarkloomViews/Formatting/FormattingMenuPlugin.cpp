/*
 * Extends an editor's context menu: swaps the engine's Undo and Redo for entries tied to the page,
 * then appends two submenus built from the EditorAction lists. The selection is read while the
 * menu is built, to decide which block type is checked; a chosen item calls the FormattingPlugin.
 * Without a FormattingPlugin the submenus still appear, but their items do nothing and the
 * engine's own Undo and Redo stay.
 */
#include "MarkloomViews/Formatting/FormattingMenuPlugin.h"

#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "MarkloomViews/ContextMenuItems.h"
#include "Platform/SymbolIcons.h"

#include <QMenu>

namespace Markloom {
namespace {

// The engine enables its Undo and Redo by an editing history of its own, which the
// editor's page never fills: those entries follow the page's history and go through it.
void followPageHistory(QMenu *menu, FormattingPlugin *formatting)
{
    // actions() returns a list of its own, so the inserts and removals below don't disturb the
    // loop.
    for (QAction *entry : menu->actions()) {
        const QString id = ContextMenuItems::identifierOf(entry);
        const bool undo = id == u"Undo";
        if (!undo && id != u"Redo")
            continue;
        auto *own = new QAction(entry->text(), menu);
        own->setShortcut(entry->shortcut());
        own->setProperty(ContextMenuItems::identifierProperty, id);
        // Read once, as the menu is built: a later change of the history doesn't reach this entry.
        own->setEnabled(undo ? formatting->canUndo() : formatting->canRedo());
        QObject::connect(own, &QAction::triggered, formatting, undo ? &FormattingPlugin::undo : &FormattingPlugin::redo);
        // Inserted while the old entry is still in the menu, so the new one takes over its place.
        menu->insertAction(entry, own);
        menu->removeAction(entry);
    }
}

} // namespace

FormattingMenuPlugin::FormattingMenuPlugin(std::shared_ptr<FormattingPlugin> formatting,
                                           std::shared_ptr<SelectionPlugin> selection, QObject *parent)
    : BasePlugin(parent)
    , m_formatting(std::move(formatting))
    , m_selection(std::move(selection))
{
}

FormattingMenuPlugin::~FormattingMenuPlugin() = default;

void FormattingMenuPlugin::extendContextMenu(QMenu *menu)
{
    const QString blockType = m_selection ? m_selection->currentBlockType() : QStringLiteral("paragraph");
    const int level = m_selection ? m_selection->currentBlockLevel() : 0;
    // The items hold this guarded pointer, not the shared one: a menu doesn't prolong the plugin's
    // life, and an item chosen after it is gone does nothing.
    QPointer<FormattingPlugin> formatting(m_formatting.get());
    if (formatting)
        followPageHistory(menu, formatting);

    // Block-type items show no shortcut; the current block type is checked.
    auto *format = new QMenu(tr("Format"), menu);
    format->setIcon(Platform::SymbolIcons::icon(QStringLiteral("paragraphsign")));
    const QList<EditorAction> &blockTypes = EditorAction::allBlockTypes();
    for (qsizetype i = 0; i < blockTypes.size(); ++i) {
        const EditorAction &action = blockTypes.at(i);
        // A separator goes in wherever the group changes from one action to the next; i > 0 keeps
        // the first item from looking at index -1.
        if (i > 0 && action.group != blockTypes.at(i - 1).group)
            format->addSeparator();
        QAction *item = format->addAction(action.label);
        item->setCheckable(true);
        item->setChecked(action.isActive(blockType, level));
        connect(item, &QAction::triggered, this, [formatting, i] {
            if (formatting)
                formatting->performEditorAction(EditorAction::allBlockTypes().at(i));
        });
    }
    menu->addSeparator();
    menu->addMenu(format);

    auto *font = new QMenu(tr("Font"), menu);
    font->setIcon(Platform::SymbolIcons::icon(QStringLiteral("textformat")));
    const QList<EditorAction> &marks = EditorAction::inlineMarks();
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const EditorAction &action = marks.at(i);
        QAction *item = font->addAction(action.label);
        item->setShortcut(action.keySequence());
        if (action.symbolName)
            item->setIcon(Platform::SymbolIcons::icon(*action.symbolName));
        // Keeps just the index, and looks the mark up again when the item is chosen.
        connect(item, &QAction::triggered, this, [formatting, i] {
            if (formatting)
                formatting->performEditorAction(EditorAction::inlineMarks().at(i));
        });
    }
    menu->addSeparator();
    menu->addMenu(font);
}

} // namespace Markloom
