/*
 * Gives the catalogue one factory for each of four slots; a factory makes its plugin when it is
 * called with a tab's inputs and context. Three of them wrap a plugin found in that context, so it
 * has to be there before the factory runs, or the slot yields null.
 */
#include "UI/Editor/EditorViewPlugins.h"

#include "Core/Workspace/TabPluginCatalogue.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/Find/FindBarPlugin.h"
#include "MarkloomViews/Formatting/FormattingMenuPlugin.h"
#include "MarkloomViews/Reveal/RevealPlugin.h"
#include "MarkloomViews/Table/TablePalettePlugin.h"

namespace Tessaryn {

void installEditorViewPlugins(TabPluginCatalogue &plugins)
{
    using Context = Markloom::WebViewContext;
    using Plugin = std::shared_ptr<Markloom::BridgePlugin>;
    using Slot = TabPluginCatalogue::Slot;
    plugins.setFactory(Slot::reveal, [](const TabPluginInputs &inputs, Context &) -> Plugin {
        // The reveal factory is the only one that reads the inputs; the other three depend on the
        // context alone.
        if (inputs.prewarm)
            return nullptr;
        return std::make_shared<Markloom::RevealPlugin>();
    });
    plugins.setFactory(Slot::findBar, [](const TabPluginInputs &, Context &context) -> Plugin {
        auto find = context.plugin<Markloom::FindPlugin>();
        return find ? std::make_shared<Markloom::FindBarPlugin>(find) : nullptr;
    });
    plugins.setFactory(Slot::tablePalette, [](const TabPluginInputs &, Context &context) -> Plugin {
        auto table = context.plugin<Markloom::TablePlugin>();
        return table ? std::make_shared<Markloom::TablePalettePlugin>(table) : nullptr;
    });
    plugins.setFactory(Slot::formattingMenu, [](const TabPluginInputs &, Context &context) -> Plugin {
        auto formatting = context.plugin<Markloom::FormattingPlugin>();
        // Only the formatting plugin decides whether there is a menu; the selection plugin is
        // handed over as looked up, even when it is null.
        if (!formatting)
            return nullptr;
        return std::make_shared<Markloom::FormattingMenuPlugin>(formatting, context.plugin<Markloom::SelectionPlugin>());
    });
}

} // namespace Tessaryn
