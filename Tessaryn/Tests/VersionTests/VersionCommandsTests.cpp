/*
 * Checks the version menu and its actions: restoring the newest version, browsing, and deleting
 * the history. CommandsRig hands VersionCommands a set of services whose callbacks read the rig's
 * own fields, so a test changes the focused document or the answer to the delete question by
 * assigning a field. Snapshots, deletions and the lookup of a file's newest version finish later
 * than the calls that start them, so tests wait for the store's work, and where the menu depends
 * on it for the lookup too, before they compare.
 */
#include "VersionTests.h"

#include "DocumentTestSupport.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Features/Versions/VersionCommands.h"
#include "Markloom/Settings/SettingsStore.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {
// Commands over a fixture, with the document the test says is focused.
struct CommandsRig {
    DocumentFixture fixture;
    FakePage page;
    std::unique_ptr<DocumentManager> manager = fixture.makeManager(page);
    // Not owned. A test may point it at another manager or set it to null for the case without a
    // document.
    DocumentManager *focused = manager.get();
    QStringList browsed;
    QList<std::optional<QMap<QString, QString>>> themes;
    QStringList asked;
    // A deletion is refused unless the test sets this to true first.
    bool answer = false;
    ThemeManager *themeManager = nullptr;
    // Declared last so that it is destroyed first, while the fixture's settings and version store,
    // which its services point to, still exist.
    std::unique_ptr<VersionCommands> commands;

    CommandsRig()
    {
        VersionCommands::Services services;
        // Reads the field at each call, so a later assignment to focused is seen without
        // rebuilding the commands.
        services.focusedDocument = [this] { return focused; };
        services.settings = &fixture.settings;
        services.versionStore = &fixture.versions;
        services.confirmDelete = [this](const QString &message, const QString &informative) {
            asked << message << informative;
            return answer;
        };
        // Fixed so that date texts do not depend on the machine's own locale.
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        services.themeManager = themeManager;
        make(services);
    }
    // Replaces the commands with ones that know a theme manager. The delete question and the
    // locale are left at their defaults here, so tests that delete or compare dates belong with
    // the constructor's services.
    void rebuild(ThemeManager *theme)
    {
        themeManager = theme;
        VersionCommands::Services services;
        services.focusedDocument = [this] { return focused; };
        services.settings = &fixture.settings;
        services.versionStore = &fixture.versions;
        services.themeManager = theme;
        make(services);
    }
    // The commands over the services; the browser they ask for is recorded.
    void make(const VersionCommands::Services &services)
    {
        // Assigning destroys the previous commands together with their connection, so one browse
        // request is not recorded twice after rebuild().
        commands = std::make_unique<VersionCommands>(services);
        QObject::connect(commands.get(), &VersionCommands::browseRequested,
                         [this](DocumentManager &document, const std::optional<QMap<QString, QString>> &theme) {
                             browsed << document.documentName();
                             themes << theme;
                         });
    }
    // Waits until the newest-version lookup for the file has answered.
    void settle(const QString &path)
    {
        // Called for its effect, not its result: asking for the state starts the lookup awaited
        // below. It takes no path, so the path given to settle() should be the focused document's
        // file.
        commands->menuState();
        // "No version" counts as an answer too, which is why tests can also settle after deleting
        // the history.
        QTRY_VERIFY(fixture.versions.newest().answer(path).has_value());
    }
};

// Flattens a menu so that one list comparison covers wording, order and enabled state: a separator
// becomes "|", and a disabled action gets a suffix, as in "Previous Save (off)".
QStringList menuTexts(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("|")
                                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return texts;
}
} // namespace

void VersionCommandsTests::previousSaveTitle_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "Previous Save — 3/9/26 2:05 PM";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Previous Save — 09.03.26 14:05";
}

void VersionCommandsTests::previousSaveTitle()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // Local time, as the expected texts show the same hour, 14:05, whatever zone the machine is
    // in. The 30 seconds appear in neither text, so the title must leave them out.
    const QDateTime date(QDate(2026, 3, 9), QTime(14, 5, 30), Qt::LocalTime);
    QCOMPARE(VersionCommands::previousSaveTitle(date, locale), expected);
    QCOMPARE(VersionCommands::previousSaveTitle(std::nullopt, locale), "Previous Save");
}

