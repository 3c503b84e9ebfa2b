#include "UI/TabContent/ContentActivityWatcher.h"

#include "PanorelViews/Public/PanorelContent.h"

#include <QDynamicPropertyChangeEvent>
#include <QWidget>

namespace Tessaryn {

ContentActivityWatcher::ContentActivityWatcher(QWidget *content)
    : QObject(content)
    , m_content(content)
{
    content->installEventFilter(this);
    if (content->property(Panorel::panorelContentIsActiveProperty).isValid())
        read();
}

void ContentActivityWatcher::read()
{
    switch (m_activation.update(Panorel::panorelContentIsActive(m_content))) {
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

bool ContentActivityWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Panorel::panorelContentIsActiveProperty)
        read();
    return QObject::eventFilter(watched, event);
}

void refuseDropsInSubtree(QWidget *root)
{
    if (!root)
        return;
    root->setAcceptDrops(false);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->setAcceptDrops(false);
}

} // namespace Tessaryn
