/*
 * Gives a content factory's base answers: no widget for a tab, and a new parentless default view
 * for an empty pane.
 */
#include "PanorelViews/Public/PanorelContentFactory.h"

#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelView.h"

namespace Panorel {

PanorelContentFactory::~PanorelContentFactory() = default;

QWidget *PanorelContentFactory::makeTabContent(const Tab &, const PaneID &)
{
    return nullptr;
}

QWidget *PanorelContentFactory::makeEmptyPaneContent(const PaneID &)
{
    return new DefaultEmptyPaneView;
}

} // namespace Panorel
