/*
 * Drives the outline list through its view, with mouse clicks, signals and direct view calls, and
 * checks what reaches the caller, the list model and the coordinator. A test builds a ListFixture
 * from sections and, where needed, a function that rebuilds or extends the ZKList. It then changes
 * the caller's state and calls update(), followed by settle() where the effect arrives only after
 * the event loop. What those functions capture by reference is declared before the fixture, so it
 * outlives the list that uses it.
 */
#include "BranchworkTests.h"
#include "ListFixture.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The ids are unique across both sections, because indexOf() finds a row by id alone. Section S is
// sectionIndex(0) and T is sectionIndex(1). With "d" open, the fixture prints the whole as
// "#S[d[d/x] l] #T[m]".
QList<ZKSection<PathItem>> twoSections()
{
    return {ZKSection<PathItem>(QString("S"), {folder("d", {leaf("d/x")}), leaf("l")}),
            ZKSection<PathItem>(QString("T"), {leaf("m")})};
}

// The caller's side of an inline edit: the bound item and what came back.
struct EditCaller {
    // The binding points straight at this member: a test assigns it to start an edit on the next
    // update(), and the list empties it when the edit ends.
    std::optional<QString> item;
    // Holds one entry per callback, in call order, so a comparison also proves that no other
    // callback ran. A cancel carries no text.
    QStringList outcomes;

    // The binding and the three callbacks refer to this object, so it must stay at the same
    // address for as long as the returned list is in use.
    ZKList<PathItem> apply(ZKList<PathItem> list)
    {
        return list.inlineEdit(
            ZKBinding<std::optional<QString>>::to(item), "start", ZKTextRange{0, 3},
            [this](const QString &id, const QString &text) { outcomes.append("commit " + id + " " + text); },
            [this](const QString &id, const QString &text) { outcomes.append("submit " + id + " " + text); },
            [this](const QString &id) { outcomes.append("cancel " + id); });
    }
};

} // namespace

// Follows the edit configuration from the caller into ZKInlineEditState and back. A change of the
// bound id copies it, while the id found at first appearance and an unchanged id do not.
void ListViewTests::inlineEditHandOverAndWriteBack()
{
    EditCaller caller;
    caller.item = "l"; // held at first appearance: not copied
    ListFixture fixture(twoSections(), [&caller](ZKList<PathItem> list) { return caller.apply(list); });
    ZKInlineEditState &state = fixture.list->inlineEditState();
    QVERIFY(!state.editingItemId());

    // Going from "l" to "d" is a change, so this update writes the id, text, range and callbacks
    // into the state.
    caller.item = "d";
    fixture.update();
    QCOMPARE(state.editingItemId(), std::optional<AnyHashable>(AnyHashable(QString("d"))));
    QCOMPARE(state.editingText(), QString("start"));
    QCOMPARE(state.editingSelectRange(), std::optional<ZKTextRange>(ZKTextRange{0, 3}));
    // The stored callbacks take the id back as the item's own type.
    state.editingOnSubmit()(AnyHashable(QString("d")), "renamed");
    state.editingOnCancel()(AnyHashable(QString("d")));
    // The number 42 is not a QString, so it cannot be turned back into an item id and the caller
    // hears nothing: the outcomes hold no "commit" entry.
    state.editingOnCommit()(AnyHashable(42), "ignored");
    QCOMPARE(caller.outcomes, (QStringList{"submit d renamed", "cancel d"}));

    // Naming the item already edited writes nothing.
    state.setEditingText("typed");
    // The commit callback is a good witness for a write, since assigning it announces even when
    // nothing differs. A count of 0 therefore shows that the configuration was left alone, and
    // "typed" survives for the same reason.
    QSignalSpy callbacks(&state, &ZKInlineEditState::editingOnCommitChanged);
    fixture.update();
    QCOMPARE(state.editingText(), QString("typed"));
    QCOMPARE(callbacks.count(), 0);

    // The row ends the edit: the caller's binding is cleared.
    state.setEditingItemId(std::nullopt);
    // The clearing reaches the caller at once, without an update() in between.
    QVERIFY(!caller.item);

    // The caller clears its binding while an edit is shown: the configuration
    // is written again and the edit ends.
    caller.item = "m";
    fixture.update();
    state.setEditingText("typed");
    caller.item.reset();
    fixture.update();
    QVERIFY(!state.editingItemId());
    QCOMPARE(state.editingText(), QString("start"));
    // One write came from starting the edit of "m" and one from clearing the binding. The second
    // also put "start" back over "typed".
    QCOMPARE(callbacks.count(), 2);
}