void VersionCommandsTests::menuFollowsTheDocument_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("enabled");
    const QStringList none{"Previous Save (off)", "Browse All Versions… (off)", "|", "Delete Version History (off)"};
    QTest::newRow("draft") << "draft" << none << false;
    QTest::newRow("no document") << "none" << none << false;
    QTest::newRow("history off") << "off" << none << false;
    // With history kept but empty, browsing stays enabled, and so does the submenu; just the two
    // entries that need a stored version are off.
    QTest::newRow("no versions") << "empty"
                                 << QStringList{"Previous Save (off)", "Browse All Versions…", "|",
                                                "Delete Version History (off)"}
                                 << true;
}

void VersionCommandsTests::menuFollowsTheDocument()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, items);
    QFETCH(bool, enabled);
    CommandsRig rig;
    const QString path = rig.fixture.write("a.md", "text");
    if (situation == "draft") {
        rig.manager->newDocument(QUrl(QStringLiteral("tessaryn://draft")));
    } else {
        QVERIFY(rig.fixture.open(*rig.manager, path));
        // Taken in the "none" and "off" situations as well, so their disabled entries come from
        // the missing focus or the setting and not from a lack of versions.
        rig.fixture.versions.snapshot(path, true);
        if (situation == "none")
            rig.focused = nullptr;
        if (situation == "off")
            rig.fixture.defaults.set(AppSettings::keys().keepVersionHistory.key(), false);
        if (situation == "empty")
            rig.fixture.versions.deleteHistory(path);
        // The snapshot and the deletion run in the background; left unfinished, they could still
        // change the store while the menu is being built.
        rig.fixture.versions.waitForBackgroundWork();
        if (situation == "empty")
            rig.settle(path);
    }
    QMenu menu;
    rig.commands->populate(menu);
    QCOMPARE(menuTexts(menu), items);
    QCOMPARE(menu.menuAction()->isEnabled(), enabled);
}

void VersionCommandsTests::titleArrivesAfterTheLookup()
{
    CommandsRig rig;
    const QString path = rig.fixture.write("a.md", "one");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.fixture.versions.snapshot(path, true);
    rig.fixture.versions.waitForBackgroundWork();
    // Drops any answer the snapshot left behind, so the first build of the menu has to ask and
    // cannot show the date at once.
    rig.fixture.versions.newest().invalidate(path);

    std::unique_ptr<QMenu> menu(rig.commands->makeRevertToMenu());
    QSignalSpy changes(rig.commands.get(), &VersionCommands::stateChanged);
    // The first build asks; the answer arrives later and the menu rebuilds itself.
    QTRY_VERIFY(menuTexts(*menu).first().startsWith("Previous Save — "));
    QVERIFY(changes.count() >= 1);
    // The missing "(off)" suffix is part of the check: with a stored version the entry is enabled.
    QCOMPARE(menuTexts(*menu).last(), "Delete Version History");
}

void VersionCommandsTests::submenuFollowsTheFocusedDocumentsFile()
{
    CommandsRig rig;
    const QUrl draft(QStringLiteral("tessaryn://draft"));
    rig.manager->newDocument(draft);
    const std::unique_ptr<QMenu> menu(rig.commands->makeRevertToMenu());
    QVERIFY(!menu->menuAction()->isEnabled());

    // A draft saved for the first time gets its file: the submenu opens without a focus change.
    rig.page.type(*rig.manager, QStringLiteral("# Notes\n"));
    // Where the fixture's prompter says to save, in place of a real save panel.
    rig.fixture.prompter.saveLocation = rig.fixture.path(QStringLiteral("notes.md"));
    rig.manager->saveOrShowPanel();
    // Checked without waiting: the file URL and the submenu must both be up to date when
    // saveOrShowPanel() returns.
    QVERIFY(rig.manager->fileURL());
    QVERIFY(menu->menuAction()->isEnabled());

    // Another document takes the focus: the submenu follows it and its first save.
    FakePage otherPage;
    const std::unique_ptr<DocumentManager> other = rig.fixture.makeManager(otherPage);
    other->newDocument(draft);
    rig.focused = other.get();
    // Assigning the field notifies nobody; this call makes the commands turn to the new document,
    // whose draft disables the submenu again.
    rig.commands->followFocusedDocument();
    QVERIFY(!menu->menuAction()->isEnabled());
    otherPage.type(*other, QStringLiteral("# Other\n"));
    rig.fixture.prompter.saveLocation = rig.fixture.path(QStringLiteral("other.md"));
    other->saveOrShowPanel();
    QVERIFY(menu->menuAction()->isEnabled());
}

