#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Markloom {
class SettingsStore;
}

namespace Tessaryn {

class AppSettings;

// An interface language the application offers: its code and its own name.
struct AppLanguage {
    QString code;
    QString displayName;

    // The eighteen languages, in the order the picker lists them.
    static const QList<AppLanguage> &supported();
    // The picker's value standing for "System Default".
    static QString systemCode() { return QStringLiteral("system"); }
    // The first of the preferred languages when it is one of ours, else "system".
    static QString selectedCode(const AppSettings &settings);
    // The locale whose translations start-up loads: the chosen language, or the
    // system's with "System Default".
    static QLocale interfaceLocale(const AppSettings &settings, const QLocale &system = QLocale::system());
    // The language whose texts a locale shows: the code of the language we offer for it,
    // else its language and script ("fi-Latn"). The C locale shows the untranslated
    // texts, English; a regional variant shows its language's texts, unless we offer
    // that region's own ("pt-BR").
    static QString interfaceLanguage(const QLocale &locale);
};

// The general pane's fields over the application's settings (spelling through the settings
// store), each read with the fallback start-up registers; the language picker with
// its write of "AppleLanguages". Every change is stored at once.
class GeneralSettingsModel : public QObject {
    Q_OBJECT
public:
    enum class Toggle {
        autoSaveEnabled,
        keepVersionHistory,
        checkSpellingWhileTyping, // setting "editor.checkSpellingWhileTyping"
        openLinksInNewTab,
        outlineFollowsCursor,
        showsWorkspaceNamesOnHover,
        blockTypePicker,
        prefillHeading,
        hideMarkdownExtensions,
    };

    // `inUse`: the locale start-up made the default one, which a restart would replace.
    GeneralSettingsModel(AppSettings &appSettings, Markloom::SettingsStore &settings, QObject *parent = nullptr,
                         const QLocale &inUse = QLocale());

    static QString key(Toggle toggle);

    bool value(Toggle toggle) const;
    void setValue(Toggle toggle, bool on);
    qint64 versionRetentionDays() const; // 7; 0 means "Manually"
    void setVersionRetentionDays(qint64 days);
    bool versionRetentionEditable() const { return value(Toggle::keepVersionHistory); }
    QString externalChangePolicy() const; // "ask", "reload", "keepLocal"
    void setExternalChangePolicy(const QString &policy);
    QString titleBinding() const; // "never", "onCreation"
    void setTitleBinding(const QString &binding);

    // Read from "AppleLanguages" when the pane is made.
    QString selectedLanguage() const { return m_selectedLanguage; }
    // A choice made after the pane appeared: stores it, and asks for the restart alert
    // unless the interface would show the language it shows now.
    void selectLanguage(const QString &code);

signals:
    // A stored value the pane shows changed (here or anywhere else).
    void changed();
    void restartAlertRequested();

private:
    AppSettings &m_appSettings;
    Markloom::SettingsStore &m_settings;
    QString m_selectedLanguage;
    QLocale m_inUse;
};

} // namespace Tessaryn
