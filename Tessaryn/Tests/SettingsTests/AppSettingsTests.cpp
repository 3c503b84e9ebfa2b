#include "SettingsTests.h"

#include "Core/Settings/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {
struct SettingsRig {
    QTemporaryDir dir;
    Platform::UserDefaults store{dir.filePath("defaults.json")};
    AppSettings settings{store};
    // Another store on the same file: a write made elsewhere, and what the file holds.
    Platform::UserDefaults elsewhere{dir.filePath("defaults.json")};
};

QMetaProperty propertyNamed(const QString &name)
{
    return AppSettings::staticMetaObject.property(AppSettings::staticMetaObject.indexOfProperty(qPrintable(name)));
}
} // namespace

void AppSettingsTests::valuesAndSignals_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("autoSaveEnabled") << "autoSaveEnabled" << "autoSaveEnabled" << QVariant(true) << QVariant(false);
    QTest::newRow("externalChangePolicy") << "externalChangePolicy" << "externalChangePolicy" << QVariant("ask")
                                          << QVariant("keepLocal");
    QTest::newRow("openLinksInNewTab") << "openLinksInNewTab" << "openLinksInNewTab" << QVariant(true) << QVariant(false);
    QTest::newRow("virtualCursor") << "virtualCursor" << "labs.virtualCursor" << QVariant(true) << QVariant(false);
    QTest::newRow("linkPopoverModeBar") << "linkPopoverModeBar" << "labs.linkPopoverModeBar" << QVariant(true)
                                        << QVariant(false);
    QTest::newRow("webviewPrewarm") << "webviewPrewarm" << "labs.webviewPrewarm" << QVariant(true) << QVariant(false);
    QTest::newRow("prefillHeading") << "prefillHeading" << "prefillHeading" << QVariant(true) << QVariant(false);
    QTest::newRow("hideMarkdownExtensions") << "hideMarkdownExtensions" << "hideMarkdownExtensions" << QVariant(false)
                                            << QVariant(true);
    QTest::newRow("titleBinding") << "titleBinding" << "titleBinding" << QVariant("onCreation") << QVariant("never");
    QTest::newRow("sidebarVisible") << "sidebarVisible" << "sidebarVisible" << QVariant(false) << QVariant(true);
    QTest::newRow("workspaceNamesOnHover") << "workspaceNamesOnHover" << "workspaceNamesOnHover" << QVariant(true)
                                           << QVariant(false);
    QTest::newRow("navButtonPlacement") << "navButtonPlacement" << "labs.navButtonPlacement" << QVariant("inSidebar")
                                        << QVariant("beforeTitle");
    QTest::newRow("outlineFollowsCursor") << "outlineFollowsCursor" << "outlineFollowsCursor" << QVariant(true)
                                          << QVariant(false);
    QTest::newRow("blockTypePicker") << "blockTypePicker" << "statusBar.blockTypePicker" << QVariant(true) << QVariant(false);
    QTest::newRow("keepVersionHistory") << "keepVersionHistory" << "keepVersionHistory" << QVariant(true) << QVariant(false);
    QTest::newRow("versionRetentionDays") << "versionRetentionDays" << "versionRetentionDays" << QVariant(qint64(7))
                                          << QVariant(qint64(0));
    QTest::newRow("toolbarStyle") << "toolbarStyle" << "toolbarStyle" << QVariant(QString()) << QVariant("unifiedCompact");
    QTest::newRow("userKeyEquivalents") << "userKeyEquivalents" << "NSUserKeyEquivalents" << QVariant(QVariantMap())
                                        << QVariant(QVariantMap{{"Split Right", "@~e"}});
}

void AppSettingsTests::valuesAndSignals()
{
    QFETCH(QString, property);
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, other);
    SettingsRig rig;
    const QMetaProperty meta = propertyNamed(property);
    QVERIFY(meta.isValid() && meta.hasNotifySignal());

    // Nothing stored and nothing registered: the fallback.
    QCOMPARE(meta.read(&rig.settings), fallback);
    // The keys start-up registers carry the same fallback in the table.
    const bool registered = property != "toolbarStyle" && property != "userKeyEquivalents";
    QCOMPARE(AppSettings::fallbacks().value(key), registered ? fallback : QVariant());

    // A write stores the key's own type and is announced once.
    QSignalSpy changes(&rig.settings, meta.notifySignal());
    QVERIFY(meta.write(&rig.settings, other));
    QCOMPARE(rig.elsewhere.object(key), other);
    QCOMPARE(rig.elsewhere.object(key).typeId(), other.typeId());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first(), other);
    QVERIFY(meta.write(&rig.settings, other));
    QCOMPARE(changes.count(), 1);

    // A write through another store on the file is announced too; removing a stored
    // value equal to the fallback changes nothing a reader sees.
    rig.elsewhere.set(key, fallback);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(meta.read(&rig.settings), fallback);
    rig.elsewhere.remove(key);
    QCOMPARE(changes.count(), 2);
}

void AppSettingsTests::registrationMatchesTheGetters()
{
    SettingsRig rig;
    rig.settings.registerFallbacks();
    QCOMPARE(AppSettings::fallbacks().size(), 16);
    const QVariantMap fallbacks = AppSettings::fallbacks();
    for (auto it = fallbacks.cbegin(); it != fallbacks.cend(); ++it) {
        QVERIFY2(!rig.store.hasStoredValue(it.key()), qPrintable(it.key()));
        QCOMPARE(rig.store.object(it.key()), it.value());
    }
    // The file-type switches come in their own registration, after the table.
    for (const QString &key : QStringList{"labs.appAllowsImages", "labs.appAllowsVideo", "labs.appAllowsPDFs"})
        QCOMPARE(rig.store.object(key), QVariant(true));
    // Registering writes nothing to the file.
    QVERIFY(rig.elsewhere.storedKeys().isEmpty());
}
