#include "SettingsTests.h"

#include "Core/Settings/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Tessaryn;

namespace {
struct SettingsRig {
    QTemporaryDir dir;
    Platform::UserDefaults store{dir.filePath("defaults.json")};
    AppSettings settings{store};
    // Another store on the same file: a write made elsewhere, and what the file holds.
    Platform::UserDefaults elsewhere{dir.filePath("defaults.json")};
};

const AnyAppSetting *rowFor(const QString &key)
{
    for (const AnyAppSetting *row : AppSettings::keys().rows())
        if (row->key() == key)
            return row;
    return nullptr;
}

int changesOf(const QSignalSpy &changes, const QString &key)
{
    return int(std::count_if(changes.cbegin(), changes.cend(),
                             [&key](const QList<QVariant> &arguments) { return arguments.first() == key; }));
}
} // namespace

void AppSettingsTests::valuesAndSignals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("autoSaveEnabled") << "autoSaveEnabled" << QVariant(true) << QVariant(false);
    QTest::newRow("externalChangePolicy") << "externalChangePolicy" << QVariant("ask")
                                          << QVariant("keepLocal");
    QTest::newRow("openLinksInNewTab") << "openLinksInNewTab" << QVariant(true) << QVariant(false);
    QTest::newRow("virtualCursor") << "labs.virtualCursor" << QVariant(true) << QVariant(false);
    QTest::newRow("linkPopoverModeBar") << "labs.linkPopoverModeBar" << QVariant(true)
                                        << QVariant(false);
    QTest::newRow("webviewPrewarm") << "labs.webviewPrewarm" << QVariant(true) << QVariant(false);
    QTest::newRow("prefillHeading") << "prefillHeading" << QVariant(true) << QVariant(false);
    QTest::newRow("hideMarkdownExtensions") << "hideMarkdownExtensions" << QVariant(false)
                                            << QVariant(true);
    QTest::newRow("titleBinding") << "titleBinding" << QVariant("onCreation") << QVariant("never");
    QTest::newRow("sidebarVisible") << "sidebarVisible" << QVariant(false) << QVariant(true);
    QTest::newRow("workspaceNamesOnHover") << "workspaceNamesOnHover" << QVariant(true)
                                           << QVariant(false);
    QTest::newRow("navButtonPlacement") << "labs.navButtonPlacement" << QVariant("inSidebar")
                                        << QVariant("beforeTitle");
    QTest::newRow("outlineFollowsCursor") << "outlineFollowsCursor" << QVariant(true)
                                          << QVariant(false);
    QTest::newRow("blockTypePicker") << "statusBar.blockTypePicker" << QVariant(true) << QVariant(false);
    QTest::newRow("keepVersionHistory") << "keepVersionHistory" << QVariant(true) << QVariant(false);
    QTest::newRow("versionRetentionDays") << "versionRetentionDays" << QVariant(qint64(7))
                                          << QVariant(qint64(0));
    QTest::newRow("toolbarStyle") << "toolbarStyle" << QVariant(QString()) << QVariant("unifiedCompact");
    QTest::newRow("userKeyEquivalents") << "NSUserKeyEquivalents" << QVariant(QVariantMap())
                                        << QVariant(QVariantMap{{"Split Right", "@~e"}});
    QTest::newRow("appAllowsImages") << "labs.appAllowsImages" << QVariant(true) << QVariant(false);
    QTest::newRow("appAllowsVideo") << "labs.appAllowsVideo" << QVariant(true) << QVariant(false);
    QTest::newRow("appAllowsPDFs") << "labs.appAllowsPDFs" << QVariant(true) << QVariant(false);
    QTest::newRow("quitAlwaysKeepsWindows") << "NSQuitAlwaysKeepsWindows" << QVariant(false)
                                            << QVariant(true);
    QTest::newRow("preferredLanguages") << "AppleLanguages" << QVariant(QStringList())
                                        << QVariant(QStringList{"de"});
}

