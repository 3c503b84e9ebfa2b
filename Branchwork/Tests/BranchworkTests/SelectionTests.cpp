/*
 * Checks the selection in both directions: a set the caller pushes through update(), and a change
 * made in the view that travels to the caller. A push opens the ancestors, selects the rows and
 * fills the live and committed selections without calling the handler. A view change reaches the
 * live selection at once, while the model, the binding and the handler follow when settle() runs
 * the event loop.
 */
#include "BranchworkTests.h"
#include "ListFixture.h"

using Sections = QList<ZKSection<PathItem>>;

namespace {

// A collapsed section holding a folder tree, an untitled section with its
// own folder, and a second section.
Sections nestedSections()
{
    // Items of an untitled section stand at the top level without a section row. The collapsible
    // rows are "Deep" at sectionIndex(1) and "Other" at sectionIndex(2).
    return {ZKSection<PathItem>(std::nullopt, {folder("u", {leaf("u/x")})}),
            ZKSection<PathItem>(QString("Deep"), {folder("a", {folder("a/b", {leaf("a/b/c")}), leaf("a/z")})}),
            ZKSection<PathItem>(QString("Other"), {leaf("o")})};
}

// Starts with both titled sections closed, and the folders have not been opened either, so a
// pushed item has to be uncovered first.
std::unique_ptr<ListFixture> collapsedFixture()
{
    auto fixture = std::make_unique<ListFixture>(nestedSections());
    fixture->view()->collapse(fixture->sectionIndex(1));
    fixture->view()->collapse(fixture->sectionIndex(2));
    fixture->settle();
    return fixture;
}

// Reads the ids from the view's own selection, independent of what the list's models claim.
QSet<QString> selectedRows(const ListFixture &fixture)
{
    QSet<QString> ids;
    for (const QModelIndex &index : fixture.view()->selectionModel()->selectedRows()) {
        // A section row has no item node and is skipped, so it would not show up in the result.
        if (auto *node = asItemNode<PathItem>(fixture.model()->boxAt(index)))
            ids.insert(node->value.path);
    }
    return ids;
}

} // namespace

// The columns are the set pushed, the rows expected to be selected and the containers expected to
// be open afterwards.
void SelectionTests::pushExpandsAncestorsAndSelectsWithoutEcho_data()
{
    QTest::addColumn<QSet<QString>>("wanted");
    QTest::addColumn<QSet<QString>>("rows");
    QTest::addColumn<QStringList>("expanded");
    QTest::newRow("item in a collapsed section") << QSet<QString>{"o"} << QSet<QString>{"o"} << QStringList{};
    // Reaching "a/b/c" takes the section, then "a", then "a/b". The two containers are listed and
    // the section is implied.
    QTest::newRow("item several levels deep") << QSet<QString>{"a/b/c"} << QSet<QString>{"a/b/c"} << QStringList{"a", "a/b"};
    // Here "a/z" becomes visible as soon as "a" opens, while "a/b/c" needs "a/b" too. Both must be
    // selected in the end.
    QTest::newRow("one under the other's collapsed folder")
        << QSet<QString>{"a/z", "a/b/c"} << QSet<QString>{"a/z", "a/b/c"} << QStringList{"a", "a/b"};
    QTest::newRow("untitled section") << QSet<QString>{"u/x"} << QSet<QString>{"u/x"} << QStringList{"u"};
    // The id without a row selects nothing, yet it does not keep "o" from being selected.
    QTest::newRow("unknown id ignored") << QSet<QString>{"o", "nowhere"} << QSet<QString>{"o"} << QStringList{};
}

void SelectionTests::pushExpandsAncestorsAndSelectsWithoutEcho()
{
    QFETCH(QSet<QString>, wanted);
    QFETCH(QSet<QString>, rows);
    QFETCH(QStringList, expanded);
    auto fixture = collapsedFixture();
    // The fixture's selection member is the caller's side of the binding; update() is what brings
    // it to the list.
    fixture->selection = wanted;
    fixture->update();
    fixture->settle();
    QCOMPARE(selectedRows(*fixture), rows);
    for (const QString &id : expanded)
        QVERIFY2(fixture->isExpanded(id), qPrintable(id));
    // The whole wanted set, also ids without a row, is the live and committed selection.
    QCOMPARE(fixture->list->liveSelection().ids(), wanted);
    QCOMPARE(fixture->list->model().selection(), wanted);
    // The caller already knows the set it pushed, so the handler must stay silent.
    QVERIFY(fixture->handlerCalls.isEmpty());
}

// The list remembers the last set pushed and skips an equal one, so a plain update does not undo
// what the user selected since.
void SelectionTests::repeatedPushDoesNothing()
{
    auto fixture = collapsedFixture();
    fixture->selection = {"nowhere"};
    fixture->update();
    fixture->settle();
    QVERIFY(selectedRows(*fixture).isEmpty());
    // When none of the pushed ids has a row, nothing is committed. This differs from a mixed set,
    // which is committed whole.
    QVERIFY(fixture->list->model().selection().isEmpty());

    fixture->selection = {"o"};
    fixture->update();
    fixture->settle();
    // The user selects another row; pushing the same caller set again does not
    // win it back until an apply step clears the memory of the last push.
    fixture->view()->setCurrentIndex(fixture->indexOf("u"));
    fixture->settle();
    QCOMPARE(selectedRows(*fixture), QSet<QString>{"u"});
    // The user's choice of "u" has been written to the caller's variable, so it is set back by
    // hand to the set pushed last.
    fixture->selection = {"o"};
    fixture->update();
    fixture->settle();
    QCOMPARE(selectedRows(*fixture), QSet<QString>{"u"});
}

