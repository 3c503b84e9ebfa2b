/*
 * Gives a theme settings pane its view of the theme manager and runs its duplicate sheet. Three
 * manager signals are relayed as changed(), and the active theme is resolved again through the
 * manager on each read. beginDuplicate() opens the sheet and confirmDuplicate() or
 * cancelDuplicate() closes it; these steps report through presentationChanged(), apart from
 * changed().
 */
#include "Core/Theme/ThemePaneState.h"

#include "Core/Theme/ThemeManager.h"

#include <QCoreApplication>

namespace Tessaryn {

ThemePaneState::ThemePaneState(ThemeManager &themeManager, QObject *parent)
    : QObject(parent)
    , m_themeManager(themeManager)
{
    connect(&themeManager, &ThemeManager::themesChanged, this, &ThemePaneState::changed);
    connect(&themeManager, &ThemeManager::systemIsDarkChanged, this, &ThemePaneState::changed);
    connect(&themeManager, &ThemeManager::activeThemeIDChanged, this, &ThemePaneState::changed);
}

EditorTheme ThemePaneState::activeTheme() const
{
    return m_themeManager.resolve(m_themeManager.activeThemeID());
}

std::optional<QString> ThemePaneState::jsonPath() const
{
    return m_themeManager.jsonPath(activeTheme());
}

void ThemePaneState::reload()
{
    m_themeManager.reloadActiveTheme();
}

void ThemePaneState::beginDuplicate()
{
    // The space is part of the translated text, so untranslated a theme named "Light" proposes
    // "Light Copy".
    m_duplicateName = activeTheme().name + QCoreApplication::translate("ThemeSettingsView", " Copy");
    m_showingDuplicateSheet = true;
    emit presentationChanged();
}

void ThemePaneState::confirmDuplicate()
{
    // The copy carries the variables of the theme shown (Light or Dark for System).
    if (const auto copy = m_themeManager.duplicate(activeTheme(), m_duplicateName))
        m_themeManager.setActiveThemeID(copy->id);
    // The sheet closes even when duplicate() returned nothing; the active theme ID is then left
    // alone.
    m_showingDuplicateSheet = false;
    emit presentationChanged();
}

void ThemePaneState::cancelDuplicate()
{
    m_showingDuplicateSheet = false;
    emit presentationChanged();
}

} // namespace Tessaryn
