#include "Features/Settings/GeneralSettingsModel.h"

#include "Core/Settings/AppSettings.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Platform/UserDefaults.h"

namespace Tessaryn {

namespace {
// Spelling is the editor's own setting, kept by the settings store.
const Markloom::Setting<bool> *settingFor(GeneralSettingsModel::Toggle toggle)
{
    return toggle == GeneralSettingsModel::Toggle::checkSpellingWhileTyping
        ? &Markloom::SpellCheckingPlugin::checkSpellingWhileTyping()
        : nullptr;
}

// A toggle the pane reads and writes through the application's settings.
struct PlainToggle {
    QString key;
    bool (AppSettings::*read)() const;
    void (AppSettings::*write)(bool);
};

std::optional<PlainToggle> plainToggle(GeneralSettingsModel::Toggle toggle)
{
    using Toggle = GeneralSettingsModel::Toggle;
    using S = AppSettings;
    switch (toggle) {
    case Toggle::autoSaveEnabled:
        return PlainToggle{S::autoSaveEnabledKey, &S::autoSaveEnabled, &S::setAutoSaveEnabled};
    case Toggle::keepVersionHistory:
        return PlainToggle{S::keepVersionHistoryKey, &S::keepVersionHistory, &S::setKeepVersionHistory};
    case Toggle::openLinksInNewTab:
        return PlainToggle{S::openLinksInNewTabKey, &S::openLinksInNewTab, &S::setOpenLinksInNewTab};
    case Toggle::outlineFollowsCursor:
        return PlainToggle{S::outlineFollowsCursorKey, &S::outlineFollowsCursor, &S::setOutlineFollowsCursor};
    case Toggle::blockTypePicker:
        return PlainToggle{S::blockTypePickerKey, &S::blockTypePicker, &S::setBlockTypePicker};
    case Toggle::prefillHeading:
        return PlainToggle{S::prefillHeadingKey, &S::prefillHeading, &S::setPrefillHeading};
    case Toggle::showsWorkspaceNamesOnHover:
        return PlainToggle{S::workspaceNamesOnHoverKey, &S::workspaceNamesOnHover, &S::setWorkspaceNamesOnHover};
    case Toggle::hideMarkdownExtensions:
        return PlainToggle{S::hideMarkdownExtensionsKey, &S::hideMarkdownExtensions, &S::setHideMarkdownExtensions};
    default:
        return std::nullopt;
    }
}
} // namespace

const QList<AppLanguage> &AppLanguage::supported()
{
    static const QList<AppLanguage> languages{
        {"en", "English"},          {"zh-Hans", "简体中文"}, {"zh-Hant", "繁體中文"},
        {"ja", "日本語"},           {"ko", "한국어"},        {"fr", "Français"},
        {"de", "Deutsch"},          {"es", "Español"},       {"pt-BR", "Português (Brasil)"},
        {"it", "Italiano"},         {"ru", "Русский"},       {"nl", "Nederlands"},
        {"pl", "Polski"},           {"tr", "Türkçe"},        {"vi", "Tiếng Việt"},
        {"th", "ไทย"},              {"id", "Bahasa Indonesia"}, {"uk", "Українська"},
    };
    return languages;
}

QString AppLanguage::selectedCode(const AppSettings &settings)
{
    const QStringList preferred = settings.preferredLanguages();
    if (preferred.isEmpty())
        return systemCode();
    for (const AppLanguage &language : supported())
        if (language.code == preferred.first())
            return preferred.first();
    return systemCode();
}

QLocale AppLanguage::interfaceLocale(const AppSettings &settings, const QLocale &system)
{
    const QString code = selectedCode(settings);
    if (code == systemCode())
        return system;
    return QLocale(QString(code).replace(u'-', u'_'));
}

GeneralSettingsModel::GeneralSettingsModel(AppSettings &appSettings, Markloom::SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_appSettings(appSettings)
    , m_settings(settings)
    , m_selectedLanguage(AppLanguage::selectedCode(appSettings))
{
    // Settings-store writes land in the same defaults file, so one signal covers both.
    connect(&appSettings.store(), &Platform::UserDefaults::changed, this, &GeneralSettingsModel::changed);
}

QString GeneralSettingsModel::key(Toggle toggle)
{
    if (const auto *setting = settingFor(toggle))
        return setting->key();
    const std::optional<PlainToggle> plain = plainToggle(toggle);
    return plain ? plain->key : QString();
}

bool GeneralSettingsModel::value(Toggle toggle) const
{
    if (const auto *setting = settingFor(toggle))
        return m_settings.read(*setting);
    const std::optional<PlainToggle> plain = plainToggle(toggle);
    return plain && (m_appSettings.*plain->read)();
}

void GeneralSettingsModel::setValue(Toggle toggle, bool on)
{
    if (const auto *setting = settingFor(toggle)) {
        m_settings.write(on, *setting);
        return;
    }
    if (const std::optional<PlainToggle> plain = plainToggle(toggle))
        (m_appSettings.*plain->write)(on);
}

qint64 GeneralSettingsModel::versionRetentionDays() const
{
    return m_appSettings.versionRetentionDays();
}

void GeneralSettingsModel::setVersionRetentionDays(qint64 days)
{
    // "Manually" is stored as 0, never as a missing value.
    m_appSettings.setVersionRetentionDays(days);
}

QString GeneralSettingsModel::externalChangePolicy() const
{
    return m_appSettings.externalChangePolicy();
}

void GeneralSettingsModel::setExternalChangePolicy(const QString &policy)
{
    m_appSettings.setExternalChangePolicy(policy);
}

QString GeneralSettingsModel::titleBinding() const
{
    return m_appSettings.titleBinding();
}

void GeneralSettingsModel::setTitleBinding(const QString &binding)
{
    m_appSettings.setTitleBinding(binding);
}

void GeneralSettingsModel::selectLanguage(const QString &code)
{
    if (code == m_selectedLanguage)
        return;
    m_selectedLanguage = code;
    m_appSettings.setPreferredLanguages(code == AppLanguage::systemCode() ? QStringList() : QStringList{code});
    emit restartAlertRequested();
}

} // namespace Tessaryn
