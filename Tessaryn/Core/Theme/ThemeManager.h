#pragma once

#include "Core/Theme/EditorTheme.h"

#include "Markloom/Settings/Setting.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace Markloom {
class SettingsStore;
}
namespace Platform {
class AppearanceSource;
}

namespace Tessaryn {

// The theme store: the built-in themes followed by the user's themes (one JSON file
// per theme in the themes folder), the active theme id (the setting "activeThemeID"),
// and whether the system appearance is dark. activeThemeIDChanged() is emitted once
// for every change of the theme shown: a new active id (also one written by another
// instance), a saved or reloaded active theme, a new system appearance. The last
// three also re-announce "activeThemeID" in the settings store, so every editor page
// is sent the resolved variables again.
//
// Theme ids used as file names are single names (isSafeThemeId); files whose id is
// not are skipped at load. Writes are atomic; a failed write leaves the list as it
// was and is reported through writeFailed().
class ThemeManager : public QObject {
    Q_OBJECT
public:
    // The folder is created when missing. The appearance source is not owned; without
    // one the system counts as light.
    ThemeManager(QString themesDirectory, Platform::AppearanceSource *appearance, Markloom::SettingsStore &settings,
                 QObject *parent = nullptr);
    ~ThemeManager() override;

    // <data home>/Tessaryn/Themes.
    static QString defaultThemesDirectory();
    static const Markloom::Setting<QString> &activeThemeSetting();
    // A single file-name component: not empty, no "/", "\\" or NUL, not "." or "..".
    static bool isSafeThemeId(const QString &id);
    // The id stem a duplicate gets from its name: lower-cased, spaces to "-", then
    // everything outside a-z, 0-9 and "-" dropped.
    static QString idStem(const QString &name);

    const QList<EditorTheme> &themes() const { return m_themes; }
    void setThemes(const QList<EditorTheme> &themes);
    bool systemIsDark() const { return m_systemIsDark; }
    QString themesDirectory() const { return m_directory; }
    QString activeThemeID() const;
    void setActiveThemeID(const QString &id);
    Markloom::SettingsStore &settings() const { return m_settings; }

    // The theme to show for an id: the first with that id, else the system theme; a
    // theme without variables shows the built-in light or dark theme.
    EditorTheme resolve(const QString &id) const;
    // The existing file of a user theme, else nothing.
    std::optional<QString> jsonPath(const EditorTheme &theme) const;

    // Writes the theme's file and puts it into the list (replacing the first entry with
    // its id, else appending); refreshes the pages when it is the active theme.
    // Answers false, and changes nothing, when the file could not be written.
    bool save(const EditorTheme &theme);
    // Removes a user theme's file and its entries; built-in themes stay.
    void remove(const EditorTheme &theme);
    // A saved user copy under a new id that no theme and no file uses yet; nothing
    // when it could not be written.
    std::optional<EditorTheme> duplicate(const EditorTheme &theme, const QString &name);
    // Sets one variable of the active user theme and saves it (built-in: nothing).
    void updateActiveVariable(const QString &key, const QString &value);
    // Reads the active user theme's file again.
    void reloadActiveTheme();
    void systemAppearanceChanged(bool isDark);

    // Seconds since 1970 for duplicate ids; replaceable in tests.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void themesChanged();
    void systemIsDarkChanged();
    void activeThemeIDChanged();
    // A theme file could not be written; the message is ready to show.
    void writeFailed(const QString &message);

private:
    QList<EditorTheme> loadCustomThemes() const;
    QString filePath(const QString &id) const;
    void republishActiveTheme();
    static void rebuildGoogleFonts(EditorTheme &theme);

    QString m_directory;
    QPointer<Platform::AppearanceSource> m_appearance;
    Markloom::SettingsStore &m_settings;
    QList<EditorTheme> m_themes;
    bool m_systemIsDark = false;
    std::function<qint64()> m_clock;
};

} // namespace Tessaryn
