/*
 * Drives the theme pane's widgets, from the list with its sheets and alerts to the editor controls
 * and font picker, against a theme store made fresh for each test. A test usually writes theme
 * files, calls start() on the fixture, picks the active theme and then builds the widget on the
 * fixture's manager. Input goes through clicks, keys or emitted signals, and results are read from
 * the widget as well as from the manager or the file, so display and stored theme are held
 * together.
 */
#include "SettingsTests.h"

#include "Core/Theme/ThemeEditorModel.h"
#include "Core/Theme/ThemeFonts.h"
#include "Core/Theme/ThemeListState.h"
#include "Core/Theme/ThemePaneState.h"
#include "Features/Settings/CollapsibleHeader.h"
#include "Features/Settings/FontPickerRow.h"
#include "Features/Settings/ThemeEditorControls.h"
#include "Features/Settings/ThemeEditorView.h"
#include "Features/Settings/ThemeListRow.h"
#include "Features/Settings/ThemeNameSheet.h"
#include "Features/Settings/ThemePreviewStrip.h"
#include "Features/Settings/ThemeSelectorList.h"
#include "Features/Settings/ThemeSettingsView.h"

#include "TestSupport/TestFiles.h"
#include "TestSupport/StandInOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Tessaryn;

namespace {
// Separators become "|", so one list comparison covers the texts, their order and the dividers.
QStringList menuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

QList<ThemeListRow *> rows(const QWidget &list)
{
    return list.findChildren<ThemeListRow *>();
}

// Returns null when no row shows the theme. Rows whose `_gone` property is true are passed over
// even if the id matches, so look a row up again after the list changes rather than keeping the
// pointer.
ThemeListRow *rowFor(const QWidget &list, const QString &id)
{
    for (ThemeListRow *row : rows(list))
        if (row->theme().id == id && !row->property("_gone").toBool())
            return row;
    return nullptr;
}

QAbstractButton *alertButton(QMessageBox *alert, const QString &text)
{
    for (QAbstractButton *button : alert->buttons())
        if (button->text() == text)
            return button;
    // Ends the whole run, so callers can use the result without a null check.
    qFatal("no button %s", qPrintable(text));
}

// Goes through key events because setText() would not emit textEdited(). The old text is selected
// and removed first, as typing would otherwise add to it.
void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
} // namespace

void ThemePaneWidgetTests::init()
{
    m_fixture = std::make_unique<ThemeStoreFixture>();
    // A failure here makes Qt Test skip the test function itself.
    QVERIFY(m_fixture->dir.isValid());
}

void ThemePaneWidgetTests::cleanup()
{
    // Widgets the test made on its stack are already destroyed by now, so none of them outlives
    // the manager it uses.
    m_fixture.reset();
}

void ThemePaneWidgetTests::rowContextMenu_data()
{
    QTest::addColumn<bool>("withRename");
    QTest::addColumn<bool>("withDelete");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("built-in") << false << false << QStringList{"Duplicate"};
    QTest::newRow("user") << true << true << QStringList{"Duplicate", "Rename", "|", "Delete"};
    QTest::newRow("delete only") << false << true << QStringList{"Duplicate", "|", "Delete"};
}

// Builds a single row outside any list and records the signals it sends. The row is never shown,
// so it gets its size by hand before it is clicked and painted.
void ThemePaneWidgetTests::rowContextMenu()
{
    QFETCH(bool, withRename);
    QFETCH(bool, withDelete);
    QFETCH(QStringList, items);
    QStringList ran;
    ThemeListRow row(EditorTheme::builtInThemes().at(3), true, {withRename, withDelete});
    connect(&row, &ThemeListRow::selectRequested, this, [&] { ran << "select"; });
    connect(&row, &ThemeListRow::duplicateRequested, this, [&] { ran << "duplicate"; });
    connect(&row, &ThemeListRow::renameRequested, this, [&] { ran << "rename"; });
    connect(&row, &ThemeListRow::deleteRequested, this, [&] { ran << "delete"; });
    row.resize(220, 38);
    std::unique_ptr<QMenu> menu(row.makeContextMenu(nullptr));
    QCOMPARE(menuTexts(*menu), items);
    menu->actions().last()->trigger();
    QTest::mouseClick(&row, Qt::LeftButton);
    // The last menu item is Delete where the row offers it and Duplicate otherwise; the click on
    // the row adds "select". For "built-in" that gives duplicate, select.
    QCOMPARE(ran, QStringList({withDelete ? "delete" : "duplicate", "select"}));
    QVERIFY(!row.grab().isNull()); // paints without a theme icon set
}

