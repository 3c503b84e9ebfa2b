/*
 * Drives a shown icon picker panel with simulated mouse and key events and checks what it reports
 * through its two callbacks. Usage counts and the selected tab live in the user defaults and
 * outlast a panel, so both are cleared before each test.
 */
#include "IconViewTests.h"

#include "ZorvelWorkspace/IconPicker/IconPickerModel.h"
#include "ZorvelWorkspace/IconPicker/IconUsageTracker.h"
#include "ZorvelWorkspaceViews/IconPicker/IconGridView.h"
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"

#include "Platform/UserDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Zorvel;

namespace {

const QString fire = QStringLiteral("\U0001F525");

} // namespace

// The panel starts without usage on its first tab.
void IconPickerViewTests::init()
{
    Platform::UserDefaults::standard().remove(IconUsageTracker::defaultsKey);
    Platform::UserDefaults::standard().remove(IconPickerModel::tabDefaultsKey);
}

void IconPickerViewTests::panelChoosesSearchesAndRemoves()
{
    QStringList chosen;
    int removed = 0;
    IconPickerView panel([&](const QString &icon) { chosen << icon; }, [&] { ++removed; });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.width(), 280);
    IconGridView *grid = panel.grid();
    // No usage yet: the grid starts with "All Emoji" and the curated emoji.
    QCOMPARE(grid->items().front().text, QStringLiteral("All Emoji"));
    QCOMPARE(grid->items().at(2).text, fire);

    // Hovering a cell names its icon in the footer; no click is needed.
    QTest::mouseMove(grid->viewport(), grid->visualRect(2).center());
    QCOMPARE(panel.footer()->text(), QStringLiteral("fire"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(2).center());
    QCOMPARE(chosen, QStringList{fire});
    // The click must also have been counted as usage, not just passed to the callback.
    QCOMPARE(IconUsageTracker::frequentIcons(1), QStringList{fire});

    QTest::mouseClick(panel.tabButton(IconPickerModel::Tab::icon), Qt::LeftButton);
    // The tab is saved as soon as it is clicked, not when the panel closes.
    QCOMPARE(Platform::UserDefaults::standard().string(IconPickerModel::tabDefaultsKey), QStringLiteral("Icon"));
    QTest::keyClicks(panel.searchField(), "heart");
    QStringList cells;
    for (const IconGridLayout::Item &item : grid->items())
        cells << item.text;
    // The texts of all grid items are collected, so this also shows that search results come
    // without a title item. Index 1 below is therefore the second hit.
    QCOMPARE(cells, (QStringList{"heart.fill", "heart.circle.fill"}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(1).center());
    QCOMPARE(chosen.last(), QStringLiteral("heart.circle.fill"));

    QTest::mouseClick(panel.removeButton(), Qt::LeftButton);
    QCOMPARE(removed, 1);
}