void VersionCommandsTests::restoreTakesTheNewestSurvivor()
{
    CommandsRig rig;
    const QString path = rig.fixture.write("a.md", "version one");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.fixture.versions.snapshot(path, true);
    rig.fixture.advanceClock(301'000);
    rig.page.type(*rig.manager, "version two");
    // The edit reaches the disk by itself. Waiting for it matters, because the file would
    // otherwise still read "version one" and the check after restore() would prove nothing.
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("version two"));

    rig.commands->restore();
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("version one"));
    QTRY_COMPARE(rig.page.text, "version one");

    // Without any stored version nothing is restored and the cached answer is dropped.
    rig.fixture.versions.deleteHistory(path);
    rig.fixture.versions.waitForBackgroundWork();
    rig.settle(path);
    // Plants a wrong answer: the cache now claims a version although the store has none. restore()
    // has to notice that and drop the claim.
    rig.fixture.versions.newest().note(QDateTime::currentDateTimeUtc(), path);
    rig.commands->restore();
    // Here nullopt means that no answer is cached, unlike a finished lookup that found no version.
    QCOMPARE(rig.fixture.versions.newest().answer(path), std::nullopt);
    QCOMPARE(DocumentFixture::read(path), QByteArray("version one"));
}

void VersionCommandsTests::deleteAsksFirst()
{
    CommandsRig rig;
    const QString path = rig.fixture.write("notes.md", "text");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.fixture.versions.snapshot(path, true);
    rig.fixture.versions.waitForBackgroundWork();

    rig.answer = false;
    rig.commands->deleteHistory();
    // Each question adds two strings, the message and the informative text. The file is notes.md,
    // but the message names it without its extension.
    QCOMPARE(rig.asked, QStringList({"Delete all stored versions of “notes”?",
                                     "The document itself is not changed. Earlier versions can’t be recovered once "
                                     "deleted."}));
    rig.fixture.versions.waitForBackgroundWork();
    // The refused deletion must leave the snapshot in place; waiting first gives a wrongly started
    // deletion time to show.
    QCOMPARE(rig.fixture.versions.versions(path).size(), 1);

    rig.answer = true;
    rig.commands->deleteHistory();
    rig.fixture.versions.waitForBackgroundWork();
    QVERIFY(rig.fixture.versions.versions(path).isEmpty());
    QCOMPARE(DocumentFixture::read(path), QByteArray("text"));
    // The menu's first entry depends on the lookup, so the new answer has to be in before the text
    // is compared.
    rig.settle(path);
    QMenu menu;
    rig.commands->populate(menu);
    QCOMPARE(menuTexts(menu).first(), "Previous Save (off)");
}

void VersionCommandsTests::browseHandsOverTheActiveTheme()
{
    CommandsRig rig;
    Markloom::SettingsStore settings(rig.fixture.defaults);
    ThemeManager themes(rig.fixture.path("Themes"), nullptr, settings);
    themes.setActiveThemeID("ocean");
    // The rig's constructor ran without a theme manager, so the commands are built anew to have a
    // theme to hand over.
    rig.rebuild(&themes);
    const QString path = rig.fixture.write("a.md", "text");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.commands->browse();
    QCOMPARE(rig.browsed, QStringList{"a"});
    // The theme's variables with its colour scheme, which the panes' scroll bars follow.
    QCOMPARE(rig.themes.first(), std::optional(themes.resolve("ocean").pageVariables()));
    // Checked on its own because the comparison above would still pass if pageVariables() itself
    // left the scheme out.
    QCOMPARE(rig.themes.first()->value("--color-scheme"), "dark");

    rig.focused = nullptr;
    rig.commands->browse();
    // Still the one request from before: without a focused document, browse() asks for nothing.
    QCOMPARE(rig.browsed.size(), 1);
}