void ThemePaneWidgetTests::listSheetsAndAlert()
{
    auto &f = *m_fixture;
    f.start();
    QWidget window;
    auto *list = new ThemeSelectorList(*f.manager, &window);
    window.show();
    QVERIFY(rowFor(*list, "system"));

    // "+" proposes "My Theme"; a name of spaces only cannot be confirmed.
    list->addButton()->click();
    ThemeNameSheet *sheet = list->duplicateSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->name(), "My Theme");
    QCOMPARE(sheet->confirmButton()->text(), "Create");
    typeInto(sheet->nameField(), "  ");
    QVERIFY(!sheet->confirmButton()->isEnabled());
    typeInto(sheet->nameField(), "Night ");
    QVERIFY(sheet->confirmButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    QVERIFY(!list->state().showingDuplicateSheet());
    QCOMPARE(list->state().customThemes().size(), 1);
    // A copy, because the theme is deleted further down while its id is still needed.
    const EditorTheme created = list->state().customThemes().first();
    // The trailing space is kept: blanks matter for whether a name can be confirmed, but the name
    // is not trimmed.
    QCOMPARE(created.name, "Night ");
    QCOMPARE(f.manager->activeThemeID(), created.id);
    // Looked up afresh on each try, since the new row may not be there at once.
    QTRY_VERIFY(rowFor(*list, created.id) && rowFor(*list, created.id)->isSelected());

    // Escape cancels a rename.
    rowFor(*list, created.id)->makeContextMenu(&window)->actions().at(1)->trigger();
    // Action 1 of a custom theme's menu is Rename, after Duplicate.
    QVERIFY(list->renameSheet());
    QCOMPARE(list->renameSheet()->confirmButton()->text(), "Rename");
    QTest::keyClick(list->renameSheet()->nameField(), Qt::Key_Escape);
    QVERIFY(!list->state().showingRenameSheet());
    QCOMPARE(list->state().customThemes().first().name, "Night ");

    // The delete alert: Cancel keeps the theme, Delete removes it and selects System.
    std::unique_ptr<QMenu> menu(rowFor(*list, created.id)->makeContextMenu(nullptr));
    // The same menu is used for both attempts, so Cancel must leave the row able to ask again.
    menu->actions().last()->trigger();
    QVERIFY(list->deleteAlert());
    QCOMPARE(list->deleteAlert()->informativeText(), "This will permanently delete “Night ”.");
    alertButton(list->deleteAlert(), "Cancel")->click();
    QVERIFY(!list->state().showingDeleteAlert());
    QCOMPARE(list->state().customThemes().size(), 1);
    menu->actions().last()->trigger();
    alertButton(list->deleteAlert(), "Delete")->click();
    QCOMPARE(list->state().customThemes().size(), 0);
    QCOMPARE(f.manager->activeThemeID(), "system");
}

void ThemePaneWidgetTests::listFoldsAndShowsTheEmptyHint()
{
    auto &f = *m_fixture;
    f.start();
    ThemeSelectorList list(*f.manager);
    list.show();
    auto *hint = list.findChild<QLabel *>("emptyHint");
    QVERIFY(hint);
    QCOMPARE(hint->text(), "Duplicate a built-in theme to get started");
    QVERIFY(hint->isVisible());
    auto headers = list.findChildren<CollapsibleHeader *>();
    QCOMPARE(headers.size(), 2);
    // The header is picked by title, so the test does not depend on the order in which
    // findChildren() returns the two.
    CollapsibleHeader *custom = headers.at(1)->title() == "My Themes" ? headers.at(1) : headers.at(0);
    QTest::mouseClick(custom, Qt::LeftButton, {}, QPoint(20, custom->height() / 2));
    QVERIFY(!hint->isVisible());
    QVERIFY(!custom->isExpanded());
    // The "+" button runs its own action and does not fold the section.
    list.addButton()->click();
    QVERIFY(!custom->isExpanded());
    QVERIFY(list.state().showingDuplicateSheet());
    list.duplicateSheet()->reject();
    QVERIFY(!list.state().showingDuplicateSheet());
    QCOMPARE(list.state().customThemes().size(), 0);
}