// Checks that a row's makeInlineEditor widget appears over the row named by the state, goes away
// when the edit ends and returns after a reload.
void ListViewTests::inlineEditorFollowsTheState()
{
    EditCaller caller;
    ListFixture fixture(twoSections(), [&caller](ZKList<PathItem> list) {
        // A fresh list takes over the fixture's sections and selection and gets its own row view.
        // The edit configuration is then put on top by apply().
        return caller.apply(ZKList<PathItem>::builder()
                                .sections(list.sections())
                                .selection(list.selection())
                                .rowView([](const PathItem &item) {
                                    ZKRowView row{item.path, {}, {}, {}, {}};
                                    // The id is copied into the closure because the editor is made
                                    // later, when the item passed to the row function may no
                                    // longer exist.
                                    row.makeInlineEditor = [id = item.path](QWidget *parent, ZKInlineEditState &state) {
                                        auto *field = new QLineEdit(state.editingText(), parent);
                                        // With the field as context object the connection ends
                                        // together with it. The state is held by reference and has
                                        // to outlive the field.
                                        QObject::connect(field, &QLineEdit::returnPressed, field, [field, &state, id] {
                                            // Submitting comes first because it reads the field's
                                            // text. Clearing the id ends the edit, after which the
                                            // row no longer has an editor widget.
                                            state.editingOnSubmit()(AnyHashable(id), field->text());
                                            state.setEditingItemId(std::nullopt);
                                        });
                                        return field;
                                    };
                                    return row;
                                })
                                .build());
    });
    fixture.window->show();
    caller.item = "l";
    fixture.update();
    // The editor is expected straight after update(), with no settle().
    auto *field = qobject_cast<QLineEdit *>(fixture.view()->indexWidget(fixture.indexOf("l")));
    QVERIFY(field);
    QCOMPARE(field->text(), QString("start"));
    field->setText("renamed");
    // One key press runs both steps of the handler: the outcome shows the submit, and the emptied
    // binding shows the end of the edit.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(caller.outcomes, QStringList{"submit l renamed"});
    QVERIFY(!caller.item);
    QVERIFY(!fixture.view()->indexWidget(fixture.indexOf("l")));

    // A full reload brings the editor back over the edited row.
    caller.item = "m";
    fixture.update();
    // The sections are unchanged, so it is refresh() that makes the next update reload the rows.
    fixture.controller.refresh();
    fixture.update();
    fixture.settle();
    QVERIFY(qobject_cast<QLineEdit *>(fixture.view()->indexWidget(fixture.indexOf("m"))));
}

// Checks which clicks toggle a row: a plain click on a container or section does, a Shift-click or
// a click on a leaf does not.
void ListViewTests::clicksToggleContainersAndSections()
{
    ListFixture fixture(twoSections());
    // Without animation a toggle is complete when the click returns, so the next visualRect()
    // gives the final position.
    fixture.view()->setAnimated(false);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QWidget *viewport = fixture.view()->viewport();
    // The position is computed anew for each click, as opening or closing "d" moves the rows below
    // it.
    const auto centreOf = [&](const QModelIndex &index) { return fixture.view()->visualRect(index).center(); };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(fixture.indexOf("d")));
    QVERIFY(fixture.isExpanded("d"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(fixture.indexOf("d")));
    QVERIFY(!fixture.isExpanded("d"));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, centreOf(fixture.indexOf("d")));
    QVERIFY(!fixture.isExpanded("d"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(fixture.indexOf("l")));
    QVERIFY(!fixture.isExpanded("l"));

    // A section row toggles and is never selected.
    fixture.settle();
    // The clicks on "d" and "l" have changed the selection. It is taken after settling, so a
    // difference later could come only from the section click.
    const QSet<QString> before = fixture.list->liveSelection().ids();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(fixture.sectionIndex(1)));
    QVERIFY(!fixture.view()->isExpanded(fixture.sectionIndex(1)));
    QCOMPARE(fixture.list->liveSelection().ids(), before);
    // Sections start expanded, so the first click closed T and this one opens it again.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(fixture.sectionIndex(1)));
    QVERIFY(fixture.view()->isExpanded(fixture.sectionIndex(1)));
}

// The signal is emitted by hand, so no mouse press or release comes with it that could toggle the
// row as well.
void ListViewTests::doubleClickTogglesAndReports()
{
    QStringList reported;
    ListFixture fixture(twoSections(), [&reported](ZKList<PathItem> list) {
        return list.onDoubleClick([&reported](const PathItem &item) { reported.append(item.path); });
    });
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    emit fixture.view()->doubleClicked(fixture.indexOf("d"));
    QVERIFY(fixture.isExpanded("d"));
    emit fixture.view()->doubleClicked(fixture.indexOf("l"));
    emit fixture.view()->doubleClicked(fixture.sectionIndex(1));
    // The section row was toggled like the container but adds nothing to the report, which holds
    // item rows only.
    QVERIFY(!fixture.view()->isExpanded(fixture.sectionIndex(1)));
    QCOMPARE(reported, (QStringList{"d", "l"}));
}