void AppSettingsTests::valuesAndSignals()
{
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, other);
    SettingsRig rig;
    const AnyAppSetting *row = rowFor(key);
    QVERIFY(row);

    // Nothing stored and nothing registered: the fallback.
    QCOMPARE(row->variantValue(rig.store), fallback);
    QCOMPARE(row->fallbackVariant(), fallback);
    // The keys start-up registers carry the same fallback in the table.
    const bool registered = key != "toolbarStyle" && key != "NSUserKeyEquivalents"
        && key != "NSQuitAlwaysKeepsWindows" && key != "AppleLanguages";
    QCOMPARE(row->registersFallback(), registered);
    QCOMPARE(AppSettings::fallbacks().value(key), registered ? fallback : QVariant());

    // A write stores the key's own type and is announced once.
    QSignalSpy changes(&rig.settings, &AppSettings::changed);
    row->setVariantValue(rig.store, other);
    QCOMPARE(rig.elsewhere.object(key), other);
    QCOMPARE(rig.elsewhere.object(key).typeId(), other.typeId());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changesOf(changes, key), 1);
    QCOMPARE(row->variantValue(rig.store), other);
    row->setVariantValue(rig.store, other);
    QCOMPARE(changes.count(), 1);

    // A write through another store on the file is announced too; removing a stored
    // value equal to the fallback changes nothing a reader sees.
    rig.elsewhere.set(key, fallback);
    QCOMPARE(changesOf(changes, key), 2);
    QCOMPARE(row->variantValue(rig.store), fallback);
    rig.elsewhere.remove(key);
    QCOMPARE(changes.count(), 2);
}

// An observer hears each real change of its own setting, with the new value, and
// nothing after its context is gone.
void AppSettingsTests::observeFollowsOneSetting()
{
    SettingsRig rig;
    const AppSettingKeys &keys = AppSettings::keys();
    auto context = std::make_unique<QObject>();
    QList<qint64> days;
    int policyChanges = 0;
    rig.settings.observe(keys.versionRetentionDays, context.get(), [&days](qint64 value) { days << value; });
    rig.settings.observe(keys.externalChangePolicy, context.get(), [&policyChanges] { ++policyChanges; });

    rig.settings.setValue(keys.versionRetentionDays, 30);
    rig.settings.setValue(keys.versionRetentionDays, 30);
    rig.elsewhere.set(keys.versionRetentionDays.key(), qint64(0));
    rig.settings.setValue(keys.autoSaveEnabled, false);
    QCOMPARE(days, (QList<qint64>{30, 0}));
    QCOMPARE(rig.settings.value(keys.versionRetentionDays), qint64(0));
    QCOMPARE(policyChanges, 0);

    rig.settings.setValue(keys.externalChangePolicy, QStringLiteral("reload"));
    QCOMPARE(policyChanges, 1);
    context.reset();
    rig.settings.setValue(keys.versionRetentionDays, 7);
    rig.settings.setValue(keys.externalChangePolicy, QStringLiteral("ask"));
    QCOMPARE(days.size(), 2);
    QCOMPARE(policyChanges, 1);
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
        // What is registered is what a reader sees.
        QCOMPARE(rowFor(it.key())->variantValue(rig.store), it.value());
    }
    // The file-type switches are registered with the rest.
    for (const QString &key : QStringList{"labs.appAllowsImages", "labs.appAllowsVideo", "labs.appAllowsPDFs"})
        QCOMPARE(rig.store.object(key), QVariant(true));
    // Registering writes nothing to the file.
    QVERIFY(rig.elsewhere.storedKeys().isEmpty());
}

// A key the table names twice, a fallback of another type than the value readers see,
// or a row the tests above do not cover would leave a setting without its one reading.
void AppSettingsTests::tableDeclaresEveryKeyOnce()
{
    QTemporaryDir dir;
    Platform::UserDefaults empty(dir.filePath("defaults.json"));
    QSet<QString> keys;
    for (const AnyAppSetting *row : AppSettings::keys().rows()) {
        QVERIFY2(!keys.contains(row->key()), qPrintable(row->key()));
        keys.insert(row->key());
        // The fallback has the type the row answers.
        QVERIFY2(row->fallbackVariant().metaType() == row->variantValue(empty).metaType(), qPrintable(row->key()));
    }
    // One row per setting, each with a row in valuesAndSignals.
    QCOMPARE(keys.size(), 23);
}
