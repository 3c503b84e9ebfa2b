/*
 * Supplies the editor page with theme variables through a single setting: its value is a theme ID,
 * and a conversion lambda resolves that ID into a map of variables.
 */
#include "Core/Theme/ThemePlugin.h"

#include "Core/Theme/ThemeManager.h"

#include <QPointer>

namespace Tessaryn {

namespace {
QVariantMap toVariantMap(const QMap<QString, QString> &variables)
{
    QVariantMap map;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}
} // namespace

ThemePlugin::ThemePlugin(ThemeManager &themeManager, QObject *parent)
    : BasePlugin(parent)
    , m_theme(ThemeManager::activeThemeSetting().key(), ThemeManager::activeThemeSetting().defaultValue(), std::nullopt,
              [manager = QPointer<ThemeManager>(&themeManager)](const QString &id) {
                  // The lambda is kept in the setting and may outlive the manager, so it holds a
                  // QPointer and yields an empty map once the manager is gone.
                  return QVariant(manager ? toVariantMap(manager->resolve(id).editorVariables()) : QVariantMap());
              })
{
}

} // namespace Tessaryn
