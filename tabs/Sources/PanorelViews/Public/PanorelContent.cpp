/*
 * Keeps a widget's live-content state in a child object and its file-drop mark in a dynamic
 * property, so both belong to the widget and go with it. Asking through find() adds nothing to the
 * widget, while of() creates the child on first use.
 */
#include "PanorelViews/Public/PanorelContent.h"

#include <QWidget>

namespace Panorel {

ContentActivity::ContentActivity(QWidget *content) : QObject(content) {}

ContentActivity *ContentActivity::of(QWidget *content)
{
    if (!content)
        return nullptr;
    if (auto *existing = content->findChild<ContentActivity *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ContentActivity(content);
}

const ContentActivity *ContentActivity::find(const QWidget *content)
{
    return content ? content->findChild<const ContentActivity *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ContentActivity::setActive(bool active)
{
    // An unset optional equals neither true nor false, so a first setActive(false) is still stored
    // and announced.
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged(active);
}

bool panorelContentIsActive(const QWidget *content)
{
    const ContentActivity *activity = ContentActivity::find(content);
    return activity && activity->isActive();
}

namespace {
constexpr char placesClaimedFileDrops[] = "panorelPlacesClaimedFileDrops";
}

void setContentPlacesClaimedFileDrops(QWidget *widget, bool places)
{
    if (widget)
        widget->setProperty(placesClaimedFileDrops, places);
}

bool contentPlacesClaimedFileDrops(const QWidget *widget)
{
    return widget && widget->property(placesClaimedFileDrops).toBool();
}

} // namespace Panorel
