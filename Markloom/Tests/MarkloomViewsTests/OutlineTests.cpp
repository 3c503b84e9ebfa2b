/*
 * Exercises the outline from both ends: messages posted into a fake editor, as the page would send
 * them, change the plugin's state, and jumps asked of the plugin or the list come back as recorded
 * page calls. That state is the headings, the top visible position and whether a jump is still in
 * flight; the active heading follows from the first two. The view's model reads it through the
 * editor's context, so the plugin has to be installed there before messages are posted or the view
 * is given the context. Expected positions and pixel values are worked out by hand in the data
 * rows.
 */
#include "MarkloomTestSupport/FakeEditor.h"

#include "Markloom/Outline/OutlineListModel.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "MarkloomViews/Outline/OutlineView.h"
#include "Platform/UserDefaults.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Markloom;

namespace {

// Builds one heading record as the page reports it. The slug travels as "id", but the plugin makes
// its own ID from level, index and text, so the slug does not show up in the expected items.
QVariantMap heading(const QString &slug, int level, const QString &text, qint64 pos)
{
    return {{"id", slug}, {"level", level}, {"text", text}, {"pos", pos}};
}

QVariantMap headings(const QVariantList &list) { return {{"headings", list}}; }

// An outline plugin on a fake editor, reading its setting from a private store.
struct OutlineEditor {
    // Members are built in the order declared, and the later ones lean on the earlier: dir gives
    // defaults its path, and defaults is passed to the plugin. They go in reverse order, so the
    // folder outlasts the store kept in it.
    QTemporaryDir dir;
    Platform::UserDefaults defaults{dir.filePath("defaults.json")};
    FakeEditor editor;
    std::shared_ptr<OutlinePlugin> outline = std::make_shared<OutlinePlugin>(defaults);

    OutlineEditor() { editor.context.install(outline); }

    // Reports one level 2 heading for each position, with its index in slug and text: {0, 10}
    // gives h0/H0 at 0 and h1/H1 at 10. activeHeading() relies on this naming to work out the ID
    // it expects.
    void loadHeadingsAt(const QList<qint64> &positions)
    {
        QVariantList list;
        for (qsizetype i = 0; i < positions.size(); ++i)
            list << heading(QStringLiteral("h%1").arg(i), 2, QStringLiteral("H%1").arg(i), positions.at(i));
        editor.post("headingsChange", headings(list));
    }
};

} // namespace

// Qt Test runs the private slots as tests; one ending in _data fills the table for the slot of the
// same name, which then runs once for each row with a fresh editor.
class OutlineTests : public QObject {
    Q_OBJECT
private slots:
    void activeHeading_data()
    {
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<int>("active"); // index into positions, -1 for none
        const QList<qint64> three{0, 10, 20};
        // The active heading is the last one at or before the top: 15 lies past 10 but short of
        // 20, so index 1.
        QTest::newRow("between") << three << qint64(15) << 1;
        // The comparison includes the heading's own position, so a top of 20 already activates the
        // heading at 20.
        QTest::newRow("exactly at one") << three << qint64(20) << 2;
        QTest::newRow("past the last") << three << qint64(900) << 2;
        // A top of 3 comes before the first heading at 5, and there is no falling back to the
        // first one.
        QTest::newRow("before the first") << QList<qint64>{5, 10} << qint64(3) << -1;
        QTest::newRow("empty outline") << QList<qint64>{} << qint64(3) << -1;
        // Both headings at 10 qualify for a top of 10; the search has to end on index 2, not stop
        // at index 1.
        QTest::newRow("equal positions: the later") << QList<qint64>{0, 10, 10} << qint64(10) << 2;
    }

    void activeHeading()
    {
        QFETCH(QList<qint64>, positions);
        QFETCH(qint64, top);
        QFETCH(int, active);
        OutlineEditor editor;
        editor.loadHeadingsAt(positions);
        editor.editor.post("scrollPosition", {{"pos", top}});
        QCOMPARE(editor.outline->topVisiblePosition(), top);
        // No active heading is an empty optional, not an empty ID. Otherwise the ID is rebuilt as
        // loadHeadingsAt() named it: for index 1 that is level 2, index 1 and text "H1".
        const std::optional<QString> expected =
            active < 0 ? std::nullopt : std::optional<QString>(OutlinePlugin::headingID(2, active, QStringLiteral("H%1").arg(active)));
        QCOMPARE(editor.outline->activeHeadingID(), expected);
    }

