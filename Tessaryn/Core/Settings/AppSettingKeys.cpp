#include "Core/Settings/AppSettingKeys.h"

#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/VirtualCursor/VirtualCursorPlugin.h"

namespace Tessaryn {

// Members are made in the order they are declared, so these rows keep their place.
AppSettingKeys::AppSettingKeys()
    : virtualCursor(*this, Markloom::VirtualCursorPlugin::enabled())
    , outlineFollowsCursor(*this, Markloom::OutlinePlugin::followsCursor())
{
}

const AppSettingKeys &AppSettingKeys::instance()
{
    static const AppSettingKeys keys;
    return keys;
}

} // namespace Tessaryn