// Emptying the selection takes another path than pushing ids, as the handler is called for it.
void SelectionTests::emptyPushClearsTheView()
{
    ListFixture fixture(nestedSections());
    fixture.selection = {"o"};
    fixture.update();
    fixture.settle();
    fixture.selection = {};
    fixture.update();
    fixture.settle();
    QVERIFY(selectedRows(fixture).isEmpty());
    QVERIFY(fixture.list->liveSelection().ids().isEmpty());
    // The clearing is made like a user change and reported as one.
    QCOMPARE(fixture.handlerCalls.size(), 1);
    QVERIFY(fixture.handlerCalls.first().first.isEmpty());
}

// Checks the timing and number of reports for changes made in the view. The steps build on each
// other, so the expected call counts run through the whole test.
void SelectionTests::userSelectionReachesModelAndHandlerLater()
{
    ListFixture fixture(nestedSections());
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    const QRect row = fixture.view()->visualRect(fixture.indexOf("o"));
    QTest::mouseClick(fixture.view()->viewport(), Qt::LeftButton, {}, row.center());
    // Straight after the click only the live selection has changed. The model and the handler are
    // checked to be still untouched.
    QCOMPARE(fixture.list->liveSelection().ids(), QSet<QString>{"o"});
    QVERIFY(fixture.list->model().selection().isEmpty());
    QVERIFY(fixture.handlerCalls.isEmpty());
    fixture.settle();
    QCOMPARE(fixture.list->model().selection(), QSet<QString>{"o"});
    QCOMPARE(fixture.selection, QSet<QString>{"o"});
    QCOMPARE(fixture.handlerCalls.size(), 1);
    // The second value of a call is false after a plain click and true after the Ctrl-click below.
    QVERIFY(!fixture.handlerCalls.first().second);

    // A Ctrl-click extends; section rows never enter the selection.
    QTest::mouseClick(fixture.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      fixture.view()->visualRect(fixture.indexOf("u")).center());
    QTest::mouseClick(fixture.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      fixture.view()->visualRect(fixture.sectionIndex(1)).center());
    fixture.settle();
    QCOMPARE(fixture.list->model().selection(), (QSet<QString>{"o", "u"}));
    // The two Ctrl-clicks add a single call, for the row "u"; the section click adds none.
    QCOMPARE(fixture.handlerCalls.size(), 2);
    QVERIFY(fixture.handlerCalls.last().second);

    // A change that ends equal to the committed selection is not reported.
    fixture.view()->selectionModel()->select(fixture.indexOf("u"), QItemSelectionModel::Select);
    // "u" was already selected, so the selection ends equal to the committed one and the count
    // stays at 2.
    fixture.settle();
    QCOMPARE(fixture.handlerCalls.size(), 2);

    // Away and back within one turn: the model ends where the view is.
    fixture.view()->selectionModel()->select(fixture.indexOf("u"), QItemSelectionModel::Deselect);
    fixture.view()->selectionModel()->select(fixture.indexOf("u"), QItemSelectionModel::Select);
    fixture.settle();
    QCOMPARE(fixture.list->model().selection(), (QSet<QString>{"o", "u"}));
    QCOMPARE(fixture.selection, (QSet<QString>{"o", "u"}));
    // Removing and restoring "u" are reported separately, which takes the count from 2 to 4
    // although the set ends as it began.
    QCOMPARE(fixture.handlerCalls.size(), 4);

    // Changes made while the list reloads or pushes a selection are not reported.
    fixture.view()->selectionModel()->clearSelection();
    fixture.settle();
    // The clearing above may be reported, so the count is taken after it has settled and before
    // the push begins.
    const int calls = fixture.handlerCalls.size();
    fixture.selection = {"a"};
    fixture.update();
    fixture.settle();
    QCOMPARE(fixture.handlerCalls.size(), calls);
    QCOMPARE(fixture.list->liveSelection().ids(), QSet<QString>{"a"});
}

// Checks the adapter by itself first, then inside a list. It presents an optional id as a set with
// no or one element.
void SelectionTests::singleSelectionAdapter()
{
    std::optional<QString> single;
    const auto adapted = zkSingleSelectionAdapter<QString>(ZKBinding<std::optional<QString>>::to(single));
    QVERIFY(adapted.value().isEmpty());
    adapted.write({"a"});
    QCOMPARE(single, std::optional<QString>("a"));
    // The value is read through to the variable, so it follows the write without making a new
    // adapter.
    QCOMPARE(adapted.value(), QSet<QString>{"a"});
    adapted.write({});
    QVERIFY(!single);

    ListFixture fixture(nestedSections(), [&single](ZKList<PathItem> list) {
        return ZKList<PathItem>::builder()
            .sections(list.sections())
            .singleSelection(ZKBinding<std::optional<QString>>::to(single))
            .rowView(list.makeRowView())
            .build();
    });
    // Choosing singleSelection in the builder also limits the view to one selected row.
    QCOMPARE(fixture.view()->selectionMode(), QAbstractItemView::SingleSelection);
    fixture.settle();
    // Making the row current selects it as a user would, and after settling the id arrives in the
    // caller's optional.
    fixture.view()->setCurrentIndex(fixture.indexOf("o"));
    fixture.settle();
    QCOMPARE(single, std::optional<QString>("o"));
}
