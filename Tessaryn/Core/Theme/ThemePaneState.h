#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QObject>
#include <optional>

namespace Tessaryn {

class ThemeManager;

// The theme pane's decisions: the active theme as the store resolves it (asked
// afresh at every read, never kept), whether it is read-only or has a file, and the
// pane's own duplicate sheet. changed() fires whenever what the pane shows may have
// changed: the theme list, the system appearance or "activeThemeID".
class ThemePaneState : public QObject {
    Q_OBJECT
public:
    explicit ThemePaneState(ThemeManager &themeManager, QObject *parent = nullptr);

    ThemeManager &themeManager() const { return m_themeManager; }

    EditorTheme activeTheme() const;
    bool isReadOnly() const { return activeTheme().builtIn; }
    // The active user theme's file when it exists now; the file buttons show only then.
    std::optional<QString> jsonPath() const;

    void reload();
    // "Duplicate to Customize": proposes the active theme's name followed by " Copy".
    void beginDuplicate();
    void setDuplicateName(const QString &name) { m_duplicateName = name; }
    void confirmDuplicate();
    void cancelDuplicate();
    QString duplicateName() const { return m_duplicateName; }
    bool showingDuplicateSheet() const { return m_showingDuplicateSheet; }

signals:
    void changed();
    void presentationChanged();

private:
    ThemeManager &m_themeManager;
    bool m_showingDuplicateSheet = false;
    QString m_duplicateName;
};

} // namespace Tessaryn
