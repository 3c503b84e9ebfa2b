/*
 * Adds one menu item to root section headers and, when it is chosen, emits that folder's URL.
 */
#include "UI/Sidebar/MediaSettingsMenuPlugin.h"

#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>

namespace Tessaryn {

QList<Zorvel::TreeMenuItem> MediaSettingsMenuPlugin::contributeMenuItems(
    const Zorvel::MenuTarget<Zorvel::FileRow> &target, const QList<Zorvel::FileRow> &)
{
    const QVariant *section = target.asSection();
    // The section value must hold a QString, since the action below reads it as the folder's path.
    if (!section || !m_fileTree || !m_fileTree->isRootSection(*section)
        || section->metaType() != QMetaType::fromType<QString>())
        return {};
    // A weak pointer lets the action outlive the plugin without keeping it alive; it then does
    // nothing.
    const std::weak_ptr<MediaSettingsMenuPlugin> weak = weak_from_this();
    return {Zorvel::TreeMenuItem{QStringLiteral("3-settings"), 0,
                                 QCoreApplication::translate("MediaSettingsMenuPlugin", "Media Settings…"), true,
                                 [weak, path = section->toString()] {
                                     const auto self = weak.lock();
                                     if (self)
                                         emit self->mediaSettingsRequested(Zorvel::PathUtils::fileURL(path, true));
                                 }}};
}

} // namespace Tessaryn
