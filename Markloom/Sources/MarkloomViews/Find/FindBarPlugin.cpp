/*
 * Passes on the find state's visibility changes and makes a fresh bar on request while find is
 * visible; without a FindPlugin there is nothing to relay and no bar.
 */
#include "MarkloomViews/Find/FindBarPlugin.h"

#include "Markloom/Find/FindPlugin.h"
#include "MarkloomViews/Find/FindBarView.h"

namespace Markloom {

FindBarPlugin::FindBarPlugin(std::shared_ptr<FindPlugin> find, QObject *parent)
    : BasePlugin(parent)
    , m_find(std::move(find))
{
    if (m_find)
        connect(m_find.get(), &FindPlugin::isVisibleChanged, this, &FindBarPlugin::isVisibleChanged);
}

FindBarPlugin::~FindBarPlugin() = default;

QWidget *FindBarPlugin::accessoryView() const
{
    if (!m_find || !m_find->isVisible())
        return nullptr;
    return new FindBarView(m_find.get());
}

} // namespace Markloom
