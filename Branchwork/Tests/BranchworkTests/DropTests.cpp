/*
 * Proposes drops straight to the list's coordinator, without real mouse events, and checks where
 * they land and what the callbacks get. Validation returns only the operation; the corrected
 * target, the feedback style and the overlay are read back from the view. A test therefore
 * validates first, then reads the view, and hands the view's target to acceptDrop when it tests
 * the drop itself. The fixture's callbacks log their arguments, so a test can also tell that a
 * callback was not asked.
 */
#include "BranchworkTests.h"
#include "ListFixture.h"

#include <QMimeData>

namespace {

// One callback call as it arrived. The item is kept as its path, and stays empty when the callback
// got no item, as for a drop on a section.
struct DropCall {
    QList<QUrl> urls;
    std::optional<QString> item;
    std::optional<AnyHashable> userInfo;
    int childIndex = 0;
};

// A list with a section (userInfo 7) and an untitled section, drag and drop
// on, and callbacks that record their calls.
struct DropFixture {
    QList<DropCall> validations;
    QList<DropCall> performs;
    // Read at the moment of each validation, so a test can change it between two calls without
    // updating the list.
    DragOperations answer = DragOperation::move;
    // These two flags are read while the list value is built, so a change takes effect only after
    // fixture->update().
    bool withValidator = true;
    bool withPerformer = true;
    std::unique_ptr<ListFixture> fixture;
    QMimeData files;

    DropFixture()
    {
        files.setUrls({QUrl::fromLocalFile("/tmp/one.md"), QUrl::fromLocalFile("/tmp/two.md")});
        // The rows of the first section are d at 0, l at 1 and c at 2; the expected drop indexes
        // below count on this order.
        const QList<ZKSection<PathItem>> sections{
            ZKSection<PathItem>(QString("S"), {folder("d", {leaf("d/x")}), leaf("l"), folder("c", {leaf("c/y")})}, AnyHashable(7)),
            ZKSection<PathItem>(std::nullopt, {leaf("top"), folder("t", {leaf("t/y")})})};
        // The configuration runs again for every list value the fixture makes, and its callbacks
        // hold this, so the object must stay where it was built.
        fixture = std::make_unique<ListFixture>(sections, [this](ZKList<PathItem> list) {
            return list.dragAndDrop(
                ZKOutlineView::DropFeedbackStyle::regular,
                [](const PathItem &item) {
                    // A null writer marks this one row as not draggable, while the list as a whole
                    // still has drag and drop.
                    if (item.path == "l")
                        return PasteboardWriter();
                    auto writer = std::make_shared<PasteboardItem>();
                    writer->urls = {QUrl::fromLocalFile("/files/" + item.path)};
                    return writer;
                },
                withValidator ? ZKList<PathItem>::DropValidator([this](const QList<QUrl> &urls, const std::optional<PathItem> &item,
                                                                       const std::optional<AnyHashable> &userInfo, int index) {
                    validations.append({urls, item ? std::optional<QString>(item->path) : std::nullopt, userInfo, index});
                    return answer;
                })
                              : ZKList<PathItem>::DropValidator(),
                withPerformer ? ZKList<PathItem>::DropPerformer([this](const QList<QUrl> &urls, const std::optional<PathItem> &item,
                                                                       const std::optional<AnyHashable> &userInfo, int index) {
                    performs.append({urls, item ? std::optional<QString>(item->path) : std::nullopt, userInfo, index});
                    return true;
                })
                              : ZKList<PathItem>::DropPerformer());
        });
        // Expands d and t but leaves c collapsed. The tests need both kinds: c can still be opened
        // by hovering, t cannot.
        fixture->view()->expand(fixture->indexOf("d"));
        fixture->view()->expand(fixture->indexOf("t"));
        fixture->settle();
    }

    // "" is no row, "#S" the section, anything else an item id.
    OutlineBox *box(const QString &name) const
    {
        // A null box stands for the top level, outside any row.
        if (name.isEmpty())
            return nullptr;
        if (name == "#S")
            return fixture->model()->boxAt(fixture->sectionIndex(0));
        // The pointer is only borrowed from the entry, so look it up again after an update that
        // may drop the node.
        return fixture->coordinator().objCache().value(name).get();
    }
    QString name(OutlineBox *box) const
    {
        if (asSectionNode(box))
            return "#S";
        // A box that is neither a section nor an item gives an empty name, which is what the table
        // expects where a drop has no target.
        auto *node = asItemNode<PathItem>(box);
        return node ? node->value.path : QString();
    }
    DragOperations validate(const QString &proposed, int index, const QMimeData *data = nullptr)
    {
        // The drag always offers a move, whatever answer holds, and the tests' own files unless
        // other data is passed.
        return fixture->coordinator().validateDrop({data ? data : &files, DragOperation::move}, box(proposed), index,
                                                   *fixture->view());
    }
};

} // namespace