void ThemePaneWidgetTests::paneDimsBuiltInThemesAndDuplicates()
{
    auto &f = *m_fixture;
    f.start();
    ThemeSettingsView pane(*f.manager);
    pane.resize(780, 720);
    pane.show();
    QCOMPARE(pane.titleLabel()->text(), "Light");
    QVERIFY(pane.duplicateButton()->isVisible());
    QVERIFY(!pane.editJsonButton()->isVisible());
    QVERIFY(!pane.reloadButton()->isVisible());
    // Disabling a widget disables its children too, so it does not matter whether the pane turns
    // off the editor itself or something around it.
    QVERIFY(!pane.editor()->isEnabled() || !pane.editor()->parentWidget()->isEnabled()
            || !pane.editor()->isEnabledTo(pane.editorArea()));

    // Only the appearance changes, no theme id is set, and the title still moves from Light to
    // Dark.
    f.appearance.set(true);
    QCOMPARE(pane.titleLabel()->text(), "Dark");

    f.manager->setActiveThemeID("roji");
    pane.duplicateButton()->click();
    QVERIFY(pane.duplicateSheet());
    QCOMPARE(pane.duplicateSheet()->name(), "Roji Copy");
    pane.duplicateSheet()->confirmButton()->click();
    QCOMPARE(pane.titleLabel()->text(), "Roji Copy");
    QVERIFY(!pane.duplicateButton()->isVisible());
    QVERIFY(pane.editJsonButton()->isVisible());
    QVERIFY(pane.reloadButton()->isVisible());
    // isEnabledTo() looks at the editor and the widgets between it and the pane, so nothing on
    // that path may still be disabled.
    QVERIFY(pane.editor()->isEnabledTo(&pane));
    QCOMPARE(pane.preview()->theme().name, "Roji Copy");
}

// In the Settings window at its smallest, every colour row fits the editor pane: no
// name or value is cut ("Inline Code Background", the selection's rgba() value) and no
// colour well reaches the pane's right edge.
void ThemePaneWidgetTests::colourRowsFitTheNarrowestPane()
{
    auto &f = *m_fixture;
    f.start();
    ThemeSettingsView pane(*f.manager);
    pane.resize(680, 600);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QWidget *area = pane.editor();
    while (area && !qobject_cast<QScrollArea *>(area))
        area = area->parentWidget();
    QVERIFY(area);
    // The cast cannot fail: the loop above stops only at a QScrollArea or at null, and null was
    // just ruled out.
    const QWidget *viewport = static_cast<QScrollArea *>(area)->viewport();
    const QList<ColorWell *> wells = pane.editor()->findChildren<ColorWell *>();
    // Pins the number of wells, so the check below cannot pass by looking at none.
    QCOMPARE(wells.size(), 13);
    // The first row, well or text that does not fit, once the layout has settled.
    const auto firstMisfit = [&]() -> QString {
        for (const ColorWell *well : wells) {
            // The well's right edge, in viewport coordinates, must stay 8 pixels clear. In a
            // viewport 400 wide, an edge at 392 still fits and one at 393 is reported by its row's
            // name.
            if (well->mapTo(viewport, QPoint(well->width(), 0)).x() > viewport->width() - 8)
                return well->parentWidget()->objectName();
            for (const QLabel *label : well->parentWidget()->findChildren<QLabel *>()) {
                // Whole: on one line, or wrapped into the height the row gives it.
                const bool whole = label->wordWrap()
                    ? label->heightForWidth(label->width()) <= label->height()
                    : label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
                if (!whole)
                    return label->text();
            }
        }
        return {};
    };
    // An empty string means everything fits; on a timeout the failure message names the row or
    // text that did not.
    QTRY_COMPARE(firstMisfit(), QString());
}

void ThemePaneWidgetTests::paneFileButtons()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#101010"));
    f.start();
    f.manager->setActiveThemeID("mine");
    ThemeSettingsView pane(*f.manager);
    QStringList opened;
    // Takes the path instead of starting a program, so the test can compare it.
    pane.setFileOpener([&](const QString &path) { opened << path; });
    pane.show();
    pane.editJsonButton()->click();
    QCOMPARE(opened, QStringList{f.themesDir + "/mine.json"});

    // Reload reads the file again; an invalid file leaves the theme as it was.
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine Again", "#202020"));
    pane.reloadButton()->click();
    QCOMPARE(pane.titleLabel()->text(), "Mine Again");
    f.writeFile("mine.json", "{ broken");
    pane.reloadButton()->click();
    QCOMPARE(pane.titleLabel()->text(), "Mine Again");
    // The colour is still that of the second version, so the broken file replaced nothing in the
    // preview either.
    QCOMPARE(pane.preview()->backgroundColor(), QColor("#202020"));
}

