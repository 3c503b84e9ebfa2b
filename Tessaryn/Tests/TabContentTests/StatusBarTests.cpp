#include "TabContentTests.h"

#include "TabContentTestSupport.h"

#include "Core/Settings/AppSettings.h"
#include "UI/StatusBar/BlockTypePicker.h"
#include "UI/StatusBar/StatusBar.h"

#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/UserDefaults.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

using I = StatusBarItem;

struct Bar {
    Bar()
        : defaults(dir.filePath(QStringLiteral("defaults.json")))
        , appSettings(defaults)
        , settings(defaults)
    {
    }
    StatusBar &make(std::optional<QColor> text = std::nullopt)
    {
        bar = std::make_unique<StatusBar>(&editor.context, text, std::nullopt, appSettings, &settings);
        return *bar;
    }
    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < bar->items().size(); ++i)
            list << bar->itemText(i);
        return list;
    }

    QTemporaryDir dir;
    Platform::UserDefaults defaults;
    AppSettings appSettings;
    Markloom::SettingsStore settings;
    TestEditor editor;
    std::unique_ptr<StatusBar> bar;
};

} // namespace

void StatusBarTests::countsFollowTheStatistics()
{
    Bar bar;
    bar.editor.install<Markloom::DocStatsPlugin>();
    StatusBar &status = bar.make();
    QCOMPARE(status.items(), (QList<I>{I::blockTypePicker, I::separator, I::words, I::separator, I::characters, I::separator, I::lines}));

    bar.editor.post(QStringLiteral("docStats"), {{"wordCount", 1}, {"characterCount", 1234}, {"lineCount", 2}});
    QCOMPARE(bar.texts(), (QStringList{"Paragraph", "•", "1 words", "•", "1234 characters", "•", "2 lines"}));

    // Task items bring the button behind one more bullet; none take it away again.
    bar.editor.post(QStringLiteral("taskStats"), {{"totalTasks", 3}, {"completedTasks", 1}});
    QCOMPARE(status.items().mid(7), (QList<I>{I::separator, I::taskButton}));
    QCOMPARE(status.itemText(8), u"1/3");
    bar.editor.post(QStringLiteral("taskStats"), {{"totalTasks", 0}, {"completedTasks", 0}});
    QCOMPARE(status.items().size(), 7);
}

void StatusBarTests::withoutStatisticsOnlyThePickerShows()
{
    Bar bar;
    StatusBar &status = bar.make();
    QCOMPARE(status.items(), (QList<I>{I::blockTypePicker, I::separator}));
    QVERIFY(status.picker());
    // Without a selection plugin the picker reads "Paragraph".
    QCOMPARE(status.picker()->text(), u"Paragraph");
}

void StatusBarTests::pickerSwitchRemovesPickerAndBullet()
{
    Bar bar;
    bar.editor.install<Markloom::DocStatsPlugin>();
    StatusBar &status = bar.make();
    bar.defaults.set(AppSettings::keys().blockTypePicker.key(), false);
    QCOMPARE(status.items().first(), I::words);
    QVERIFY(!status.picker());
    bar.defaults.set(AppSettings::keys().blockTypePicker.key(), true);
    QCOMPARE(status.items().first(), I::blockTypePicker);
}

void StatusBarTests::taskButtonTogglesTheSharedSetting()
{
    Bar bar;
    auto stats = bar.editor.install<Markloom::DocStatsPlugin>();
    stats->setTasks(2, 1);
    StatusBar &first = bar.make();
    // A second editor's bar over the same store.
    TestEditor other;
    other.install<Markloom::DocStatsPlugin>()->setTasks(5, 0);
    StatusBar second(&other.context, std::nullopt, std::nullopt, bar.appSettings, &bar.settings);

    QVERIFY(first.taskButton() && second.taskButton());
    QCOMPARE(first.taskButton()->toolTip(), u"Hide completed tasks");
    QTest::mouseClick(first.taskButton(), Qt::LeftButton);
    QCOMPARE(first.taskButton()->toolTip(), u"Show completed tasks");
    QCOMPARE(second.taskButton()->toolTip(), u"Show completed tasks");
    QCOMPARE(second.itemText(second.items().size() - 1), u"0/5");
    QTest::mouseClick(second.taskButton(), Qt::LeftButton);
    QCOMPARE(first.taskButton()->toolTip(), u"Hide completed tasks");

    // The setting lives in memory only: a new store (a relaunch) starts with it off.
    Markloom::SettingsStore relaunched(bar.defaults);
    QTest::mouseClick(first.taskButton(), Qt::LeftButton);
    StatusBar afterRelaunch(&bar.editor.context, std::nullopt, std::nullopt, bar.appSettings, &relaunched);
    QCOMPARE(afterRelaunch.taskButton()->toolTip(), u"Hide completed tasks");
}

void StatusBarTests::pickerNamesTheBlockAndSendsTheChosenAction()
{
    Bar bar;
    auto selection = bar.editor.install<Markloom::SelectionPlugin>();
    StatusBar &status = bar.make(QColor(Qt::red));
    BlockTypePicker *picker = status.picker();
    QVERIFY(picker);
    QCOMPARE(picker->palette().color(QPalette::ButtonText), QColor(Qt::red));
    selection->setCurrentBlockType(QStringLiteral("heading"));
    selection->setCurrentBlockLevel(2);
    QCOMPARE(picker->text(), u"Heading 2");

    // Groups in order, a separator between each.
    QStringList entries;
    for (QAction *action : picker->menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"Paragraph", "-", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6",
                                   "-", "Bullet List", "Ordered List", "Task List", "-", "Code Block", "Blockquote"}));
    picker->menu()->actions().first()->trigger();
    QCOMPARE(bar.editor.commands->actions, QStringList{"paragraph"});
    // The picker changes nothing itself: the label waits for the page's report.
    QCOMPARE(picker->text(), u"Heading 2");
}

// The picker's hover panel is drawn from the palette of the window it is in: dark in a
// dark window, also after the theme changes (it stayed a white box).
void StatusBarTests::pickerPanelFollowsTheWindowPalette()
{
    QWidget window; // outlives the bar, which leaves it first
    Bar bar;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    window.setPalette(dark);
    StatusBar &status = bar.make(QColor(150, 150, 150));
    status.setParent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const BlockTypePicker *picker = status.picker();
    QVERIFY(picker);
    QCOMPARE(picker->palette().color(QPalette::Button), QColor(60, 60, 60));
    QCOMPARE(picker->palette().color(QPalette::ButtonText), QColor(150, 150, 150));

    dark.setColor(QPalette::Button, QColor(80, 80, 80));
    window.setPalette(dark);
    QCOMPARE(picker->palette().color(QPalette::Button), QColor(80, 80, 80));
    QCOMPARE(picker->palette().color(QPalette::ButtonText), QColor(150, 150, 150));
}