void DropTests::retargeting_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("proposedIndex");
    QTest::addColumn<QString>("dropItem");
    QTest::addColumn<int>("dropIndex");
    QTest::addColumn<bool>("asked");
    // Empty has two meanings here: the validator was not asked, or it was asked about a section
    // and got no item. The asked column tells them apart.
    QTest::addColumn<QString>("askedItem");
    QTest::addColumn<bool>("askedWithUserInfo");

    QTest::newRow("top level") << "" << -1 << "" << -1 << false << "" << false;
    QTest::newRow("section, between its rows") << "#S" << 2 << "#S" << 2 << true << "" << true;
    // Any negative index means onto the row, so -5 is expected to come back as -1.
    QTest::newRow("section, onto it") << "#S" << -5 << "#S" << -1 << true << "" << true;
    QTest::newRow("container, between its rows") << "d" << 0 << "d" << 0 << true << "d" << false;
    QTest::newRow("container, onto it") << "c" << -1 << "c" << -1 << true << "c" << false;
    QTest::newRow("leaf in a container") << "d/x" << -1 << "d" << 0 << true << "d" << false;
    // A leaf cannot take children, so the drop moves to its parent at the leaf's own row: l is row
    // 1 of the section, which gives #S and 1.
    QTest::newRow("leaf in a section") << "l" << -1 << "#S" << 1 << true << "" << true;
    // The parent here is the untitled section, which is no drop target, so the drop is refused
    // without asking the validator.
    QTest::newRow("leaf at the top level") << "top" << -1 << "" << -1 << false << "" << false;
    // The proposed index 3 has no effect: the target index comes from the row of t/y in t, which
    // is 0.
    QTest::newRow("leaf in a top-level container") << "t/y" << 3 << "t" << 0 << true << "t" << false;
}

void DropTests::retargeting()
{
    QFETCH(QString, proposed);
    QFETCH(int, proposedIndex);
    QFETCH(QString, dropItem);
    QFETCH(int, dropIndex);
    QFETCH(bool, asked);
    QFETCH(QString, askedItem);
    QFETCH(bool, askedWithUserInfo);

    DropFixture drop;
    // Gives the view a known target, so what is read afterwards does not depend on its initial
    // state.
    drop.fixture->view()->setDropItem(nullptr, -1);
    const DragOperations operation = drop.validate(proposed, proposedIndex);
    QCOMPARE(drop.name(drop.fixture->view()->dropItem()), dropItem);
    QCOMPARE(drop.fixture->view()->dropChildIndex(), dropIndex);
    QCOMPARE(drop.validations.size(), asked ? 1 : 0);
    QCOMPARE(operation, asked ? DragOperation::move : DragOperation::none);
    QCOMPARE(drop.fixture->view()->isDropOverlayShown(), asked);
    if (!asked)
        return;
    const DropCall &call = drop.validations.first();
    QCOMPARE(call.urls, drop.files.urls());
    QCOMPARE(call.item.value_or(QString()), askedItem);
    // Only a drop on the section carries its userInfo; a drop into a container identifies itself
    // by the item instead.
    QCOMPARE(call.userInfo, askedWithUserInfo ? std::optional<AnyHashable>(AnyHashable(7)) : std::nullopt);
    // The validator must see the corrected index, not the proposed one.
    QCOMPARE(call.childIndex, dropIndex);
}

void DropTests::feedbackStyleFollowsThePrivateFlag()
{
    DropFixture drop;
    using Style = ZKOutlineView::DropFeedbackStyle;
    QCOMPARE(drop.fixture->view()->draggingDestinationFeedbackStyle(), Style::regular);
    // The private flag in the answer switches the view to the source list style; the next answer
    // without it brings back the configured style.
    drop.answer = DragOperation::move | DragOperation::privateOperation;
    drop.validate("#S", -1);
    QCOMPARE(drop.fixture->view()->draggingDestinationFeedbackStyle(), Style::sourceList);
    drop.answer = DragOperation::copy;
    drop.validate("#S", -1);
    QCOMPARE(drop.fixture->view()->draggingDestinationFeedbackStyle(), Style::regular);
    // A refused top-level drop restores the style and removes the overlay.
    drop.answer = DragOperation::move | 8;
    drop.validate("#S", -1);
    QVERIFY(drop.fixture->view()->isDropOverlayShown());
    // The answer is left as it was, so the reset below comes from the refusal and not from a new
    // answer.
    drop.validate("", -1);
    QCOMPARE(drop.fixture->view()->draggingDestinationFeedbackStyle(), Style::regular);
    QVERIFY(!drop.fixture->view()->isDropOverlayShown());
}

