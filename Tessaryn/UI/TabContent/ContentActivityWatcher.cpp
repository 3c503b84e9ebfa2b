/*
 * Turns the activity kept on a content widget into separate activated and deactivated signals,
 * with ContentActivation deciding which updates count as a change.
 */
#include "UI/TabContent/ContentActivityWatcher.h"

#include "PanorelViews/Public/PanorelContent.h"

#include <QWidget>

namespace Tessaryn {

ContentActivityWatcher::ContentActivityWatcher(QWidget *content) : QObject(content)
{
    const Panorel::ContentActivity *activity = Panorel::ContentActivity::of(content);
    connect(activity, &Panorel::ContentActivity::activeChanged, this, &ContentActivityWatcher::follow);
    // Takes up a value set before the connection was made, which activeChanged would not repeat.
    if (activity->isKnown())
        follow(activity->isActive());
}

void ContentActivityWatcher::follow(bool active)
{
    switch (m_activation.update(active)) {
    case ContentActivation::Change::activated:
        emit activated();
        break;
    case ContentActivation::Change::deactivated:
        emit deactivated();
        break;
    case ContentActivation::Change::none:
        break;
    }
}

// Covers the widgets present at the call, at any depth; children added later keep their own
// setting.
void refuseDropsInSubtree(QWidget *root)
{
    if (!root)
        return;
    root->setAcceptDrops(false);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->setAcceptDrops(false);
}

} // namespace Tessaryn
