#include "PanorelViews/Public/PanorelContent.h"

#include <QVariant>
#include <QWidget>

namespace Panorel {

bool panorelContentIsActive(const QWidget *content)
{
    return content && content->property(panorelContentIsActiveProperty).toBool();
}

} // namespace Panorel
