/*
 * Keeps the theme list's pending questions and fold states, and passes confirmed answers to
 * ThemeManager. A begin call copies the row's theme and prefills a name, the setters change that
 * name, and a confirm or cancel call closes the sheet or alert. The themes and the active id are
 * not cached here but read from the manager on each query.
 */
#include "Core/Theme/ThemeListState.h"

#include "Core/Theme/ThemeManager.h"

#include <QCoreApplication>

namespace Tessaryn {

ThemeListState::ThemeListState(ThemeManager &themeManager, QObject *parent)
    : QObject(parent)
    , m_themeManager(themeManager)
{
}

QList<EditorTheme> ThemeListState::builtInThemes() const
{
    QList<EditorTheme> result;
    // Filtering keeps the store's relative order, and the result is a separate list that later
    // store changes do not touch.
    for (const EditorTheme &theme : m_themeManager.themes())
        if (theme.builtIn)
            result.append(theme);
    return result;
}

QList<EditorTheme> ThemeListState::customThemes() const
{
    QList<EditorTheme> result;
    for (const EditorTheme &theme : m_themeManager.themes())
        if (!theme.builtIn)
            result.append(theme);
    return result;
}

bool ThemeListState::isSelected(const EditorTheme &theme) const
{
    return theme.id == m_themeManager.activeThemeID();
}

void ThemeListState::select(const EditorTheme &theme)
{
    m_themeManager.setActiveThemeID(theme.id);
}

void ThemeListState::beginDuplicate(const EditorTheme &theme)
{
    m_themeToDuplicate = theme;
    // The leading blank belongs to the translated text, so a theme named Sepia is offered as
    // "Sepia Copy".
    m_duplicateName = theme.name + QCoreApplication::translate("ThemeSelectorList", " Copy");
    m_showingDuplicateSheet = true;
    emit presentationChanged();
}

void ThemeListState::beginNewTheme()
{
    m_themeToDuplicate = EditorTheme::system();
    m_duplicateName = QCoreApplication::translate("ThemeSelectorList", "My Theme");
    m_showingDuplicateSheet = true;
    emit presentationChanged();
}

void ThemeListState::beginRename(const EditorTheme &theme)
{
    m_themeToRename = theme;
    m_renameName = theme.name;
    m_showingRenameSheet = true;
    emit presentationChanged();
}

void ThemeListState::beginDelete(const EditorTheme &theme)
{
    // There is no flag for the alert: it counts as showing for as long as this optional holds a
    // theme.
    m_themeToDelete = theme;
    emit presentationChanged();
}

void ThemeListState::confirmDuplicate()
{
    // When the copy cannot be written, the active theme stays as it was and the sheet still
    // closes; the manager reports the failure through writeFailed().
    if (m_themeToDuplicate) {
        // The name goes to the store exactly as typed; the store derives a free id.
        if (const auto copy = m_themeManager.duplicate(*m_themeToDuplicate, m_duplicateName))
            m_themeManager.setActiveThemeID(copy->id);
    }
    m_showingDuplicateSheet = false;
    emit presentationChanged();
}

void ThemeListState::cancelDuplicate()
{
    m_showingDuplicateSheet = false;
    emit presentationChanged();
}

void ThemeListState::confirmRename()
{
    // The id is kept, so save() writes to the same file name and an active id goes on naming this
    // theme. For a built-in theme nothing is saved, yet the sheet closes.
    if (m_themeToRename && !m_themeToRename->builtIn)
        m_themeManager.save(EditorTheme{m_themeToRename->id, m_renameName, false, m_themeToRename->variables});
    m_showingRenameSheet = false;
    emit presentationChanged();
}

void ThemeListState::cancelRename()
{
    m_showingRenameSheet = false;
    emit presentationChanged();
}

void ThemeListState::confirmDelete()
{
    if (m_themeToDelete)
        m_themeManager.remove(*m_themeToDelete);
    // Reset only after remove(), which works on a reference into this optional. The reset is also
    // what hides the alert.
    m_themeToDelete.reset();
    emit presentationChanged();
}

void ThemeListState::cancelDelete()
{
    m_themeToDelete.reset();
    emit presentationChanged();
}

QString ThemeListState::deleteMessage() const
{
    // With no deletion pending, the placeholder is filled with an empty name.
    return QCoreApplication::translate("ThemeSelectorList", "This will permanently delete “%1”.")
        .arg(m_themeToDelete ? m_themeToDelete->name : QString());
}

void ThemeListState::toggleBuiltInExpanded()
{
    // Both sections start unfolded, so the first call folds. The separate signal lets listeners
    // tell folding from a sheet or alert change.
    m_builtInExpanded = !m_builtInExpanded;
    emit sectionsChanged();
}

void ThemeListState::toggleCustomExpanded()
{
    m_customExpanded = !m_customExpanded;
    emit sectionsChanged();
}

} // namespace Tessaryn
