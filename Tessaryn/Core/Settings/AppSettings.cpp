#include "Core/Settings/AppSettings.h"

#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/VirtualCursor/VirtualCursorPlugin.h"
#include "Platform/UserDefaults.h"

#include <QMetaProperty>

namespace Tessaryn {

const QString AppSettings::outlineFollowsCursorKey = QLatin1String(Markloom::OutlinePlugin::followsCursorKey);
const QString AppSettings::virtualCursorKey = Markloom::VirtualCursorPlugin::enabled().key();

AppSettings::AppSettings(Platform::UserDefaults &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Remember every value as it is now; later signals then carry only real changes.
    for (const QString &key : propertyIndexes().keys())
        announce(key);
    connect(&m_store, &Platform::UserDefaults::valueChanged, this, &AppSettings::announce);
}

AppSettings &AppSettings::standard()
{
    static AppSettings *settings = new AppSettings(Platform::UserDefaults::standard()); // lives for the process
    return *settings;
}

const QList<AppSettings::Declaration> &AppSettings::declarations()
{
    static const QList<Declaration> table{
        {autoSaveEnabledKey, "autoSaveEnabled", true},
        {externalChangePolicyKey, "externalChangePolicy", QStringLiteral("ask")},
        {openLinksInNewTabKey, "openLinksInNewTab", true},
        {virtualCursorKey, "virtualCursor", Markloom::VirtualCursorPlugin::enabled().defaultValue()},
        {linkPopoverModeBarKey, "linkPopoverModeBar", true},
        {webviewPrewarmKey, "webviewPrewarm", true},
        {prefillHeadingKey, "prefillHeading", true},
        {hideMarkdownExtensionsKey, "hideMarkdownExtensions", false},
        {titleBindingKey, "titleBinding", QStringLiteral("onCreation")},
        {sidebarVisibleKey, "sidebarVisible", false},
        {workspaceNamesOnHoverKey, "workspaceNamesOnHover", true},
        {navButtonPlacementKey, "navButtonPlacement", QStringLiteral("inSidebar")},
        {outlineFollowsCursorKey, "outlineFollowsCursor", Markloom::OutlinePlugin::followsCursor().defaultValue()},
        {blockTypePickerKey, "blockTypePicker", true},
        {keepVersionHistoryKey, "keepVersionHistory", true},
        {versionRetentionDaysKey, "versionRetentionDays", qint64(7)},
        {toolbarStyleKey, "toolbarStyle", {}},
        {userKeyEquivalentsKey, "userKeyEquivalents", {}},
        {appAllowsImagesKey, "appAllowsImages", true},
        {appAllowsVideoKey, "appAllowsVideo", true},
        {appAllowsPDFsKey, "appAllowsPDFs", true},
        {quitAlwaysKeepsWindowsKey, "quitAlwaysKeepsWindows", {}},
        {preferredLanguagesKey, "preferredLanguages", {}},
    };
    return table;
}

QVariantMap AppSettings::fallbacks()
{
    static const QVariantMap registered = [] {
        QVariantMap map;
        for (const Declaration &row : declarations())
            if (row.fallback.isValid())
                map.insert(row.key, row.fallback);
        return map;
    }();
    return registered;
}

void AppSettings::registerFallbacks()
{
    m_store.registerDefaults(fallbacks());
}

bool AppSettings::flag(const QString &key) const
{
    return m_store.hasStoredValue(key) ? m_store.boolValue(key) : fallbacks().value(key).toBool();
}

QString AppSettings::text(const QString &key) const
{
    const QString stored = m_store.hasStoredValue(key) ? m_store.string(key) : QString();
    return stored.isNull() ? fallbacks().value(key).toString() : stored;
}

bool AppSettings::mediaSwitch(const QString &key) const
{
    return m_store.hasStoredValue(key) ? m_store.object(key).toBool() : fallbacks().value(key).toBool();
}

qint64 AppSettings::number(const QString &key) const
{
    return m_store.hasStoredValue(key) ? m_store.integer(key) : fallbacks().value(key).toLongLong();
}

bool AppSettings::autoSaveEnabled() const { return flag(autoSaveEnabledKey); }
void AppSettings::setAutoSaveEnabled(bool on) { m_store.set(autoSaveEnabledKey, on); }
QString AppSettings::externalChangePolicy() const { return text(externalChangePolicyKey); }
void AppSettings::setExternalChangePolicy(const QString &policy) { m_store.set(externalChangePolicyKey, policy); }
bool AppSettings::openLinksInNewTab() const { return flag(openLinksInNewTabKey); }
void AppSettings::setOpenLinksInNewTab(bool on) { m_store.set(openLinksInNewTabKey, on); }
bool AppSettings::virtualCursor() const { return flag(virtualCursorKey); }
void AppSettings::setVirtualCursor(bool on) { m_store.set(virtualCursorKey, on); }
bool AppSettings::linkPopoverModeBar() const { return flag(linkPopoverModeBarKey); }
void AppSettings::setLinkPopoverModeBar(bool on) { m_store.set(linkPopoverModeBarKey, on); }
bool AppSettings::webviewPrewarm() const { return flag(webviewPrewarmKey); }
void AppSettings::setWebviewPrewarm(bool on) { m_store.set(webviewPrewarmKey, on); }
bool AppSettings::prefillHeading() const { return flag(prefillHeadingKey); }
void AppSettings::setPrefillHeading(bool on) { m_store.set(prefillHeadingKey, on); }
bool AppSettings::hideMarkdownExtensions() const { return flag(hideMarkdownExtensionsKey); }
void AppSettings::setHideMarkdownExtensions(bool on) { m_store.set(hideMarkdownExtensionsKey, on); }
QString AppSettings::titleBinding() const { return text(titleBindingKey); }
void AppSettings::setTitleBinding(const QString &binding) { m_store.set(titleBindingKey, binding); }
bool AppSettings::sidebarVisible() const { return flag(sidebarVisibleKey); }
void AppSettings::setSidebarVisible(bool visible) { m_store.set(sidebarVisibleKey, visible); }
bool AppSettings::workspaceNamesOnHover() const { return flag(workspaceNamesOnHoverKey); }
void AppSettings::setWorkspaceNamesOnHover(bool on) { m_store.set(workspaceNamesOnHoverKey, on); }
QString AppSettings::navButtonPlacement() const { return text(navButtonPlacementKey); }
void AppSettings::setNavButtonPlacement(const QString &placement) { m_store.set(navButtonPlacementKey, placement); }
bool AppSettings::outlineFollowsCursor() const { return flag(outlineFollowsCursorKey); }
void AppSettings::setOutlineFollowsCursor(bool on) { m_store.set(outlineFollowsCursorKey, on); }
bool AppSettings::blockTypePicker() const { return flag(blockTypePickerKey); }
void AppSettings::setBlockTypePicker(bool on) { m_store.set(blockTypePickerKey, on); }
bool AppSettings::keepVersionHistory() const { return flag(keepVersionHistoryKey); }
void AppSettings::setKeepVersionHistory(bool on) { m_store.set(keepVersionHistoryKey, on); }
qint64 AppSettings::versionRetentionDays() const { return number(versionRetentionDaysKey); }
void AppSettings::setVersionRetentionDays(qint64 days) { m_store.set(versionRetentionDaysKey, days); }
QString AppSettings::toolbarStyle() const { return m_store.string(toolbarStyleKey); }
void AppSettings::setToolbarStyle(const QString &style) { m_store.set(toolbarStyleKey, style); }
QVariantMap AppSettings::userKeyEquivalents() const { return m_store.map(userKeyEquivalentsKey); }
void AppSettings::setUserKeyEquivalents(const QVariantMap &equivalents) { m_store.set(userKeyEquivalentsKey, equivalents); }
bool AppSettings::appAllowsImages() const { return mediaSwitch(appAllowsImagesKey); }
void AppSettings::setAppAllowsImages(bool on) { m_store.set(appAllowsImagesKey, on); }
bool AppSettings::appAllowsVideo() const { return mediaSwitch(appAllowsVideoKey); }
void AppSettings::setAppAllowsVideo(bool on) { m_store.set(appAllowsVideoKey, on); }
bool AppSettings::appAllowsPDFs() const { return mediaSwitch(appAllowsPDFsKey); }
void AppSettings::setAppAllowsPDFs(bool on) { m_store.set(appAllowsPDFsKey, on); }
bool AppSettings::quitAlwaysKeepsWindows() const { return flag(quitAlwaysKeepsWindowsKey); }
void AppSettings::setQuitAlwaysKeepsWindows(bool on) { m_store.set(quitAlwaysKeepsWindowsKey, on); }

QStringList AppSettings::preferredLanguages() const
{
    const QVariant stored = m_store.object(preferredLanguagesKey);
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList codes;
    for (const QVariant &item : stored.toList()) {
        if (item.typeId() != QMetaType::QString)
            return {}; // not a list of texts
        codes << item.toString();
    }
    return codes;
}

void AppSettings::setPreferredLanguages(const QStringList &codes)
{
    if (codes.isEmpty())
        m_store.remove(preferredLanguagesKey);
    else
        m_store.set(preferredLanguagesKey, codes);
}

const QHash<QString, int> &AppSettings::propertyIndexes()
{
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> table;
        for (const Declaration &row : declarations()) {
            const int index = staticMetaObject.indexOfProperty(row.property);
            Q_ASSERT(index >= 0 && staticMetaObject.property(index).hasNotifySignal());
            table.insert(row.key, index);
        }
        return table;
    }();
    return indexes;
}

void AppSettings::announce(const QString &key)
{
    const auto index = propertyIndexes().constFind(key);
    if (index == propertyIndexes().constEnd())
        return;
    const QMetaProperty property = staticMetaObject.property(*index);
    const QVariant now = property.read(this);
    const auto last = m_lastSeen.constFind(key);
    if (last != m_lastSeen.constEnd() && *last == now)
        return;
    const bool firstLook = last == m_lastSeen.constEnd();
    m_lastSeen.insert(key, now);
    // The signal's one argument has the property's type.
    if (!firstLook)
        property.notifySignal().invoke(this, Qt::DirectConnection, QGenericArgument(now.typeName(), now.constData()));
}

} // namespace Tessaryn