void DropTests::hoverExpansionOnlyWhenAccepted()
{
    DropFixture drop;
    ZKOutlineView *view = drop.fixture->view();
    // The fixture expanded d; it has to be closed again before a hover can open it further down.
    view->collapse(drop.fixture->indexOf("d"));
    drop.answer = DragOperation::none;
    drop.validate("c", -1);
    QVERIFY(!view->isDragExpandPending());
    drop.answer = DragOperation::move;
    drop.validate("c", -1);
    QVERIFY(view->isDragExpandPending());
    // Moving on to a leaf cancels the expansion pending for c, so c stays collapsed for the rest
    // of the test.
    drop.validate("l", -1);
    QVERIFY(!view->isDragExpandPending());
    drop.validate("t", -1); // already expanded
    QVERIFY(!view->isDragExpandPending());
    drop.validate("d", -1);
    QVERIFY(view->isDragExpandPending());
    // This wait runs the real event loop until the hover delay ends; the long limit only matters
    // when the row fails to open.
    QTRY_VERIFY_WITH_TIMEOUT(view->isExpanded(drop.fixture->indexOf("d")), 30000);
    // The overlay spans the section's header down to its last visible row.
    drop.validate("#S", -1);
    QCOMPARE(view->dropOverlayRect().top(), view->visualRect(drop.fixture->sectionIndex(0)).top());
    // Because c is still collapsed, it is the last visible row of the section; were it open, c/y
    // would be.
    QCOMPARE(view->dropOverlayRect().bottom(), view->visualRect(drop.fixture->indexOf("c")).bottom());
}

void DropTests::dropsWithoutURLsOrCallbacksAreRefused()
{
    DropFixture drop;
    QMimeData text;
    text.setText("not a file");
    // Data without URLs is turned away before the validator is asked, although the target and the
    // answer would allow the drop.
    QCOMPARE(drop.validate("#S", -1, &text), DragOperation::none);
    QVERIFY(drop.validations.isEmpty());
    QVERIFY(!drop.fixture->coordinator().acceptDrop({&text, DragOperation::move}, drop.box("#S"), -1, *drop.fixture->view()));

    drop.withValidator = false;
    drop.withPerformer = false;
    // Rebuilds the list value with empty callbacks; until then the coordinator would still use the
    // old ones.
    drop.fixture->update();
    QCOMPARE(drop.validate("#S", -1), DragOperation::none);
    QVERIFY(!drop.fixture->coordinator().acceptDrop({&drop.files, DragOperation::move}, drop.box("#S"), -1,
                                                    *drop.fixture->view()));
    QVERIFY(drop.performs.isEmpty());
}

void DropTests::acceptUsesTheRetargetedDrop()
{
    DropFixture drop;
    drop.validate("d/x", -1);
    // The second validation must replace the target left by the first, so the accepted drop goes
    // to the section at 1 and not to d at 0.
    drop.validate("l", -1);
    ZKOutlineView *view = drop.fixture->view();
    QVERIFY(view->isDropOverlayShown());
    // Passes the target stored in the view rather than the row under the drag, since acceptDrop is
    // given a target that validation has already corrected.
    QVERIFY(drop.fixture->coordinator().acceptDrop({&drop.files, DragOperation::move}, view->dropItem(),
                                                   view->dropChildIndex(), *view));
    QVERIFY(!view->isDropOverlayShown());
    QCOMPARE(drop.performs.size(), 1);
    QVERIFY(!drop.performs.first().item);
    QCOMPARE(drop.performs.first().userInfo, std::optional<AnyHashable>(AnyHashable(7)));
    QCOMPARE(drop.performs.first().childIndex, 1);

    drop.validate("d/x", -1);
    drop.fixture->coordinator().acceptDrop({&drop.files, DragOperation::move}, view->dropItem(), view->dropChildIndex(), *view);
    QCOMPARE(drop.performs.last().item, std::optional<QString>("d"));
    QCOMPARE(drop.performs.last().childIndex, 0);
}

void DropTests::pasteboardWriterOnlyForItemRows()
{
    DropFixture drop;
    auto &coordinator = drop.fixture->coordinator();
    QCOMPARE(coordinator.pasteboardWriter(drop.box("d"))->urls, QList<QUrl>{QUrl::fromLocalFile("/files/d")});
    QVERIFY(!coordinator.pasteboardWriter(drop.box("l")));
    QVERIFY(!coordinator.pasteboardWriter(drop.box("#S")));
    QVERIFY(drop.fixture->view()->registeredDraggedTypes().contains("text/uri-list"));
    QVERIFY(drop.fixture->model()->flags(drop.fixture->indexOf("d")) & Qt::ItemIsDragEnabled);

    // Without a writer the list neither drags nor takes drops.
    ListFixture plain({ZKSection<PathItem>(QString("S"), {leaf("a")})});
    QVERIFY(plain.view()->registeredDraggedTypes().isEmpty());
    QVERIFY(!(plain.model()->flags(plain.indexOf("a")) & Qt::ItemIsDragEnabled));
    QVERIFY(!plain.coordinator().pasteboardWriter(plain.coordinator().objCache().value("a").get()));
}