    void headingsFromThePage()
    {
        OutlineEditor editor;
        QSignalSpy changed(editor.outline.get(), &OutlinePlugin::headingsChanged);
        // Two headings share the text "Intro" at level 2, which tests that their IDs still differ.
        const QVariantList list{heading("title", 1, "Title", 0), heading("intro", 2, "Intro", 7),
                                heading("x", 3, "Deep", 12), heading("y", 3, "Deeper", 20),
                                heading("intro-1", 2, "Intro", 31)};
        editor.editor.post("headingsChange", headings(list));
        // The ID is level:index:text, with the index counted over the whole list. The two Intro
        // headings therefore become 2:1:Intro and 2:4:Intro.
        const QList<HeadingItem> expected{{"1:0:Title", 1, "Title", 0}, {"2:1:Intro", 2, "Intro", 7},
                                          {"3:2:Deep", 3, "Deep", 12}, {"3:3:Deeper", 3, "Deeper", 20},
                                          {"2:4:Intro", 2, "Intro", 31}};
        QCOMPARE(editor.outline->headings(), expected);
        // The same outline again: nobody is told.
        editor.editor.post("headingsChange", headings(list));
        QCOMPARE(changed.size(), 1);

        // A record missing a field, or of the wrong kind, drops the whole report.
        QVariantMap noID = heading("a", 1, "A", 0);
        noID.remove("id");
        editor.editor.post("headingsChange", headings({noID}));
        // The first record is sound and the second carries its level as a string. Nothing of the
        // report may be taken, not even the sound record.
        editor.editor.post("headingsChange", headings({heading("a", 1, "A", 0), QVariantMap{{"id", "b"}, {"level", "2"}, {"text", "B"}, {"pos", 4}}}));
        editor.editor.post("headingsChange", {});
        QCOMPARE(editor.outline->headings(), expected);

        // An empty list is a valid report that clears the outline, unlike the message just before
        // it, which has no "headings" entry at all and is dropped.
        editor.editor.post("headingsChange", headings({}));
        QVERIFY(editor.outline->headings().isEmpty());
        QCOMPARE(editor.outline->activeHeadingID(), std::nullopt);
        // One signal for the first report and one for the emptying; the repeated report and the
        // three dropped ones add none.
        QCOMPARE(changed.size(), 2);

        // Equal on every field means equal, whatever produced the item.
        QVERIFY((HeadingItem{"a", 1, "T", 3}) != (HeadingItem{"b", 1, "T", 3}));
    }

    // A click on the heading at 40, then page reports: each step "scroll=<pos>",
    // "user" (a scroll by hand) or "caret=<from>"; the expected top position and
    // whether the jump is still in flight afterwards.
    void scrollInFlight_data()
    {
        QTest::addColumn<bool>("followsCursor");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<bool>("inFlight");
        // The positions passed on the way to 40 must not pull the top back, or the active heading
        // would flicker through the rows between.
        QTest::newRow("the jump's own scrolling is ignored") << true << QStringList{"scroll=12", "scroll=25", "scroll=38"}
                                                             << qint64(40) << true;
        // 12 is ignored as part of the jump, then the scroll by hand ends the jump, so 25 is taken
        // as the new top.
        QTest::newRow("a scroll by hand lets reports through") << true << QStringList{"scroll=12", "user", "scroll=25"}
                                                               << qint64(25) << false;
        // A caret at 41 is within one of the target 40, so the jump goes on and 12 is ignored; the
        // top still moves to 41 because the setting is on.
        QTest::newRow("caret one away keeps it") << true << QStringList{"caret=41", "scroll=12"} << qint64(41) << true;
        // 42 is two from the target, which ends the jump. The top goes to 42 with the caret and
        // then to 12, since scroll reports count again.
        QTest::newRow("caret two away ends it") << true << QStringList{"caret=42", "scroll=12"} << qint64(12) << false;
        QTest::newRow("caret two before ends it") << true << QStringList{"caret=38"} << qint64(38) << false;
        // With the setting off, a caret at 90 still ends the jump but does not move the top, which
        // stays at the clicked 40.
        QTest::newRow("setting off: caret only ends it") << false << QStringList{"caret=90"} << qint64(40) << false;
        QTest::newRow("setting off: caret nearby") << false << QStringList{"caret=40", "scroll=3"} << qint64(40) << true;
        QTest::newRow("undecodable reports change nothing") << true << QStringList{"caret=x", "scroll=x"} << qint64(40) << true;
    }

