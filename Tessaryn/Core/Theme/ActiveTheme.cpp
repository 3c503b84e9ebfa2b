/*
 * Holds a copy of the store's resolved theme: the constructor takes the first one, then three
 * store signals run the same refresh, which replaces the copy and announces it.
 */
#include "Core/Theme/ActiveTheme.h"

#include "Core/Theme/ThemeManager.h"

namespace Tessaryn {

ActiveTheme::ActiveTheme(ThemeManager *themeManager, QObject *parent)
    : QObject(parent)
    , m_themeManager(themeManager)
    , m_theme(themeManager ? themeManager->resolve(themeManager->activeThemeID()) : EditorTheme::system())
{
    if (!themeManager)
        return;
    connect(themeManager, &ThemeManager::activeThemeIDChanged, this, &ActiveTheme::refresh);
    connect(themeManager, &ThemeManager::themesChanged, this, &ActiveTheme::refresh);
    connect(themeManager, &ThemeManager::systemIsDarkChanged, this, &ActiveTheme::refresh);
}

ThemeManager *ActiveTheme::themeManager() const
{
    return m_themeManager;
}

void ActiveTheme::refresh()
{
    // The QPointer turns null once the store is destroyed; the last resolved theme then stays in
    // use.
    if (!m_themeManager)
        return;
    EditorTheme resolved = m_themeManager->resolve(m_themeManager->activeThemeID());
    if (resolved == m_theme)
        return;
    m_theme = std::move(resolved);
    emit changed();
}

} // namespace Tessaryn
