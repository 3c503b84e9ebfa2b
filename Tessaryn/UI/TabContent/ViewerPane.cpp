#include "UI/TabContent/ViewerPane.h"

#include "UI/TabContent/ContentActivityWatcher.h"

namespace Tessaryn {

ViewerPane::ViewerPane(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(false);
}

void ViewerPane::setUrl(const QUrl &url)
{
    if (m_loaded && m_url.toLocalFile() == url.toLocalFile() && m_url.scheme() == url.scheme())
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
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace Tessaryn
