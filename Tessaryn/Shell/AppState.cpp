/*
 * Keeps the theme manager and, unless null, reparents it so that it is deleted with this object.
 */
#include "Shell/AppState.h"

#include "Core/Theme/ThemeManager.h"

namespace Tessaryn {

AppState::AppState(ThemeManager *themeManager, QObject *parent)
    : QObject(parent)
    , m_themeManager(themeManager)
{
    if (themeManager)
        themeManager->setParent(this);
}

} // namespace Tessaryn