void ThemePaneWidgetTests::editJsonNamesAFileNoProgramOpens()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine", "#101010"));
    f.start();
    f.manager->setActiveThemeID("mine");
    // No program on this desktop opens JSON files: the opener says so once it ends.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    ThemeSettingsView pane(*f.manager);
    pane.show();
    pane.editJsonButton()->click();
    QTRY_COMPARE(pane.findChildren<QMessageBox *>().size(), 1);
    QCOMPARE(opener.handed(), QStringList{f.themesDir + "/mine.json"});
    QMessageBox *alert = pane.findChildren<QMessageBox *>().first();
    QCOMPARE(alert->text(), QStringLiteral("Couldn’t open “mine.json”"));
    QVERIFY(alert->isVisible());
}

void ThemePaneWidgetTests::editorControlsWrite()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", ThemeStoreFixture::themeJson("mine", "Mine"));
    f.start();
    // Starts with a built-in theme, whose controls must be disabled, then switches the same editor
    // to a custom one.
    f.manager->setActiveThemeID("system");
    ThemeEditorView editor(*f.manager);
    editor.show();
    auto *stepper = editor.findChild<QSpinBox *>();
    QVERIFY(stepper);
    QVERIFY(!stepper->isEnabled());
    for (ColorWell *well : editor.findChildren<ColorWell *>())
        QVERIFY(!well->isEnabled());
    QVERIFY(!editor.fontPicker(0)->editButton()->isVisible());

    f.manager->setActiveThemeID("mine");
    QVERIFY(stepper->isEnabled());
    QCOMPARE(stepper->value(), 16);
    stepper->stepUp();
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-size"), "17px");
    // 24 is the top of the range: setValue(24) is accepted and the step after it has no effect, so
    // the stored size stays 24px.
    stepper->setValue(24);
    stepper->stepUp();
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-size"), "24px");

    auto *background = editor.findChild<QWidget *>("--bg-color");
    QVERIFY(background);
    QCOMPARE(background->findChild<QLabel *>("hexText")->text(), "#123456");
    // Emitting the signal stands for picking a colour. The half-transparent white is stored as
    // #FFFFFF, so this row drops the alpha value.
    emit background->findChild<ColorWell *>()->colorPicked(QColor(255, 255, 255, 128));
    QCOMPARE(f.manager->resolve("mine").variables.value("--bg-color"), "#FFFFFF");
    QCOMPARE(background->findChild<QLabel *>("hexText")->text(), "#FFFFFF");

    auto *width = editor.findChild<QWidget *>("Content width");
    QVERIFY(width);
    QVERIFY(!width->isVisibleTo(&editor)); // Layout starts folded
    auto *slider = width->findChild<StepSlider *>();
    // The qualified call sets QSlider's raw position, which counts steps and not pixels; 26 steps
    // of 10 above 500 make 760px.
    slider->QSlider::setValue(26); // 500 + 26 × 10
    QCOMPARE(f.manager->resolve("mine").variables.value("--content-width"), "760px");
    QCOMPARE(width->findChildren<QLabel *>().at(1)->text(), "760px");
}

// Sizes a whole-number pixel stepper ending at 24 cannot show exactly. Filling the control rounds
// or limits them, and if that change were taken for user input, the stored text would be
// overwritten.
void ThemePaneWidgetTests::openingTheEditorWritesNothing_data()
{
    QTest::addColumn<QString>("fontSize");
    QTest::newRow("fraction") << "18.5px";
    QTest::newRow("other unit") << "1.1rem";
    QTest::newRow("out of range") << "40px";
}

void ThemePaneWidgetTests::openingTheEditorWritesNothing()
{
    QFETCH(QString, fontSize);
    auto &f = *m_fixture;
    // Kept as bytes so that the file can be compared exactly, not just by the value it parses to.
    const QByteArray stored = EditorTheme{"mine", "Mine", false, {{"--font-size", fontSize}}}.toJsonData();
    f.writeFile("mine.json", stored);
    f.writeFile("other.json", ThemeStoreFixture::themeJson("other", "Other"));
    f.start();
    f.manager->setActiveThemeID("mine");
    // Counting starts after the first theme is set, so that switch is not among the three expected
    // below.
    f.countBroadcasts();
    const auto fileText = [&] { return TestSupport::readFile(f.themesDir + "/mine.json"); };

    // Opening Settings, switching away and back, and Reload only show the stored text.
    ThemeSettingsView pane(*f.manager);
    pane.show();
    f.manager->setActiveThemeID("other");
    f.manager->setActiveThemeID("mine");
    pane.reloadButton()->click();
    QCOMPARE(fileText(), stored);
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-size"), fontSize);
    QCOMPARE(f.broadcasts, 3); // the two switches and Reload, none from the controls
}

