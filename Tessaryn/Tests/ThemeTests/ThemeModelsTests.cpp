/*
 * Drives the state objects behind the theme list, the theme pane and the theme editor against a
 * real theme manager whose files lie in a temporary directory. Each of these tests puts its theme
 * files in place if it needs any, starts the fixture, builds a state object on the manager, acts
 * on it, and then compares the object, the manager and the files. The manager holds the shared
 * state, so a choice or edit made through one object is read back through another. The preview
 * tests stand apart and compute fonts and colours from a variable map alone.
 */
#include "ThemeTests.h"
#include "ThemeTestSupport.h"

#include "Core/Theme/ThemeEditorModel.h"
#include "Core/Theme/ThemeFonts.h"
#include "Core/Theme/ThemeListState.h"
#include "Core/Theme/ThemePaneState.h"
#include "Core/Theme/ThemePreviewStyle.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace Tessaryn;
using Font = ThemePreviewStyle::PreviewFont;
using Vars = QMap<QString, QString>;
// Lets a QTest table hold this type in a column. The macro specialises a template in the global
// namespace, so it has to stand outside the anonymous one and name the type in full.
Q_DECLARE_METATYPE(Tessaryn::ThemePreviewStyle::PreviewFont)

namespace {
// Reduces themes to their ids in list order, so one comparison checks both content and order.
QStringList ids(const QList<EditorTheme> &themes)
{
    QStringList result;
    for (const EditorTheme &theme : themes)
        result << theme.id;
    return result;
}

// Sorted by name, so the result does not depend on the order in which the file system lists the
// files.
QStringList themeFiles(const ThemeStoreFixture &f)
{
    return QDir(f.themesDir).entryList(QDir::Files, QDir::Name);
}

// A file that cannot be opened reads as empty, so a check for its content fails normally.
QByteArray fileBytes(const ThemeStoreFixture &f, const QString &name)
{
    QFile file(f.themesDir + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// QTest calls this before each test function and before each data row, so every row of listDelete
// starts with a fresh store.
void ThemeModelsTests::init()
{
    m_fixture = std::make_unique<ThemeStoreFixture>();
    // If this check fails, QTest does not run the test function that follows.
    QVERIFY(m_fixture->dir.isValid());
}

void ThemeModelsTests::cleanup()
{
    // The state objects are locals of the test functions and refer to the manager, so they are
    // already gone when the fixture is destroyed here.
    m_fixture.reset();
}

void ThemeModelsTests::previewFonts_data()
{
    QTest::addColumn<Vars>("variables");
    QTest::addColumn<Font>("heading");
    QTest::addColumn<Font>("body");
    QTest::addColumn<Font>("mono");
    const auto sys = Font::Kind::system;
    const auto sysMono = Font::Kind::systemMonospace;
    const auto named = Font::Kind::named;
    // The heading takes the font size as it is, the body three quarters and the mono font seven
    // tenths of it. For the default 16 that is 16, 12 and 11.2.
    QTest::newRow("system theme") << Vars{} << Font{sys, {}, 16, true} << Font{sys, {}, 12, false}
                                  << Font{sysMono, {}, 16 * 0.7, false};
    QTest::newRow("18px") << Vars{{"--font-size", "18px"}} << Font{sys, {}, 18, true} << Font{sys, {}, 13.5, false}
                          << Font{sysMono, {}, 18 * 0.7, false};
    // Sizes that are not whole pixels fall back to 16, the same default the theme editor uses.
    for (const char *unreadable : {"18.5px", "1.2em", ""})
        QTest::addRow("size %s", unreadable) << Vars{{"--font-size", unreadable}} << Font{sys, {}, 16, true}
                                             << Font{sys, {}, 12, false} << Font{sysMono, {}, 16 * 0.7, false};
    QTest::newRow("bare 20") << Vars{{"--font-size", "20"}} << Font{sys, {}, 20, true} << Font{sys, {}, 15, false}
                             << Font{sysMono, {}, 14, false};
    // Only the first family of each stack counts. Blanks around it and double quotes are removed,
    // but single quotes stay in the name.
    QTest::newRow("named families")
        << Vars{{"--font-heading", ThemeFonts::cssFontFamily("Fraunces")},
                {"--font-body", "'Lora', serif"},
                {"--font-mono", " \"JetBrains Mono\" ,monospace"}}
        << Font{named, "Fraunces", 16, true} << Font{named, "'Lora'", 12, false}
        << Font{named, "JetBrains Mono", 16 * 0.7, false};
    // BlinkMacSystemFont stands for the system font just as -apple-system does, so no named family
    // is looked for.
    QTest::newRow("BlinkMacSystemFont first") << Vars{{"--font-heading", "BlinkMacSystemFont, serif"}}
                                              << Font{sys, {}, 16, true} << Font{sys, {}, 12, false}
                                              << Font{sysMono, {}, 16 * 0.7, false};
}

void ThemeModelsTests::previewFonts()
{
    QFETCH(Vars, variables);
    QFETCH(Font, heading);
    QFETCH(Font, body);
    QFETCH(Font, mono);
    // Sizes such as 16 * 0.7 are not exact in binary, so they are compared with a tolerance.
    // qFuzzyCompare() is unsuitable for comparing with zero, but no expected size is zero.
    auto same = [](const Font &a, const Font &b) {
        return a.kind == b.kind && a.family == b.family && qFuzzyCompare(a.size, b.size) && a.bold == b.bold;
    };
    QVERIFY(same(ThemePreviewStyle::headingFont(variables), heading));
    QVERIFY(same(ThemePreviewStyle::bodyFont(variables), body));
    QVERIFY(same(ThemePreviewStyle::monoFont(variables), mono));
}

void ThemeModelsTests::previewColours_data()
{
    QTest::addColumn<Vars>("variables");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("heading");
    QTest::addColumn<QColor>("secondaryBar");
    const QColor primary(Qt::magenta); // the UI fallback handed in
    QTest::newRow("no variables") << Vars{} << QColor("#ffffff") << QColor("#1a1a1a") << QColor("#666666");
    // The heading colour is looked up in steps: "--heading-color", then "--text-color", then the
    // default #1a1a1a.
    QTest::newRow("heading falls back to text") << Vars{{"--text-color", "#102030"}} << QColor("#ffffff")
                                                << QColor("#102030") << QColor("#666666");
    // Once a variable is present the lookup ends there. If its text cannot be read, the result is
    // the last argument, here magenta, and not the text colour.
    QTest::newRow("heading in rgb() is not looked up again")
        << Vars{{"--text-color", "#102030"}, {"--heading-color", "rgb(1, 2, 3)"}} << QColor("#ffffff") << primary
        << QColor("#666666");
    QTest::newRow("unreadable background") << Vars{{"--bg-color", "#fff"}} << QColor(Qt::white) << QColor("#1a1a1a")
                                           << QColor("#666666");
    // The default #666666 stands in for a missing variable, whereas the last argument stands in
    // for one that is present but unreadable.
    QTest::newRow("unreadable secondary") << Vars{{"--text-secondary", "grey"}} << QColor("#ffffff")
                                          << QColor("#1a1a1a") << QColor(Qt::gray);
}

void ThemeModelsTests::previewColours()
{
    QFETCH(Vars, variables);
    QFETCH(QColor, background);
    QFETCH(QColor, heading);
    QFETCH(QColor, secondaryBar);
    using namespace ThemePreviewStyle;
    QCOMPARE(colorOf(variables, "--bg-color", "#ffffff", Qt::white), background);
    // The longer form takes a second variable name to try before the default text. Magenta appears
    // nowhere in the table's variables, so it can only come from the final fallback.
    QCOMPARE(colorOf(variables, "--heading-color", "--text-color", "#1a1a1a", Qt::magenta), heading);
    QCOMPARE(colorOf(variables, "--text-secondary", "#666666", Qt::gray), secondaryBar);
}

void ThemeModelsTests::listSectionsAndSelection()
{
    auto &f = *m_fixture;
    // The file is written before start(), and the custom section then contains it.
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    f.start();
    ThemeListState list(*f.manager);
    QCOMPARE(ids(list.builtInThemes()), ids(EditorTheme::builtInThemes()));
    QCOMPARE(ids(list.customThemes()), QStringList{"mine"});
    // Nothing has been chosen yet, so the System theme is the selected one.
    QVERIFY(list.isSelected(EditorTheme::system()));
    list.select(list.customThemes().first());
    QCOMPARE(f.manager->activeThemeID(), "mine");
    QVERIFY(!list.isSelected(EditorTheme::system()));
    // Selection compares with the stored id, not with the theme that id resolves to. An unknown id
    // therefore marks no row, although the pane still shows a theme for it.
    f.manager->setActiveThemeID("gone");
    for (const EditorTheme &theme : f.manager->themes())
        QVERIFY2(!list.isSelected(theme), qPrintable(theme.id));

    // The spy is made after the selections above, so it counts just the one toggle. Folding one
    // section leaves the other open.
    QSignalSpy folds(&list, &ThemeListState::sectionsChanged);
    list.toggleCustomExpanded();
    QVERIFY(!list.customExpanded());
    QVERIFY(list.builtInExpanded());
    QCOMPARE(folds.count(), 1);
}

void ThemeModelsTests::listDuplicateAndNewTheme()
{
    auto &f = *m_fixture;
    f.start();
    ThemeListState list(*f.manager);
    const EditorTheme ember = f.manager->resolve("ember");
    // Begins with a proposed name and creates nothing yet; the theme is made on confirmation.
    list.beginDuplicate(ember);
    QVERIFY(list.showingDuplicateSheet());
    QCOMPARE(list.duplicateName(), "Ember Copy");
    list.setDuplicateName("Ember Copy ");
    list.confirmDuplicate();
    QVERIFY(!list.showingDuplicateSheet());
    QCOMPARE(list.customThemes().size(), 1);
    // New themes go to the end of the custom list, so last() is the one just created.
    const EditorTheme copy = list.customThemes().last();
    QCOMPARE(copy.name, "Ember Copy "); // stored as typed
    QCOMPARE(copy.variables, ember.variables);
    QVERIFY(!copy.builtIn);
    // Confirming also makes the copy the active theme.
    QCOMPARE(f.manager->activeThemeID(), copy.id);

    list.beginNewTheme();
    QCOMPARE(list.duplicateName(), "My Theme");
    // A new theme is a duplicate of System, which has no variables, and so it starts out empty.
    QCOMPARE(list.themeToDuplicate()->id, "system");
    list.confirmDuplicate();
    const EditorTheme fresh = list.customThemes().last();
    QCOMPARE(list.customThemes().size(), 2);
    QVERIFY(fresh.variables.isEmpty());
    QCOMPARE(f.manager->activeThemeID(), fresh.id);
    // A theme without variables shows as the built-in light theme.
    QCOMPARE(f.manager->resolve(fresh.id).id, "light");

    // Cancelling creates nothing.
    list.beginDuplicate(ember);
    // The count stays at the two themes confirmed above.
    list.cancelDuplicate();
    QVERIFY(!list.showingDuplicateSheet());
    QCOMPARE(list.customThemes().size(), 2);
}

void ThemeModelsTests::listRenameKeepsIdPlaceAndSelection()
{
    auto &f = *m_fixture;
    f.writeFile("a.json", ThemeStoreFixture::themeJson("a", "A"));
    f.writeFile("b.json", ThemeStoreFixture::themeJson("b", "B"));
    f.start();
    f.manager->setActiveThemeID("a");
    ThemeListState list(*f.manager);
    list.beginRename(list.customThemes().first());
    QCOMPARE(list.renameName(), "A");
    list.setRenameName("Renamed");
    list.confirmRename();
    QVERIFY(!list.showingRenameSheet());
    // Renaming replaces the theme where it stands: same id, same place in the list, still active.
    QCOMPARE(ids(list.customThemes()), QStringList({"a", "b"}));
    QCOMPARE(list.customThemes().first().name, "Renamed");
    QCOMPARE(f.manager->activeThemeID(), "a");
    // The file is named after the id, so a rename rewrites a.json and leaves no second file
    // behind.
    QCOMPARE(themeFiles(f), QStringList({"a.json", "b.json"}));
    QVERIFY(fileBytes(f, "a.json").contains("Renamed"));

    // A built-in theme is never renamed, even if asked.
    list.beginRename(f.manager->resolve("ocean"));
    // The calls run as they would for a custom theme, and the store must still hold the old name
    // and no new file.
    list.setRenameName("Sea");
    list.confirmRename();
    QCOMPARE(f.manager->resolve("ocean").name, "Ocean");
    QCOMPARE(themeFiles(f).size(), 2);
}

void ThemeModelsTests::listDelete_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("activeAfter");
    QTest::newRow("other theme active") << "b" << true << QStringList{"b"} << "b";
    // Deleting the active theme moves the choice to "system"; deleting another theme leaves the
    // choice alone.
    QTest::newRow("deleting the active theme") << "a" << true << QStringList{"b"} << "system";
    QTest::newRow("cancelled") << "a" << false << QStringList{"a", "b"} << "a";
}

void ThemeModelsTests::listDelete()
{
    QFETCH(QString, active);
    QFETCH(bool, confirm);
    QFETCH(QStringList, remaining);
    QFETCH(QString, activeAfter);
    auto &f = *m_fixture;
    f.writeFile("a.json", ThemeStoreFixture::themeJson("a", "Alpha"));
    f.writeFile("b.json", ThemeStoreFixture::themeJson("b", "B"));
    f.start();
    f.manager->setActiveThemeID(active);
    ThemeListState list(*f.manager);
    list.beginDelete(list.customThemes().first());
    QVERIFY(list.showingDeleteAlert());
    QCOMPARE(list.deleteMessage(), "This will permanently delete “Alpha”.");
    // Both ways out have to close the alert and forget the pending theme.
    confirm ? list.confirmDelete() : list.cancelDelete();
    QVERIFY(!list.showingDeleteAlert());
    QCOMPARE(ids(list.customThemes()), remaining);
    QCOMPARE(f.manager->activeThemeID(), activeAfter);
    // A confirm with nothing pending does nothing more.
    list.confirmDelete();
    // In the cancelled row this matters most: if cancelling kept "a" pending, the late confirm
    // would delete it.
    QCOMPARE(ids(list.customThemes()), remaining);
}

void ThemeModelsTests::paneFollowsTheStore()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    // A user theme without variables, needed further down for the case where another theme is
    // shown in its place.
    f.writeFile("bare.json", EditorTheme{"bare", "Bare", false, {}}.toJsonData());
    f.start();
    ThemePaneState pane(*f.manager);
    QSignalSpy changes(&pane, &ThemePaneState::changed);
    // No id has been set, so System is active and resolves to Light under the light appearance.
    // Built-in themes are read-only and have no file.
    QCOMPARE(pane.activeTheme().name, "Light");
    QVERIFY(pane.isReadOnly());
    QCOMPARE(pane.jsonPath(), std::nullopt);

    // Switches the appearance to dark. It stays dark to the end of the test, which is why the
    // later fallbacks give "Dark".
    f.appearance.set(true);
    QCOMPARE(pane.activeTheme().name, "Dark");
    // At least one signal is required, not an exact number, so one change may notify more than
    // once.
    QVERIFY(changes.count() >= 1);

    f.manager->setActiveThemeID("mine");
    QCOMPARE(pane.activeTheme().name, "Mine");
    QVERIFY(!pane.isReadOnly());
    QCOMPARE(pane.jsonPath(), f.themesDir + "/mine.json");
    // Removed by another program: no file buttons, still editable; the next edit writes it anew.
    QVERIFY(QFile::remove(f.themesDir + "/mine.json"));
    QCOMPARE(pane.jsonPath(), std::nullopt);
    QVERIFY(!pane.isReadOnly());
    // The path depends on the file being there, so it returns once this edit has written the theme
    // again.
    f.manager->updateActiveVariable("--bg-color", "#000000");
    QCOMPARE(pane.jsonPath(), f.themesDir + "/mine.json");

    // A user theme without variables stands for Light or Dark; an unknown id for System.
    f.manager->setActiveThemeID("bare");
    QCOMPARE(pane.activeTheme().name, "Dark");
    // Read-only follows the theme shown, here the built-in Dark, and not the custom theme whose id
    // is active.
    QVERIFY(pane.isReadOnly());
    f.manager->setActiveThemeID("gone");
    QCOMPARE(pane.activeTheme().name, "Dark");
}

void ThemeModelsTests::paneDuplicateToCustomize()
{
    auto &f = *m_fixture;
    f.start();
    ThemePaneState pane(*f.manager);
    pane.beginDuplicate();
    QCOMPARE(pane.duplicateName(), "Light Copy"); // the System theme shows as Light
    pane.cancelDuplicate();
    QVERIFY(!pane.showingDuplicateSheet());
    QCOMPARE(f.manager->activeThemeID(), "system");
    // Cancelling closes the sheet but keeps the proposed name; the next beginDuplicate() replaces
    // it.
    QCOMPARE(pane.duplicateName(), "Light Copy");

    f.manager->setActiveThemeID("roji");
    pane.beginDuplicate();
    QCOMPARE(pane.duplicateName(), "Roji Copy");
    pane.confirmDuplicate();
    QVERIFY(!pane.showingDuplicateSheet());
    // The pane shows the active theme, so finding the copy here proves that confirming has also
    // selected it.
    const EditorTheme copy = pane.activeTheme();
    QCOMPARE(copy.name, "Roji Copy");
    QVERIFY(!copy.builtIn);
    QCOMPARE(copy.variables, f.manager->resolve("roji").variables);
    // A path is given only for a file that exists, so the copy has already been written to disk.
    QVERIFY(pane.jsonPath().has_value());
    QCOMPARE(f.manager->themes().last().id, copy.id);
}

void ThemeModelsTests::editorDropsWritesToBuiltInThemes()
{
    auto &f = *m_fixture;
    f.start();
    ThemeEditorModel editor(*f.manager);
    // Covers a built-in theme without variables and one with a full set. Each setter is called,
    // since one that skipped the check would create a file or change the theme.
    for (const QString id : {"system", "ocean"}) {
        f.manager->setActiveThemeID(id);
        QVERIFY(editor.isReadOnly());
        editor.pickColor("--bg-color", Qt::red);
        editor.setContentWidth(900);
        editor.setParagraphSpacing(1.5);
        editor.setSidebarContrast(4);
        editor.setGlass(35);
        editor.setFontSize(20);
        editor.setLineHeight(2);
        editor.setTextRendering("auto");
        editor.setFontSmoothing("none");
        editor.chooseFont(0, "Lora");
    }
    QCOMPARE(themeFiles(f), QStringList());
    // Ocean is the last built-in theme, so this compares the manager's theme with the untouched
    // original.
    QCOMPARE(f.manager->resolve("ocean"), EditorTheme::builtInThemes().last());
}

void ThemeModelsTests::editorWritesThroughTheStore()
{
    auto &f = *m_fixture;
    // The values cover an ordinary colour, an rgba() colour, a fraction and a width, while the
    // variables left out bring the defaults into play.
    f.writeFile("mine.json", EditorTheme{"mine", "Mine", false,
                                         {{"--text-color", "#1a1a1a"},
                                          {"--bg-color", "rgba(0,0,0,0.5)"},
                                          {"--ui-sidebar-contrast", "3.7"},
                                          {"--content-width", "760px"}}}
                                 .toJsonData());
    f.start();
    f.manager->setActiveThemeID("mine");
    ThemeEditorModel editor(*f.manager);
    QSignalSpy changes(&editor, &ThemeEditorModel::changed);
    // Colour text is shown in upper case whatever its form, so even rgba() becomes RGBA(). A
    // missing colour reads as #000000.
    QCOMPARE(editor.colorText("--text-color"), "#1A1A1A");
    QCOMPARE(editor.colorText("--link-color"), "#000000");
    QCOMPARE(editor.colorText("--bg-color"), "RGBA(0,0,0,0.5)");
    // An rgba() colour shows in its well as it is, translucent; only unreadable text is black.
    QCOMPARE(editor.wellColor("--bg-color"), QColor::fromRgbF(0, 0, 0, 0.5f));
    QCOMPARE(editor.wellColor("--link-color"), QColor(Qt::black));
    QCOMPARE(editor.contentWidthShown(), "760px");
    // Percentages are cut when shown, so 3.7 reads as 3%, while the stored text stays as it was.
    QCOMPARE(editor.sidebarContrastShown(), "3%");
    QCOMPARE(editor.glassShown(), "0%");
    // From here on the variables are missing from the file, so these are the editor's defaults.
    QCOMPARE(editor.paragraphSpacingShown(), "1.0em");
    QCOMPARE(editor.lineHeightShown(), "1.60");
    QCOMPARE(editor.fontSize(), 16);
    QCOMPARE(editor.textRendering(), "optimizeLegibility");
    QCOMPARE(editor.fontSmoothing(), "antialiased");

    // Red at one half is 127.5, cut to 7F, and the alpha is dropped on writing, so the stored
    // colour is #7FFF00.
    QColor half = QColor::fromRgbF(0.5, 1, 0, 0.5);
    editor.pickColor("--bg-color", half);
    // Fractions are cut, not rounded: 1004.9 is stored as 1004px and the contrast of 4.6 below as
    // 4.
    editor.setContentWidth(1004.9);
    editor.setSidebarContrast(4.6);
    editor.setGlass(100);
    editor.setParagraphSpacing(1.3);
    editor.setLineHeight(1.75);
    editor.setFontSize(19);
    editor.setTextRendering("geometricPrecision");
    const auto vars = f.manager->resolve("mine").variables;
    QCOMPARE(vars.value("--bg-color"), "#7FFF00");
    QCOMPARE(vars.value("--content-width"), "1004px");
    QCOMPARE(vars.value("--ui-sidebar-contrast"), "4");
    QCOMPARE(vars.value("--ui-glass-transparency"), "100");
    QCOMPARE(vars.value("--paragraph-spacing"), "1.3em");
    QCOMPARE(vars.value("--line-height"), "1.75");
    QCOMPARE(vars.value("--font-size"), "19px");
    QCOMPARE(vars.value("--text-rendering"), "geometricPrecision");
    // Eight setters were called above, and each write is expected to notify at least once.
    QVERIFY(changes.count() >= 8);
    // Each write reached the file.
    const auto saved = EditorTheme::fromJsonData(fileBytes(f, "mine.json"));
    // Must come before the optional is read below; on failure QVERIFY leaves the function.
    QVERIFY(saved);
    // The whole map is compared, so variables that were not edited, such as "--text-color", must
    // have survived the writes.
    QCOMPARE(saved->variables, vars);
}

void ThemeModelsTests::editorFontPickers()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", EditorTheme{"mine", "Mine", false, {{"--font-body", "\"Odd Face\", serif"}}}.toJsonData());
    f.start();
    f.manager->setActiveThemeID("mine");
    ThemeEditorModel editor(*f.manager);
    // Supplies a fixed list in place of the machine's fonts, so the result does not depend on what
    // is installed.
    editor.setInstalledFamilies([] { return QStringList{"Zeta Mono", "Lora", "alpha mono", "Beta"}; });
    // Slot 0 has no variable in this theme and gives an empty name, while slot 1 reads the leading
    // family of "--font-body".
    QCOMPARE(editor.currentFontName(0), QString());
    QCOMPARE(editor.currentFontName(1), "Odd Face");

    QSignalSpy pickers(&editor, &ThemeEditorModel::pickerChanged);
    editor.toggleEditing(1);
    QVERIFY(editor.picker(1).isEditing);
    QVERIFY(!editor.picker(0).isEditing);
    editor.setSearch(1, "MONO");
    const auto filtered = editor.filteredFonts(1);
    QCOMPARE(filtered.recommended, QStringList({"JetBrains Mono", "IBM Plex Mono"}));
    // Sorted by character code, so the capital Z comes before the small a. Beta does not match the
    // search.
    QCOMPARE(filtered.system, QStringList({"Zeta Mono", "alpha mono"}));

    editor.chooseFont(1, "JetBrains Mono");
    // The caller passes a plain name, but the full stack with its fallback families is stored, and
    // the name is found again from that stack.
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-body"), ThemeFonts::cssFontFamily("JetBrains Mono"));
    QCOMPARE(editor.currentFontName(1), "JetBrains Mono");
    QVERIFY(editor.picker(1).isEditing); // the list stays open with its search
    QCOMPARE(editor.picker(1).search, "MONO");

    editor.toggleEditing(1); // "Done" forgets the search
    QVERIFY(!editor.picker(1).isEditing);
    QCOMPARE(editor.picker(1).search, QString());
    // The two toggles and the search make three signals. Choosing a font changes the theme and not
    // the picker, so it adds none.
    QCOMPARE(pickers.count(), 3);

    // Section flags start as Colors and Typography open.
    QVERIFY(editor.isExpanded(ThemeEditorModel::Section::colors));
    QVERIFY(editor.isExpanded(ThemeEditorModel::Section::typography));
    QVERIFY(!editor.isExpanded(ThemeEditorModel::Section::layout));
    QVERIFY(!editor.isExpanded(ThemeEditorModel::Section::ui));
}
