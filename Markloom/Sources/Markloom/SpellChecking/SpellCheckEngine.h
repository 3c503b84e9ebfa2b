#pragma once

#include <QString>

class QWebEngineProfile;

namespace Platform {
class UserDefaults;
}

namespace Markloom {

// The web engine's continuous spell checking as the spell-checking plugin sees it:
// a state recorded in the user default "WebContinuousSpellCheckingEnabled" and a
// toggle that flips it. Without dictionaries the engine cannot check: it takes no
// toggle and reads as off.
class SpellCheckEngine {
public:
    static constexpr char stateKey[] = "WebContinuousSpellCheckingEnabled";

    virtual ~SpellCheckEngine() = default;
    virtual bool canToggle() const = 0;
    virtual void toggle() = 0;
    virtual bool isEnabled() const = 0;
};

// The editor profile's spell checker with the Hunspell dictionaries converted at
// build time. Toggling flips the profile's checking and records the new state in the
// user defaults; at creation the profile takes the recorded state.
class WebEngineSpellCheck : public SpellCheckEngine {
public:
    static constexpr char language[] = "en-US";

    WebEngineSpellCheck(QWebEngineProfile *profile, Platform::UserDefaults &defaults, QString dictionariesFolder);

    // Over the shared editor profile and the standard user defaults.
    static WebEngineSpellCheck &shared();

    // The folder the engine reads its dictionaries (".bdic" files) from:
    // $QTWEBENGINE_DICTIONARIES_PATH when set, else "qtwebengine_dictionaries" beside
    // the executable or in Qt's data folder; empty when it holds no dictionary for
    // `language`.
    static QString findDictionariesFolder();
    // When the engine would find no dictionary by itself, points it at the one in the
    // editor library's bundle through $QTWEBENGINE_DICTIONARIES_PATH. The engine
    // reads the variable once, when it starts, so this runs before the application
    // object exists.
    static void prepareDictionaries();

    bool canToggle() const override { return !m_dictionariesFolder.isEmpty(); }
    void toggle() override;
    bool isEnabled() const override;

private:
    QWebEngineProfile *m_profile;
    Platform::UserDefaults &m_defaults;
    QString m_dictionariesFolder;
};

} // namespace Markloom
