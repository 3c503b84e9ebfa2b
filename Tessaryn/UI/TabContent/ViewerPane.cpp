#include "UI/TabContent/ViewerPane.h"

#include "UI/TabContent/ContentActivityWatcher.h"

#include "PlatformViews/KeyboardOwner.h"

namespace Tessaryn {

ViewerPane::ViewerPane(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(false);
}

void ViewerPane::setUrl(const QUrl &url)
{
    // Keyed by path: the same file under another fragment or query is not read again.
    if (m_loaded && m_url.scheme() == url.scheme() && m_url.host() == url.host() && m_url.path() == url.path())
        return;
    m_url = url;
    m_loaded = true;
    load(url);
    refuseDropsInSubtree(this);
}

void ViewerPane::activate()
{
    QWidget *target = focusTarget();
    if (target && target->window() && target->isVisible())
        Platform::KeyboardOwner::request(target, Qt::OtherFocusReason);
}

} // namespace Tessaryn