// Checks that the model's collapsed set follows the view for section rows, and that a reload takes
// the collapsed state from before.
void ListViewTests::sectionCollapseIsRecorded()
{
    ListFixture fixture(twoSections());
    ZKListModel<QString> &model = fixture.list->model();
    fixture.view()->collapse(fixture.sectionIndex(0));
    // The section is recorded under its identity, which is the title here as there is no userInfo.
    QCOMPARE(model.collapsedSections(), QSet<AnyHashable>{AnyHashable(QString("S"))});
    // Container rows leave the set alone, so its size stays 1. "d" remains expanded from here on,
    // which is why the last comparison shows "d[d/x]".
    fixture.view()->collapse(fixture.indexOf("d"));
    fixture.view()->expand(fixture.indexOf("d"));
    QCOMPARE(model.collapsedSections().size(), 1);
    fixture.view()->expand(fixture.sectionIndex(0));
    QVERIFY(model.collapsedSections().isEmpty());

    // A collapsed section stays collapsed through reloads; the others are expanded.
    fixture.view()->collapse(fixture.sectionIndex(1));
    fixture.controller.refresh();
    fixture.update();
    fixture.settle();
    // Brackets hold the rows of an expanded parent. "#T" without brackets is therefore a collapsed
    // section.
    QCOMPARE(fixture.shown(), QString("#S[d[d/x] l] #T"));
}

// Follows row holders through their life: built on first read, cached by id, given new content
// when the item changes, queued when the row leaves and handed to a new id.
void ListViewTests::hostedRowsAreCachedAndReused()
{
    int builds = 0;
    ListFixture fixture({ZKSection<PathItem>(QString("S"), {leaf("a"), leaf("b"), leaf("c"), leaf("d")})},
                        [&builds](ZKList<PathItem> list) {
                            return ZKList<PathItem>::builder()
                                .sections(list.sections())
                                .selection(list.selection())
                                .rowView([&builds](const PathItem &item) {
                                    // Counts the calls of the row function, so the test can tell a
                                    // cached answer from a rebuilt one.
                                    ++builds;
                                    // The text joins path and label, so a changed label shows in
                                    // the row while the id stays the same.
                                    return ZKRowView{item.path + item.label, {}, {}, {}, {}};
                                })
                                .build();
                        });
    auto &coordinator = fixture.coordinator();
    // Reading the row's data puts its holder into the cache, from which the next line takes it.
    QCOMPARE(fixture.indexOf("a").data().toString(), QString("a"));
    const auto holder = coordinator.viewCache().value("a");
    const int before = builds;
    QCOMPARE(fixture.indexOf("a").data().toString(), QString("a"));
    QCOMPARE(coordinator.viewCache().value("a"), holder);
    QCOMPARE(builds, before);

    // A changed item rebuilds its row's content only.
    PathItem relabelled = leaf("a");
    // The label takes part in PathItem's equality, so the list sees changed data under the
    // unchanged id "a".
    relabelled.label = "!";
    fixture.update({ZKSection<PathItem>(QString("S"), {relabelled, leaf("b"), leaf("c"), leaf("d")})});
    fixture.settle();
    QCOMPARE(fixture.indexOf("a").data().toString(), QString("a!"));

    // Rows leaving the list keep at most two holders for reuse; the next new
    // id takes the most recently queued one.
    for (const QString id : {"a", "b", "c", "d"})
        fixture.indexOf(id).data();
    fixture.update({ZKSection<PathItem>(QString("S"), {})});
    fixture.settle();
    // Four holders leave the cache together and two of them are kept.
    QCOMPARE(coordinator.reuseQueue().size(), 2);
    QVERIFY(coordinator.viewCache().isEmpty());
    const auto reused = coordinator.reuseQueue().last();
    // A queued holder has let go of its item, so no old data is kept alive by the queue.
    QVERIFY(!reused->model().item());
    fixture.update({ZKSection<PathItem>(QString("S"), {leaf("e")})});
    fixture.settle();
    QCOMPARE(fixture.indexOf("e").data().toString(), QString("e"));
    // The same holder object now serves "e". The test keeps its own shared reference, so equal
    // pointers mean real reuse.
    QCOMPARE(coordinator.viewCache().value("e"), reused);
    QCOMPARE(reused->model().itemId(), QString("e"));
}

