#include "Features/Settings/GeneralSettingsModel.h"

#include "Core/Editor/Document/DocumentDefaults.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Workspace/WindowDefaults.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Platform/UserDefaults.h"

namespace Tessaryn {

namespace {
const QString appleLanguagesKey = QStringLiteral("AppleLanguages");

const Markloom::Setting<bool> &workspaceNamesOnHover()
{
    static const Markloom::Setting<bool> setting(WindowDefaults::workspaceNamesOnHoverKey, true);
    return setting;
}

const Markloom::Setting<bool> &hideMarkdownExtensions()
{
    static const Markloom::Setting<bool> setting(EditorFileType::hideMarkdownExtensionsKey, false);
    return setting;
}

const Markloom::Setting<bool> *settingFor(GeneralSettingsModel::Toggle toggle)
{
    using Toggle = GeneralSettingsModel::Toggle;
    switch (toggle) {
    case Toggle::checkSpellingWhileTyping:
        return &Markloom::SpellCheckingPlugin::checkSpellingWhileTyping();
    case Toggle::showsWorkspaceNamesOnHover:
        return &workspaceNamesOnHover();
    case Toggle::hideMarkdownExtensions:
        return &hideMarkdownExtensions();
    default:
        return nullptr;
    }
}

QString textOr(const Platform::UserDefaults &defaults, const QString &key, const QString &fallbackText)
{
    const QString text = defaults.string(key);
    return text.isNull() ? fallbackText : text;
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

QString AppLanguage::selectedCode(const Platform::UserDefaults &defaults)
{
    const QVariant stored = defaults.object(appleLanguagesKey);
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return systemCode();
    const QVariantList list = stored.toList();
    if (list.isEmpty() || list.first().typeId() != QMetaType::QString)
        return systemCode();
    for (const QVariant &item : list)
        if (item.typeId() != QMetaType::QString)
            return systemCode(); // not a list of texts
    const QString first = list.first().toString();
    for (const AppLanguage &language : supported())
        if (language.code == first)
            return first;
    return systemCode();
}

QLocale AppLanguage::interfaceLocale(const Platform::UserDefaults &defaults, const QLocale &system)
{
    const QString code = selectedCode(defaults);
    if (code == systemCode())
        return system;
    return QLocale(QString(code).replace(u'-', u'_'));
}

GeneralSettingsModel::GeneralSettingsModel(Platform::UserDefaults &defaults, Markloom::SettingsStore &settings,
                                           QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_settings(settings)
    , m_selectedLanguage(AppLanguage::selectedCode(defaults))
{
    // Settings-store writes land in the same defaults file, so one signal covers both.
    connect(&defaults, &Platform::UserDefaults::changed, this, &GeneralSettingsModel::changed);
}

QString GeneralSettingsModel::key(Toggle toggle)
{
    if (const auto *setting = settingFor(toggle))
        return setting->key();
    switch (toggle) {
    case Toggle::autoSaveEnabled:
        return DocumentDefaults::autoSaveEnabledKey;
    case Toggle::keepVersionHistory:
        return DocumentDefaults::keepVersionHistoryKey;
    case Toggle::openLinksInNewTab:
        return WindowDefaults::openLinksInNewTabKey;
    case Toggle::outlineFollowsCursor:
        return QStringLiteral("outlineFollowsCursor");
    case Toggle::blockTypePicker:
        return QStringLiteral("statusBar.blockTypePicker");
    case Toggle::prefillHeading:
        return DocumentDefaults::prefillHeadingKey;
    default:
        return {};
    }
}

bool GeneralSettingsModel::value(Toggle toggle) const
{
    if (const auto *setting = settingFor(toggle))
        return m_settings.read(*setting);
    const QVariant stored = m_defaults.object(key(toggle));
    return stored.isValid() ? stored.toBool() : true; // every plain toggle of the pane falls back to on
}

void GeneralSettingsModel::setValue(Toggle toggle, bool on)
{
    if (const auto *setting = settingFor(toggle)) {
        m_settings.write(on, *setting);
        return;
    }
    m_defaults.set(key(toggle), on);
}

qint64 GeneralSettingsModel::versionRetentionDays() const
{
    return DocumentDefaults::versionRetentionDays(m_defaults);
}

void GeneralSettingsModel::setVersionRetentionDays(qint64 days)
{
    // "Manually" is stored as 0, never as a missing value.
    m_defaults.set(DocumentDefaults::versionRetentionDaysKey, days);
}

QString GeneralSettingsModel::externalChangePolicy() const
{
    return DocumentDefaults::externalChangePolicy(m_defaults);
}

void GeneralSettingsModel::setExternalChangePolicy(const QString &policy)
{
    m_defaults.set(DocumentDefaults::externalChangePolicyKey, policy);
}

QString GeneralSettingsModel::titleBinding() const
{
    return textOr(m_defaults, QStringLiteral("titleBinding"), QStringLiteral("onCreation"));
}

void GeneralSettingsModel::setTitleBinding(const QString &binding)
{
    m_defaults.set(QStringLiteral("titleBinding"), binding);
}

void GeneralSettingsModel::selectLanguage(const QString &code)
{
    if (code == m_selectedLanguage)
        return;
    m_selectedLanguage = code;
    if (code == AppLanguage::systemCode())
        m_defaults.remove(appleLanguagesKey);
    else
        m_defaults.set(appleLanguagesKey, QStringList{code});
    emit restartAlertRequested();
}

} // namespace Tessaryn