    void scrollInFlight()
    {
        QFETCH(bool, followsCursor);
        QFETCH(QStringList, steps);
        OutlineEditor editor;
        editor.defaults.set(QLatin1String(OutlinePlugin::followsCursorKey), followsCursor);
        editor.outline->scrollToHeading(40);
        QCOMPARE(editor.editor.calls(), (QList<PageCall>{{"scrollToPosition", {40}}}));
        // The top moves to the target as soon as the jump is asked for; the fake editor has
        // reported no scrolling yet.
        QCOMPARE(editor.outline->topVisiblePosition(), 40);
        QVERIFY(editor.outline->outlineScrollInFlight());
        for (const QString &step : steps) {
            const QString name = step.section(QLatin1Char('='), 0, 0);
            const QString value = step.section(QLatin1Char('='), 1);
            // "x" stays a string, so the report carries a position of the wrong kind; other values
            // are sent as 64-bit numbers. The "user" step has no value and leaves this unused.
            const QVariant number = value == u"x" ? QVariant(value) : QVariant(value.toLongLong());
            if (name == u"scroll")
                editor.editor.post("scrollPosition", {{"pos", number}});
            else if (name == u"user")
                editor.editor.post("userScroll");
            else if (name == u"caret")
                editor.editor.post("selectionChange", {{"from", number}, {"to", number}, {"inTable", false}});
        }
        QTEST(editor.outline->topVisiblePosition(), "top");
        QTEST(editor.outline->outlineScrollInFlight(), "inFlight");
    }

    void caretFollowsOnlyWithTheSetting()
    {
        OutlineEditor editor;
        // Nothing registered or stored: the setting reads off.
        editor.editor.post("selectionChange", {{"from", 30}});
        QCOMPARE(editor.outline->topVisiblePosition(), 0);
        // The default is registered after the plugin was made, and the next caret report already
        // obeys it, so the setting must not be read just once at construction.
        editor.defaults.registerDefaults({{QLatin1String(OutlinePlugin::followsCursorKey), true}});
        editor.editor.post("selectionChange", {{"from", 30}});
        QCOMPARE(editor.outline->topVisiblePosition(), 30);
        editor.editor.post("scrollPosition", {{"pos", 5}}); // the last report decides
        QCOMPARE(editor.outline->topVisiblePosition(), 5);
    }

    void withoutAPageTheJumpIsStillRecorded()
    {
        // This plugin is not installed in a context, so there is no page to call. A jump by
        // position must still set the top and the in-flight mark.
        OutlinePlugin outline;
        outline.scrollToHeadingSlug(QStringLiteral("intro"));
        outline.scrollToHeading(12);
        QCOMPARE(outline.topVisiblePosition(), 12);
        QVERIFY(outline.outlineScrollInFlight());
        outline.clearOutlineScroll();
        QVERIFY(!outline.outlineScrollInFlight());

        OutlineEditor editor;
        editor.outline->scrollToHeadingSlug(QStringLiteral("intro"));
        QCOMPARE(editor.editor.calls(), (QList<PageCall>{{"scrollToHeading", {"intro"}}}));
        // A jump by slug gives the plugin no position to record: the page is asked, but the top
        // stays 0 and no jump is in flight.
        QCOMPARE(editor.outline->topVisiblePosition(), 0);
        QVERIFY(!editor.outline->outlineScrollInFlight());
    }

