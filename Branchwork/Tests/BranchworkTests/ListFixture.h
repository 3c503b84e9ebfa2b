/*
 * Gives the tests a working list whose inputs they hold themselves. Sections and selection live in
 * the fixture, makeList turns them into a new list value, and update hands that value to the
 * existing view, so changed sections reach the view only through update. Time stands still until a
 * test changes clock and calls fireTimer, while work queued in the event loop runs through settle.
 * The rows can then be compared as one string from shown.
 */
#pragma once

#include "TestItems.h"

#include "Branchwork/ZKListView.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>

using namespace Branchwork;

// A list of PathItems in a window, with a clock and a timer the test moves
// by hand, and Qt's model tester watching every change of the rows.
struct ListFixture {
    using List = ZKList<PathItem>;

    // The list binds to this very object and the callbacks hold this, so the fixture must not be
    // moved.
    QSet<QString> selection;
    QList<ZKSection<PathItem>> sections;
    ZKListController controller;
    qint64 clock = 1000;
    // Holds only the latest scheduled action; scheduling again replaces it. The delay below keeps
    // its value after the action has run.
    std::function<void()> pendingTimer;
    int pendingTimerDelay = -1;
    QList<std::pair<QSet<QString>, bool>> handlerCalls;
    std::function<List(List)> configure = [](List list) { return list; };
    // Declared after the state that the list's callbacks reach, so that state outlives the window
    // when the fixture is destroyed.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ZKListView<PathItem> *list = nullptr;
    // Declared last so that it is destroyed first, before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit ListFixture(QList<ZKSection<PathItem>> initial, std::function<List(List)> configuration = {})
        : sections(std::move(initial))
    {
        // An empty function must not replace the default, or makeList would throw when it calls
        // configure.
        if (configuration)
            configure = std::move(configuration);
        window->resize(300, 400);
        ZKTreeListTiming timing;
        timing.quietWindowMs = 500;
        timing.now = [this] { return clock; };
        timing.schedule = [this](int delay, QObject *, std::function<void()> action) {
            pendingTimerDelay = delay;
            pendingTimer = std::move(action);
        };
        list = new ZKListView<PathItem>(makeList(), window.get(), timing);
        list->view()->resize(300, 400);
        tester = std::make_unique<QAbstractItemModelTester>(list->outlineModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    List makeList()
    {
        List made = List::builder()
                        .sections(sections)
                        .selection(ZKBinding<QSet<QString>>::to(selection))
                        .style(ZKListStyle::defaultStyle())
                        .flat(false)
                        .rowView([](const PathItem &item) { return ZKRowView{item.path + item.label, {}, {}, {}, {}}; })
                        .build()
                        .controller(&controller)
                        .onSelectionChange([this](const QSet<QString> &ids, bool extend) { handlerCalls.append({ids, extend}); });
        // Applied last, so a configuration can add to or replace what was set above.
        return configure(made);
    }

    void update() { list->update(makeList()); }
    void update(QList<ZKSection<PathItem>> next)
    {
        sections = std::move(next);
        update();
    }
    static void settle()
    {
        // Handling one event may queue another, and the later rounds pick that up. The pending
        // timer is not run here.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    void fireTimer()
    {
        // The slot is cleared before the action runs, so an action that schedules again keeps its
        // new timer.
        auto action = std::move(pendingTimer);
        pendingTimer = nullptr;
        if (action)
            action();
    }

    ZKOutlineView *view() const { return list->view(); }
    OutlineModel *model() const { return list->outlineModel(); }
    ZKTreeListCoordinator<PathItem> &coordinator() const { return list->coordinator(); }

    QModelIndex indexOf(const QString &id) const
    {
        const auto node = coordinator().objCache().value(id);
        // An unknown id gives an invalid index, which the model takes as the top level when it is
        // used as a parent.
        return node ? model()->indexFor(node.get()) : QModelIndex();
    }
    bool isExpanded(const QString &id) const { return view()->isExpanded(indexOf(id)); }
    QModelIndex sectionIndex(int row) const { return model()->index(row, 0, {}); }

    // The rows as the view holds them: ids, "#title" for sections, expanded
    // rows followed by their children in brackets.
    QString shown(const QModelIndex &parent = {}) const
    {
        QStringList parts;
        const int count = model()->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            OutlineBox *box = model()->boxAt(index);
            QString text;
            if (auto *section = asSectionNode(box))
                text = QLatin1Char('#') + section->title;
            else if (auto *node = asItemNode<PathItem>(box))
                text = node->value.path + node->value.label;
            // Children of collapsed rows are left out: with empty labels, c prints as "c" when
            // closed and as "c[c/y]" when open.
            if (view()->isExpanded(index))
                text += QLatin1Char('[') + shown(index) + QLatin1Char(']');
            parts.append(text);
        }
        return parts.join(QLatin1Char(' '));
    }
};
