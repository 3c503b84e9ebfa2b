#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QObject>
#include <optional>

namespace Tessaryn {

class ThemeManager;

// What the theme list shows and asks: the two sections over the store's themes,
// the selected row, and the pending duplicate, rename and delete with the names
// being typed. The list widget draws this state and forwards clicks to it; the
// state lives as long as the list and is never stored.
class ThemeListState : public QObject {
    Q_OBJECT
public:
    explicit ThemeListState(ThemeManager &themeManager, QObject *parent = nullptr);

    ThemeManager &themeManager() const { return m_themeManager; }

    // The store's themes in its order: built-in ones, and the user's.
    QList<EditorTheme> builtInThemes() const;
    QList<EditorTheme> customThemes() const;
    // Plain id equality with "activeThemeID": an id naming no theme selects no row.
    bool isSelected(const EditorTheme &theme) const;

    // Row actions. A theme handed in is the row's value when the list was drawn.
    void select(const EditorTheme &theme);
    void beginDuplicate(const EditorTheme &theme);
    void beginNewTheme(); // the "+" button: a copy of the system theme named "My Theme"
    void beginRename(const EditorTheme &theme);
    void beginDelete(const EditorTheme &theme);

    // Sheet and alert answers; each closes its presentation.
    void setDuplicateName(const QString &name) { m_duplicateName = name; }
    void setRenameName(const QString &name) { m_renameName = name; }
    void confirmDuplicate();
    void cancelDuplicate();
    void confirmRename();
    void cancelRename();
    void confirmDelete();
    void cancelDelete();

    QString duplicateName() const { return m_duplicateName; }
    QString renameName() const { return m_renameName; }
    bool showingDuplicateSheet() const { return m_showingDuplicateSheet; }
    bool showingRenameSheet() const { return m_showingRenameSheet; }
    bool showingDeleteAlert() const { return m_themeToDelete.has_value(); }
    const std::optional<EditorTheme> &themeToDuplicate() const { return m_themeToDuplicate; }
    const std::optional<EditorTheme> &themeToRename() const { return m_themeToRename; }
    const std::optional<EditorTheme> &themeToDelete() const { return m_themeToDelete; }
    // The alert's message for the pending deletion.
    QString deleteMessage() const;

    bool builtInExpanded() const { return m_builtInExpanded; }
    bool customExpanded() const { return m_customExpanded; }
    void toggleBuiltInExpanded();
    void toggleCustomExpanded();

signals:
    // A sheet or the alert is to be shown or hidden.
    void presentationChanged();
    // A section was folded or unfolded.
    void sectionsChanged();

private:
    ThemeManager &m_themeManager;
    QString m_duplicateName;
    bool m_showingDuplicateSheet = false;
    std::optional<EditorTheme> m_themeToDuplicate;
    std::optional<EditorTheme> m_themeToDelete;
    bool m_showingRenameSheet = false;
    std::optional<EditorTheme> m_themeToRename;
    QString m_renameName;
    bool m_builtInExpanded = true;
    bool m_customExpanded = true;
};

} // namespace Tessaryn
