#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

class QCoreApplication;
class QTranslator;

namespace Tessaryn {

class AppSettings;

// The language a launch runs in: the one chosen in the general pane ("AppleLanguages"),
// else the system's. It becomes the default locale (numbers, dates, sorting), and Qt's
// own translations for it are loaded, so standard dialogs, buttons and the file panel
// follow it; the application's own texts load from a catalogue for that language when
// the build has one. It takes effect once, at start-up, before any window is made.
class InterfaceLanguage {
public:
    // Where the catalogues are looked for.
    struct Catalogues {
        QString qtDirectory;  // Qt's translations, as Debian installs them
        QString appDirectory; // the application's own, compiled into it
    };
    static Catalogues installedCatalogues();

    // What a launch takes for the stored choice: its locale (the system's for "System
    // Default" or a language the pane does not offer) and the translators for it,
    // loaded but not installed: Qt's catalogues first, then the application's. A
    // catalogue missing for the language is left out.
    struct Choice {
        QLocale locale;
        std::vector<std::unique_ptr<QTranslator>> translators;
    };
    static Choice choose(const AppSettings &settings, const QLocale &system, const Catalogues &where);

    // Makes the stored choice the default locale and installs its translators in the
    // application, which owns them. Returns the locale.
    static QLocale applyAtStartup(QCoreApplication &app, const AppSettings &settings);
};

} // namespace Tessaryn
