/*
 * Builds a theme manager over throwaway storage, so the theme files, the defaults file and the
 * light or dark state are all in the test's hands. The manager stays null until start() constructs
 * it over the themes folder, the fake appearance and the settings.
 */
#pragma once

#include "Core/Theme/ThemeManager.h"

#include "Markloom/Settings/SettingsStore.h"
#include "Platform/SystemAppearance.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// An appearance the test switches itself.
class FakeAppearance : public Platform::AppearanceSource {
    Q_OBJECT
public:
    bool dark = false;
    bool isDark() const override { return dark; }
    void set(bool value)
    {
        // Stored before the signal goes out, so a directly connected listener that calls isDark()
        // already reads the new value.
        dark = value;
        emit appearanceChanged();
    }
};

// A theme store over a temporary themes folder and defaults file.
class ThemeStoreFixture {
public:
    // Declared first because the paths below derive from it; it is also destroyed after them,
    // removing the folder last.
    QTemporaryDir dir;
    QString themesDir = dir.filePath(QStringLiteral("Themes"));
    Platform::UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    Markloom::SettingsStore settings{defaults};
    FakeAppearance appearance;
    std::unique_ptr<Tessaryn::ThemeManager> manager;

    void start() { manager = std::make_unique<Tessaryn::ThemeManager>(themesDir, &appearance, settings); }

    void writeFile(const QString &name, const QByteArray &data)
    {
        QDir().mkpath(themesDir);
        QFile file(themesDir + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    static QByteArray themeJson(const QString &id, const QString &name, const QString &bg = QStringLiteral("#123456"))
    {
        return Tessaryn::EditorTheme{id, name, false, {{QStringLiteral("--bg-color"), bg}}}.toJsonData();
    }
    // Counts broadcasts of "activeThemeID" (writes and re-broadcasts alike).
    int broadcasts = 0;
    void countBroadcasts()
    {
        settings.observe(QStringLiteral("activeThemeID"), [this](const QVariant &) { ++broadcasts; });
    }
};
