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
    QTest::newRow("appAllowsImages") << "appAllowsImages" << "labs.appAllowsImages" << QVariant(true) << QVariant(false);
    QTest::newRow("appAllowsVideo") << "appAllowsVideo" << "labs.appAllowsVideo" << QVariant(true) << QVariant(false);
    QTest::newRow("appAllowsPDFs") << "appAllowsPDFs" << "labs.appAllowsPDFs" << QVariant(true) << QVariant(false);
    QTest::newRow("quitAlwaysKeepsWindows") << "quitAlwaysKeepsWindows" << "NSQuitAlwaysKeepsWindows" << QVariant(false)
                                            << QVariant(true);
    QTest::newRow("preferredLanguages") << "preferredLanguages" << "AppleLanguages" << QVariant(QStringList())
                                        << QVariant(QStringList{"de"});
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
    const bool registered =
        property != "toolbarStyle" && property != "userKeyEquivalents" && property != "quitAlwaysKeepsWindows"
        && property != "preferredLanguages";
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
    QCOMPARE(AppSettings::fallbacks().size(), 19);
    const QVariantMap fallbacks = AppSettings::fallbacks();
    for (auto it = fallbacks.cbegin(); it != fallbacks.cend(); ++it) {
        QVERIFY2(!rig.store.hasStoredValue(it.key()), qPrintable(it.key()));
        QCOMPARE(rig.store.object(it.key()), it.value());
    }
    // The file-type switches are registered with the rest.
    for (const QString &key : QStringList{"labs.appAllowsImages", "labs.appAllowsVideo", "labs.appAllowsPDFs"})
        QCOMPARE(rig.store.object(key), QVariant(true));
    // Registering writes nothing to the file.
    QVERIFY(rig.elsewhere.storedKeys().isEmpty());
}

// A key the table names twice, a row naming no property, or a property without a row
// would leave a setting without its one reader and signal.
void AppSettingsTests::tableDeclaresEveryKeyOnce()
{
    QSet<QString> keys;
    QSet<QByteArray> properties;
    for (const AppSettings::Declaration &row : AppSettings::declarations()) {
        QVERIFY2(!keys.contains(row.key), qPrintable(row.key));
        keys.insert(row.key);
        const QMetaProperty meta = propertyNamed(QString::fromLatin1(row.property));
        QVERIFY2(meta.isValid() && meta.hasNotifySignal(), row.property);
        QVERIFY2(!properties.contains(row.property), row.property);
        properties.insert(row.property);
        // The fallback has the type the property answers.
        if (row.fallback.isValid())
            QVERIFY2(row.fallback.metaType() == meta.metaType(), row.property);
    }
    const QMetaObject &meta = AppSettings::staticMetaObject;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index)
        QVERIFY2(properties.contains(meta.property(index).name()), meta.property(index).name());
}