    void rowLayout_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("textLeft");
        // The text starts at the row's left edge 100, plus 6 to the background and 10 of padding
        // inside it. Levels past the first add 12: level 3 gives 116 + 24 = 140, level 6 gives 116
        // + 60 = 176.
        QTest::newRow("level 1 is flush") << 1 << 100 + 6 + 10;
        QTest::newRow("level 3") << 3 << 100 + 6 + 10 + 24;
        QTest::newRow("level 6") << 6 << 100 + 6 + 10 + 60;
    }

    void rowLayout()
    {
        QFETCH(int, level);
        const OutlineRowLayout layout = OutlineRowLayout::layout(QRect(100, 50, 200, 30), level);
        // The background is the row drawn in by 6 at the sides and 1 at top and bottom: 200 - 12 =
        // 188 wide and 30 - 2 = 28 high.
        QCOMPARE(layout.background, QRect(106, 51, 188, 28));
        QTEST(layout.text.left(), "textLeft");
        QCOMPARE(layout.text.top(), 57);
        // QRect::right() is left + width - 1, hence the extra 1: 106 + 188 - 1 - 10 = 283.
        QCOMPARE(layout.text.right(), 106 + 188 - 1 - 10);
        QCOMPARE(layout.text.height(), 16);
        // The reverse of the layout above: a 16 pixel line plus 6 above and below it and 1 outside
        // the background on both sides makes 30. The two must change together or the text no
        // longer fits its row.
        QCOMPARE(OutlineRowLayout::rowHeight(16), 30);
    }

    void viewShowsTheOutlineAndJumps()
    {
        OutlineView view;
        view.resize(240, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.model()->rowCount(), 0); // no editor
        // Until a background colour is set, the list takes the window's colour, not the usual base
        // colour of an item view.
        QCOMPARE(view.viewport()->palette().color(QPalette::Base), view.palette().color(QPalette::Window));
        view.setBackgroundColor(QColor(10, 20, 30));
        QCOMPARE(view.viewport()->palette().color(QPalette::Base), QColor(10, 20, 30));

        FakeEditor plain; // an editor without an outline
        view.setContext(&plain.context);
        QCOMPARE(view.model()->rowCount(), 0);

        OutlineEditor editor;
        // The headings are posted before the view gets the context, so the view has to pick up an
        // outline that is already there and not wait for the next change.
        editor.editor.post("headingsChange",
                           headings({heading("a", 1, "Intro", 5), heading("b", 3, QString(300, QLatin1Char('w')), 10),
                                     heading("c", 3, "Intro", 20), heading("d", 3, "Intro", 30)}));
        view.setContext(&editor.editor.context);
        OutlineListModel *model = view.outlineModel();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->activeRow(), std::nullopt); // the top (0) lies before the first heading
        QCOMPARE(model->index(3).data(OutlineListModel::LevelRole), QVariant(3));

        // Rows are one line high whatever the text.
        const QRect longRow = view.visualRect(model->index(1));
        QCOMPARE(longRow.height(), view.visualRect(model->index(0)).height());
        QCOMPARE(longRow.width(), view.viewport()->width());

        editor.editor.post("scrollPosition", {{"pos", 12}});
        QCOMPARE(model->activeRow(), 1);
        // The spy starts after row 1 became active, so it counts just what the move from 12 to 15
        // causes, both being between the headings at 10 and 20.
        QSignalSpy rowsChanged(model, &QAbstractItemModel::dataChanged);
        editor.editor.post("scrollPosition", {{"pos", 15}}); // the same heading: no row changes
        QCOMPARE(rowsChanged.size(), 0);

        // A click makes the row active at once and asks the page to scroll there.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model->index(3)).center());
        QCOMPARE(model->activeRow(), 3);
        QCOMPARE(editor.editor.calls(), (QList<PageCall>{{"scrollToPosition", {30}}}));
        int active = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            active += model->index(row).data(OutlineListModel::ActiveRole).toBool();
        QCOMPARE(active, 1);

        // The editor's plugin goes away: the list empties.
        editor.editor.context.uninstall(editor.outline);
        editor.outline.reset();
        QCOMPARE(model->rowCount(), 0);
        // A click on the emptied list has no row and no plugin to reach; it is enough that it does
        // no harm, so nothing is compared afterwards.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    }

    void keyboardWalksTheRowsAndReturnJumps()
    {
        OutlineEditor editor;
        editor.editor.post("headingsChange",
                           headings({heading("a", 1, "One", 5), heading("b", 2, "Two", 10), heading("c", 2, "Three", 20)}));
        // A top of 12 makes row 1 active (10 <= 12 < 20), so the check after Tab can tell the
        // active heading from the first row.
        editor.editor.post("scrollPosition", {{"pos", 12}});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Created before the view, so Tab leads from this field to the list: Qt's tab order
        // follows the order of creation by default.
        auto *before = new QLineEdit(&window);
        auto *view = new OutlineView(&window);
        layout->addWidget(before);
        layout->addWidget(view);
        view->setContext(&editor.editor.context);
        window.resize(240, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Tab reaches the list (a click leaves the keyboard in the editor), at the active heading.
        QCOMPARE(view->focusPolicy(), Qt::TabFocus);
        // Taken while the field has the focus, to compare with the picture once the list has it.
        const QImage unmarked = view->viewport()->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex().row(), 1);
        QVERIFY(view->viewport()->grab().toImage() != unmarked); // the row reached is marked
        // The arrows walk the rows; Return goes to the heading, as a click does.
        QTest::keyClick(view, Qt::Key_Down);
        // Down went from row 1 to row 2, the heading at 20, so that is the position the page is
        // asked for.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(editor.editor.calls(), (QList<PageCall>{{"scrollToPosition", {20}}}));
        QCOMPARE(view->outlineModel()->activeRow(), 2);
    }
};

// The object has no parent, so deleting it is up to the caller.
QObject *makeOutlineTests() { return new OutlineTests; }

#include "OutlineTests.moc"
