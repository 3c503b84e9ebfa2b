/*
 * Checks which menu targets get a media settings item from the plugin and what the item's action
 * sends out. The test builds a file tree over a temporary folder, asks the plugin about several
 * targets, then runs the item's action with a listener, without one, and once the plugin has been
 * released.
 */
#include "SidebarTests.h"

#include "UI/Sidebar/MediaSettingsMenuPlugin.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

void MediaSettingsMenuTests::menuItemOnRootSectionsOnly()
{
    using Target = Zorvel::MenuTarget<Zorvel::FileRow>;
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    auto tree = std::make_unique<Zorvel::FileTree>(QList<QUrl>{QUrl::fromLocalFile(root)});
    // A root section is identified by the path the tree reports for it, so that same value is
    // handed back to the plugin below.
    const QString section = tree->roots().front().path();
    auto plugin = std::make_shared<MediaSettingsMenuPlugin>(tree.get());
    QList<QUrl> opened;
    const QMetaObject::Connection heard = QObject::connect(plugin.get(), &MediaSettingsMenuPlugin::mediaSettingsRequested,
                                                          [&opened](const QUrl &url) { opened << url; });

    QVERIFY(plugin->contributeMenuItems(Target::empty(), {}).isEmpty());
    QVERIFY(plugin->contributeMenuItems(Target::section(QStringLiteral("pinned")), {}).isEmpty());
    QVERIFY(plugin->contributeMenuItems(Target::section(QVariant(42)), {}).isEmpty());
    const QList<Zorvel::TreeMenuItem> items = plugin->contributeMenuItems(Target::section(section), {});
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().group, "3-settings");
    QCOMPARE(items.first().title, "Media Settings…");
    items.first().action();
    // The trailing slash matters: QUrl equality treats an address with it and one without it as
    // different.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(root + "/")});

    // Nobody listening, or the plugin gone: the item does nothing.
    QObject::disconnect(heard);
    items.first().action();
    plugin.reset();
    items.first().action();
    QCOMPARE(opened.size(), 1);
    tree.reset();
}