// Runs the controller against a live view and then against one that has been destroyed.
void ListViewTests::controllerOperatesTheView()
{
    ListFixture fixture(twoSections());
    QCOMPARE(fixture.controller.outlineView(), fixture.view());
    fixture.view()->collapse(fixture.sectionIndex(1));
    fixture.controller.scrollToSelection(); // nothing selected: nothing happens
    fixture.controller.expandAll();
    QCOMPARE(fixture.shown(), QString("#S[d[d/x] l] #T[m]"));
    // Expanding everything also removes T from the recorded collapsed sections, so a later reload
    // would not close it again.
    QVERIFY(fixture.list->model().collapsedSections().isEmpty());

    // The controller lets go of a view that is gone.
    fixture.window.reset();
    // Destroying the window takes the view with it, and the controller then reports no view. The
    // second expandAll() has nothing to work on and must simply return.
    QVERIFY(!fixture.controller.outlineView());
    fixture.controller.expandAll();
}

namespace {

// A header that draws nothing and writes each call it gets to a shared log. The name passed in
// tells which factory made it and for which section.
class TestHeader : public ZKSectionView, public ZKSectionHoverable {
public:
    explicit TestHeader(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    void paint(QPainter *, const QStyleOptionViewItem &) const override {}
    void setHovered(bool hovered) override { m_log->append(m_name + (hovered ? " in" : " out")); }
    // Returning true claims the press wherever it lands, which keeps the list from toggling the
    // section.
    bool pressButton(const QRect &, const QPoint &) override
    {
        m_log->append(m_name + " button");
        return true;
    }
    bool contextMenu(QMenu &menu) override
    {
        menu.addAction(m_name);
        return true;
    }

private:
    QString m_name;
    // Not owned: the log must outlive the headers, which the test ensures by declaring it before
    // the fixture.
    QStringList *m_log;
};

} // namespace

// Gives the list both a sectionHeader and a sectionView factory. The expected entries all begin
// with "view", so sectionView is the one used when both are set.
void ListViewTests::sectionHeadersAndMenus()
{
    QStringList log;
    ListFixture fixture(twoSections(), [&log](ZKList<PathItem> list) {
        return ZKList<PathItem>::builder()
            .sections(list.sections())
            .selection(list.selection())
            .rowView([](const PathItem &item) {
                ZKRowView row{item.path, {}, {}, {}, {}};
                // Only "l" gets a menu, which leaves "m" as the example of an item row without
                // one.
                if (item.path == "l")
                    row = zkListContextMenu(row, [](QMenu &menu) { menu.addAction("Rename"); });
                return row;
            })
            .sectionHeader([&log](const QString &title, const std::optional<AnyHashable> &) {
                return std::make_shared<TestHeader>("header " + title, &log);
            })
            .sectionView([&log](const QString &title, const std::optional<AnyHashable> &, ZKListModel<QString> &) {
                return std::make_shared<TestHeader>("view " + title, &log);
            })
            .build();
    });
    fixture.view()->setAnimated(false);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QWidget *viewport = fixture.view()->viewport();
    // Both points can be kept for the whole test, because no row is expanded or collapsed in it.
    const QPoint first = fixture.view()->visualRect(fixture.sectionIndex(0)).center();
    const QPoint second = fixture.view()->visualRect(fixture.sectionIndex(1)).center();

    // Moving from one header to the next tells the first before the second.
    QTest::mouseMove(viewport, first);
    QTest::mouseMove(viewport, second);
    // Leaving for an item row gives T its "out" entry, since no other header takes over the hover.
    QTest::mouseMove(viewport, fixture.view()->visualRect(fixture.indexOf("l")).center());
    QCOMPARE(log, (QStringList{"view S in", "view S out", "view T in", "view T out"}));

    // A press a header's button takes neither toggles nor selects.
    log.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
    QCOMPARE(log, QStringList{"view S button"});
    QVERIFY(fixture.view()->isExpanded(fixture.sectionIndex(0)));

    // Menus come from the row's content or the header; none elsewhere.
    const auto menuTitles = [&](const QPoint &point) {
        QStringList titles;
        // Where there is no menu the result tests false, and the list of titles stays empty.
        if (auto menu = fixture.view()->menuAt(point)) {
            for (QAction *action : menu->actions())
                titles.append(action->text());
        }
        return titles;
    };
    QCOMPARE(menuTitles(fixture.view()->visualRect(fixture.indexOf("l")).center()), QStringList{"Rename"});
    QCOMPARE(menuTitles(fixture.view()->visualRect(fixture.indexOf("m")).center()), QStringList{});
    QCOMPARE(menuTitles(second), QStringList{"view T"});
    // This point is two pixels above the viewport's lower edge, below the last row, so it belongs
    // to neither an item nor a header.
    QCOMPARE(menuTitles(QPoint(5, viewport->height() - 2)), QStringList{});
}
