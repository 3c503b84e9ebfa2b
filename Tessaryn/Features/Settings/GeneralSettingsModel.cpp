/*
 * Reads and writes the general preferences and works out which language the interface shows. A
 * toggle is looked up first as an editor setting, then as an application setting, and the store
 * that owns it does the reading or writing. The setters emit nothing themselves: the defaults
 * store's signal is passed on as changed, wherever the write came from. The chosen language is the
 * one value cached here, and it is compared with the locale in use to decide whether a restart is
 * worth asking for.
 */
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
    // Null sends the callers on to plainToggle(), so the two lookups must be tried in this order.
    return toggle == GeneralSettingsModel::Toggle::checkSpellingWhileTyping
        ? &Markloom::SpellCheckingPlugin::checkSpellingWhileTyping()
        : nullptr;
}

// A toggle the pane reads and writes through the application's settings.
const AppSetting<bool> *plainToggle(GeneralSettingsModel::Toggle toggle)
{
    using Toggle = GeneralSettingsModel::Toggle;
    const AppSettingKeys &keys = AppSettings::keys();
    switch (toggle) {
    case Toggle::autoSaveEnabled:
        return &keys.autoSaveEnabled;
    case Toggle::keepVersionHistory:
        return &keys.keepVersionHistory;
    case Toggle::openLinksInNewTab:
        return &keys.openLinksInNewTab;
    case Toggle::outlineFollowsCursor:
        return &keys.outlineFollowsCursor;
    case Toggle::blockTypePicker:
        return &keys.blockTypePicker;
    case Toggle::prefillHeading:
        return &keys.prefillHeading;
    case Toggle::showsWorkspaceNamesOnHover:
        return &keys.workspaceNamesOnHover;
    case Toggle::hideMarkdownExtensions:
        return &keys.hideMarkdownExtensions;
    // Only the spelling toggle ends here now. A new toggle needs a case above, or its key is
    // empty, it reads as false and writing it does nothing.
    default:
        return nullptr;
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
    // Only the first entry counts, and it must equal an offered code exactly: a list of "de-AT"
    // and "fr" gives "system", since "de-AT" is not "de" and "fr" is not looked at.
    const QStringList preferred = settings.value(AppSettings::keys().preferredLanguages);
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
    // QLocale's own names use underscores, so "pt-BR" becomes "pt_BR". The replacement works in
    // place, hence the copy of the constant string.
    return QLocale(QString(code).replace(u'-', u'_'));
}

QString AppLanguage::interfaceLanguage(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    for (const AppLanguage &offered : supported()) {
        const QLocale entry(QString(offered.code).replace(u'-', u'_'));
        // "pt-BR" names a region, "zh-Hans" a script.
        const bool namesRegion = offered.code.section(u'-', 1).size() == 2;
        // An Austrian German locale matches "de", because that code names no region. A Portuguese
        // locale from Portugal fails on the territory of "pt-BR" and goes on to the fallback,
        // which gives "pt-Latn".
        if (entry.language() == locale.language() && entry.script() == locale.script()
            && (!namesRegion || entry.territory() == locale.territory()))
            return offered.code;
    }
    return QLocale::languageToCode(locale.language()) + u'-' + QLocale::scriptToCode(locale.script());
}

// Both stores are kept by reference and must outlive the model. The language is read once here, so
// a later change of it made elsewhere raises changed but leaves selectedLanguage() as it was.
GeneralSettingsModel::GeneralSettingsModel(AppSettings &appSettings, Markloom::SettingsStore &settings, QObject *parent,
                                           const QLocale &inUse)
    : QObject(parent)
    , m_appSettings(appSettings)
    , m_settings(settings)
    , m_selectedLanguage(AppLanguage::selectedCode(appSettings))
    , m_inUse(inUse)
{
    // Settings-store writes land in the same defaults file, so one signal covers both.
    connect(&appSettings.store(), &Platform::UserDefaults::changed, this, &GeneralSettingsModel::changed);
}

QString GeneralSettingsModel::key(Toggle toggle)
{
    if (const auto *setting = settingFor(toggle))
        return setting->key();
    const AppSetting<bool> *plain = plainToggle(toggle);
    return plain ? plain->key() : QString();
}

bool GeneralSettingsModel::value(Toggle toggle) const
{
    if (const auto *setting = settingFor(toggle))
        return m_settings.read(*setting);
    const AppSetting<bool> *plain = plainToggle(toggle);
    return plain && m_appSettings.value(*plain);
}

void GeneralSettingsModel::setValue(Toggle toggle, bool on)
{
    if (const auto *setting = settingFor(toggle)) {
        m_settings.write(on, *setting);
        return;
    }
    if (const AppSetting<bool> *plain = plainToggle(toggle))
        m_appSettings.setValue(*plain, on);
}

qint64 GeneralSettingsModel::versionRetentionDays() const
{
    return m_appSettings.value(AppSettings::keys().versionRetentionDays);
}

void GeneralSettingsModel::setVersionRetentionDays(qint64 days)
{
    // "Manually" is stored as 0, never as a missing value.
    m_appSettings.setValue(AppSettings::keys().versionRetentionDays, days);
}

QString GeneralSettingsModel::externalChangePolicy() const
{
    return m_appSettings.value(AppSettings::keys().externalChangePolicy);
}

void GeneralSettingsModel::setExternalChangePolicy(const QString &policy)
{
    m_appSettings.setValue(AppSettings::keys().externalChangePolicy, policy);
}

QString GeneralSettingsModel::titleBinding() const
{
    return m_appSettings.value(AppSettings::keys().titleBinding);
}

void GeneralSettingsModel::setTitleBinding(const QString &binding)
{
    m_appSettings.setValue(AppSettings::keys().titleBinding, binding);
}

// The new code is cached before it is stored, since the write can raise changed and make the pane
// read selectedLanguage() again. It is stored before the comparison, because interfaceLocale()
// reads the settings.
void GeneralSettingsModel::selectLanguage(const QString &code)
{
    if (code == m_selectedLanguage)
        return;
    m_selectedLanguage = code;
    // "System Default" is stored as an empty list, which selectedCode() turns back into "system".
    m_appSettings.setValue(AppSettings::keys().preferredLanguages,
                           code == AppLanguage::systemCode() ? QStringList() : QStringList{code});
    // Back to the language the application shows (after trying another one, or the
    // system's language named by its name): a restart would change nothing.
    if (AppLanguage::interfaceLanguage(AppLanguage::interfaceLocale(m_appSettings)) != AppLanguage::interfaceLanguage(m_inUse))
        emit restartAlertRequested();
}

} // namespace Tessaryn