void ThemePaneWidgetTests::failedWriteIsReported()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", EditorTheme{"mine", "Mine", false, {{"--font-size", "18px"}}}.toJsonData());
    f.start();
    f.manager->setActiveThemeID("mine");
    ThemeSettingsView pane(*f.manager);
    pane.show();
    auto *stepper = pane.findChild<QSpinBox *>();
    QVERIFY(stepper);
    QCOMPARE(stepper->value(), 18);

    // The themes folder has become a file: no theme can be written there.
    QVERIFY(QDir(f.themesDir).removeRecursively());
    // An empty file now stands at the folder's path, so writing a theme below it fails whatever
    // the user's permissions are.
    TestSupport::writeFile(f.themesDir, {});
    QVERIFY(QFileInfo(f.themesDir).isFile());
    stepper->stepUp();
    QMessageBox *alert = nullptr;
    // The alert is searched for again on each try and kept in `alert` once it is visible.
    QTRY_VERIFY((alert = pane.window()->findChild<QMessageBox *>()) && alert->isVisible());
    const QString shown = alert->text() + "\n" + alert->informativeText();
    // The message must name the theme and the cause; "Not a directory" is the system's own error
    // text for this case.
    QVERIFY2(shown.contains("Mine") && shown.contains("Not a directory"), qPrintable(shown));
    // The step to 19 could not be saved, so the control goes back to 18 and agrees with the theme
    // again.
    QCOMPARE(stepper->value(), 18);
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-size"), "18px");
    alert->close();
}

void ThemePaneWidgetTests::fontPickerList()
{
    auto &f = *m_fixture;
    f.writeFile("mine.json", EditorTheme{"mine", "Mine", false,
                                         {{"--font-heading", ThemeFonts::cssFontFamily("Fraunces")}}}
                                 .toJsonData());
    f.start();
    f.manager->setActiveThemeID("mine");
    ThemeEditorView editor(*f.manager);
    // A fixed set replaces the machine's fonts, and it has to be in place before the list is
    // opened.
    editor.model().setInstalledFamilies([] { return QStringList{"Lora", "Zed Sans", "Abc"}; });
    editor.show();
    FontPickerRow *heading = editor.fontPicker(0);
    QCOMPARE(heading->currentNameLabel()->text(), "Fraunces");
    QCOMPARE(heading->editButton()->text(), "Edit");
    QVERIFY(!heading->listArea()->isVisible());
    heading->editButton()->click();
    QCOMPARE(heading->editButton()->text(), "Done");
    QVERIFY(heading->listArea()->isVisible());
    QListWidget *list = heading->list();
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // Section titles are items too, so they count in the indexes used below. Lora is installed but
    // already recommended, so it is not repeated under "System Fonts", where the other two appear
    // in alphabetical order.
    QCOMPARE(names, QStringList({"Recommended", "System", "Fraunces", "Newsreader", "Lora", "Source Serif 4",
                                 "Instrument Serif", "New York", "Georgia", "Palatino", "Baskerville",
                                 "System Fonts", "Abc", "Zed Sans"}));
    // Item 2 is Fraunces, the stored heading font; item 7 is New York, which does not carry the
    // Google mark.
    QVERIFY(list->item(2)->data(FontPickerRow::isCurrentRole).toBool());
    QVERIFY(list->item(2)->data(FontPickerRow::isGoogleRole).toBool());
    QVERIFY(!list->item(7)->data(FontPickerRow::isGoogleRole).toBool());

    QTest::keyClicks(heading->searchField(), "ze");
    // The search ignores case and drops a section title that has no match left, so item 1 is the
    // font itself.
    QCOMPARE(heading->list()->count(), 2); // "System Fonts", "Zed Sans"
    emit heading->list()->itemClicked(heading->list()->item(1));
    QCOMPARE(f.manager->resolve("mine").variables.value("--font-heading"), ThemeFonts::cssFontFamily("Zed Sans"));
    QCOMPARE(heading->currentNameLabel()->text(), "Zed Sans");
    // Choosing a font keeps the list open and the search text in place; only Done folds the list
    // and clears the search.
    QVERIFY(heading->listArea()->isVisible());
    QCOMPARE(heading->searchField()->text(), "ze");
    heading->editButton()->click();
    QCOMPARE(editor.model().picker(0).search, QString());
    QVERIFY(!heading->listArea()->isVisible());
}
