#include "TabContentTests.h"

#include "TabContentTestSupport.h"

#include "Core/Settings/AppSettings.h"
#include "UI/StatusBar/BlockTypePicker.h"
#include "UI/StatusBar/StatusBar.h"

#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/UserDefaults.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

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

void StatusBarTests::narrowBarShowsWholeItems_data()
{
    QTest::addColumn<int>("width");
    for (const int width : {120, 175, 200, 230, 260, 300, 420})
        QTest::addRow("%d px", width) << width;
}

// In a narrow pane (three splits side by side) every item the bar shows is whole, and
// it never ends with a bullet: items that do not fit are left out from the end. Also
// after the bar rebuilt its items while it was on screen (a theme change does that).
void StatusBarTests::narrowBarShowsWholeItems()
{
    QFETCH(int, width);
    QWidget pane;
    auto *layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    Bar bar;
    bar.editor.install<Markloom::DocStatsPlugin>();
    StatusBar &status = bar.make();
    status.setParent(&pane);
    layout->addWidget(&status);
    bar.editor.post(QStringLiteral("docStats"), {{"wordCount", 5}, {"characterCount", 25}, {"lineCount", 2}});
    bar.editor.post(QStringLiteral("taskStats"), {{"totalTasks", 3}, {"completedTasks", 1}});
    pane.resize(width, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));

    const auto check = [&](const char *when) {
        QCoreApplication::processEvents(); // what the layout shows on the next turn
        QList<QWidget *> shown;
        for (QWidget *child : status.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                shown << child;
        }
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (QWidget *item : std::as_const(shown)) {
            QVERIFY2(item->width() >= item->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 is cut").arg(QLatin1String(when), item->metaObject()->className())));
            QVERIFY2(item->geometry().right() < status.width(), when);
        }
        if (!shown.isEmpty()) {
            const auto *last = qobject_cast<QLabel *>(shown.last());
            QVERIFY2(!last || last->text() != u"•", when);
        }
        // A wide bar shows everything.
        if (width >= 420)
            QCOMPARE(shown.size(), status.items().size());
    };
    check("first shown");
    status.setColors(QColor(Qt::darkGray), QColor(Qt::black));
    check("rebuilt on screen");
    bar.editor.post(QStringLiteral("docStats"), {{"wordCount", 12345}, {"characterCount", 67890}, {"lineCount", 321}});
    check("longer counts");
}
