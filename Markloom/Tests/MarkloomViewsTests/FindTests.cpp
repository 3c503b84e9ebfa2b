/*
 * Qt Test cases that check the find plugin's state, the bar's layout arithmetic and the live bar
 * widget against a fake page. Requests to open go to the plugin directly or as messages posted by
 * the page, and what the plugin and bar send back is recorded as scripts, which the tests compare
 * as an ordered list of calls. Answers to the selection query are held until a test releases them,
 * so races between typing, dismissing and answering can be played out step by step. The layout
 * tests mostly call static functions with plain sizes, while the widget tests put a real bar in a
 * pane and drive it with keys and clicks.
 */
#include "MarkloomTestSupport/FakeEditor.h"
#include "TestSupport/TestWidgets.h"

#include "Markloom/Find/FindPlugin.h"
#include "MarkloomViews/Find/FindBarButton.h"
#include "MarkloomViews/Find/FindBarPlugin.h"
#include "MarkloomViews/Find/FindBarView.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/SemanticColors.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Markloom;

namespace {

// A page whose answers to "getSelectedText" the test gives by hand, in order.
class ManualPage : public FakeScriptHost {
public:
    using FakeScriptHost::FakeScriptHost;
    // Completions not yet answered, oldest first.
    QList<Completion> pending;

    // Holds back only the selection query; other scripts get the base class's handling at once.
    void evaluate(const QString &script, Completion completion) override
    {
        if (script.contains(QLatin1String("getSelectedText"))) {
            // The base class is bypassed here, so the script is recorded by hand; otherwise the
            // query would be absent from the calls the tests compare.
            scripts.append(script);
            pending.append(completion);
            return;
        }
        FakeScriptHost::evaluate(script, completion);
    }
    // Answers the oldest open query. With none open, QVERIFY records a failure and returns from
    // this method only, so the calling test goes on to its next step.
    void answer(const QVariant &value)
    {
        QVERIFY(!pending.isEmpty());
        pending.takeFirst()(Outcome{value, std::nullopt});
    }
};

// A find plugin on a fake editor, the page answering by hand.
struct FindEditor {
    // Must stay the first member: the page's initializer takes the address of its context, and
    // members are built in order of declaration.
    FakeEditor editor;
    ManualPage *page = new ManualPage(&editor.context);
    // Read through the lambda each time the plugin asks, so a test can flip it after construction.
    // The lambda captures this, so a FindEditor must stay where it was built.
    bool canFind = true;
    std::shared_ptr<FindPlugin> find = std::make_shared<FindPlugin>([this] { return canFind; });

    FindEditor()
    {
        editor.context.bridge()->setScriptHost(page);
        editor.context.install(find);
    }
    // The calls since the scripts were last cleared, in order, each as its name and a list of
    // arguments, such as find ["foo"].
    QStringList calls() const
    {
        QStringList list;
        for (const PageCall &call : pageCalls(*page))
            list << QString::fromUtf8(toString(call));
        return list;
    }
};

// The editor pane's part: it shows the find bar plugin's accessory view while find
// is open.
struct FindPane {
    QWidget pane;
    FindBarPlugin provider;
    // Clears itself when the bar is deleted, which lets tests see the bar go and lets the handler
    // below take in a new one.
    QPointer<FindBarView> bar;

    explicit FindPane(std::shared_ptr<FindPlugin> find) : provider(find)
    {
        pane.resize(800, 500);
        // Acts only on opening, and the check on bar keeps it from fetching a view twice. Closing
        // needs nothing here: the pane is not what removes the bar.
        QObject::connect(&provider, &FindBarPlugin::isVisibleChanged, &pane, [this, find] {
            if (find->isVisible() && !bar) {
                bar = static_cast<FindBarView *>(provider.accessoryView());
                bar->setParent(&pane);
                // Changing a widget's parent hides it, so it has to be shown explicitly.
                bar->show();
            }
        });
    }
};

using TestSupport::showActive;

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row.
class FindTests : public QObject {
    Q_OBJECT
private slots:
    // Each step: show[=text], useSelection, post:<type>[=selection | !], wait (a turn of
    // the event loop), answer=<text> or answer! (a reply that is not text), type=<text>
    // (the user edits the field), dismiss, detach (the page goes away).
    void showRequests_data()
    {
        // No bar view exists in these rows. A type= step therefore changes the query without a
        // find call, because it is the open bar that sends one when the query changes.
        QTest::addColumn<bool>("canFind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QStringList>("calls");

        // Requests to open are dropped before the page is even asked for its selection, yet the
        // two stepping messages pass whatever canFind says.
        QTest::newRow("cannot find: only stepping goes out")
            << false
            << QStringList{"show", "wait", "useSelection", "wait", "post:showFind=x", "post:useSelectionForFind=y",
                           "post:findNextKey", "post:findPreviousKey"}
            << false << "" << false << QStringList{"findNext []", "findPrevious []"};
        QTest::newRow("nothing selected: empty focused bar")
            << true << QStringList{"show", "wait", "answer="} << true << "" << true << QStringList{"getSelectedText []"};
        // Text from the page is searched for straight away, unlike an empty answer, which opens
        // the bar without a find call.
        QTest::newRow("selection becomes the search")
            << true << QStringList{"show", "wait", "answer=foo"} << true << "foo" << true
            << QStringList{"getSelectedText []", "find [\"foo\"]"};
        // The bar has the keyboard from the request on: what is typed before the page's
        // answer is the search, and the selection is not put over it.
        QTest::newRow("typing before the answer keeps what was typed")
            << true << QStringList{"show", "type=abc", "wait", "answer=sel"} << true << "abc" << true
            << QStringList{"getSelectedText []"};
        // Answers are released in order, so "one" belongs to the first request. That request has
        // been superseded, and its text must cause no search.
        QTest::newRow("second request wins")
            << true << QStringList{"show", "wait", "useSelection", "wait", "answer=one", "answer=two"} << true << "two"
            << true << QStringList{"getSelectedText []", "getSelectedText []", "find [\"two\"]"};
        // The late answer must neither reopen the bar nor set the query.
        QTest::newRow("dismiss cancels the wait")
            << true << QStringList{"show", "wait", "dismiss", "answer=sel"} << false << "" << false
            << QStringList{"getSelectedText []", "clearFind []"};
        // Here no event loop turn comes between the two steps. The query still precedes clearFind,
        // so it is sent within show itself and not on a later turn.
        QTest::newRow("dismiss before the answer")
            << true << QStringList{"show", "dismiss", "wait", "answer=sel"} << false << "" << false
            << QStringList{"getSelectedText []", "clearFind []"};
        // The number 5 counts as no selection: the bar opens and the earlier query stays.
        QTest::newRow("reply that is not text")
            << true << QStringList{"type=kept", "show", "wait", "answer!"} << true << "kept" << true
            << QStringList{"getSelectedText []"};
        // The first step, "show=", passes an empty text, which is not the same as passing none: it
        // opens the bar without asking the page, so only the second show adds a query.
        QTest::newRow("reopening keeps the typed text")
            << true << QStringList{"show=", "type=typed", "show", "wait", "answer="} << true << "typed" << true
            << QStringList{"getSelectedText []"};
        QTest::newRow("no page: opens with the query unchanged")
            << true << QStringList{"detach", "type=keep", "show", "wait"} << true << "keep" << true << QStringList{};
        // The message carries the selection itself, so no query to the page and no wait are
        // needed.
        QTest::newRow("page request opens at once")
            << true << QStringList{"post:showFind=sel"} << true << "sel" << true << QStringList{"find [\"sel\"]"};
        QTest::newRow("page request for the selection")
            << true << QStringList{"post:useSelectionForFind=abc"} << true << "abc" << true
            << QStringList{"find [\"abc\"]"};
        // Covers both a selection of the wrong type and a missing one; either opens the bar with
        // the query as it was and sends no find.
        QTest::newRow("page request without a text selection")
            << true << QStringList{"type=q", "post:showFind!", "post:useSelectionForFind"} << true << "q" << true
            << QStringList{};
    }

    // Plays the steps of one row on a fresh editor, then compares the final state and the whole
    // list of calls.
    void showRequests()
    {
        QFETCH(bool, canFind);
        QFETCH(QStringList, steps);
        FindEditor editor;
        editor.canFind = canFind;
        FindPlugin &find = *editor.find;
        for (const QString &step : steps) {
            // Splits at the first equals sign: "post:showFind=x" gives "post:showFind" and "x". A
            // step without the sign gives an empty value, so code that must tell "show" from
            // "show=" looks at the step itself.
            const QString name = step.section(QLatin1Char('='), 0, 0);
            const QString value = step.section(QLatin1Char('='), 1);
            if (name == u"show")
                find.show(step.contains(QLatin1Char('=')) ? std::optional<QString>(value) : std::nullopt);
            else if (name == u"useSelection")
                find.useSelectionForFind();
            else if (name == u"wait")
                QCoreApplication::processEvents();
            else if (name == u"answer")
                editor.page->answer(value);
            else if (name == u"answer!")
                editor.page->answer(5);
            else if (name == u"type")
                find.setQuery(value);
            else if (name == u"dismiss")
                find.dismiss();
            else if (name == u"detach")
                editor.editor.context.bridge()->setScriptHost(nullptr);
            else if (name.startsWith(u"post:")) {
                QString type = name.mid(5);
                QVariantMap payload;
                // A trailing exclamation mark asks for a selection that is not text:
                // "post:showFind!" posts showFind with the number 5. With neither mark nor equals
                // sign the payload stays empty.
                if (type.endsWith(QLatin1Char('!'))) {
                    type.chop(1);
                    payload.insert("selection", 5);
                } else if (step.contains(QLatin1Char('='))) {
                    payload.insert("selection", value);
                }
                editor.editor.post(type, payload);
            } else {
                // A misspelt step fails the row instead of being skipped unnoticed.
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        // One more turn lets queued work finish, so a late effect would show up in the checks
        // below.
        QCoreApplication::processEvents();
        QTEST(find.isVisible(), "visible");
        QTEST(find.query(), "query");
        QTEST(find.isFieldFocused(), "focused");
        QTEST(editor.calls(), "calls");
    }

    // Checks which result messages the plugin accepts, when it signals a change, and what
    // dismissing resets.
    void resultsAndDismiss()
    {
        FindEditor editor;
        FindPlugin &find = *editor.find;
        QSignalSpy counts(&find, &FindPlugin::matchCountChanged);
        QSignalSpy current(&find, &FindPlugin::currentMatchChanged);
        // A message counts only as a whole: with current missing, or given as text in the next
        // one, the valid count of 3 is ignored too.
        editor.editor.post("findResults", {{"count", 3}});
        editor.editor.post("findResults", {{"count", 3}, {"current", "1"}});
        QCOMPARE(find.matchCount(), 0);
        editor.editor.post("findResults", {{"count", 3}, {"current", 1}});
        // A whole number may arrive as a double. It equals the count already held, so no second
        // signal is sent.
        editor.editor.post("findResults", {{"count", 3.0}, {"current", 1}});
        QCOMPARE(find.matchCount(), 3);
        QCOMPARE(find.currentMatch(), 1);
        QCOMPARE(counts.size(), 1);
        // Taken as reported, without clamping.
        editor.editor.post("findResults", {{"count", 3}, {"current", 7}});
        QCOMPARE(find.currentMatch(), 7);
        // Two changes, from 0 to 1 and from 1 to 7; the repeated 1 signals nothing.
        QCOMPARE(current.size(), 2);

        find.show(QStringLiteral("word"));
        editor.editor.post("dismissFind");
        QVERIFY(!find.isVisible());
        QCOMPARE(find.query(), u"");
        QCOMPARE(find.matchCount(), 0);
        QCOMPARE(find.currentMatch(), 0);
        QVERIFY(!find.isFieldFocused());
        QCOMPARE(editor.page->focusRequests, 1);
        // Dismissing a hidden bar still ends the page's search and returns focus.
        find.dismiss();
        QCOMPARE(editor.calls(), (QStringList{"find [\"word\"]", "clearFind []", "clearFind []"}));
        QCOMPARE(editor.page->focusRequests, 2);
    }

    // Find and the selection command both begin by asking the page for its selection; the stepping
    // commands go straight out.
    void menuCommands_data()
    {
        QTest::addColumn<FindPlugin::Command>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("find") << FindPlugin::Command::Find << "Find…" << "Ctrl+F" << QStringList{"getSelectedText []"};
        QTest::newRow("next") << FindPlugin::Command::FindNext << "Find Next" << "Ctrl+G" << QStringList{"findNext []"};
        QTest::newRow("previous") << FindPlugin::Command::FindPrevious << "Find Previous" << "Ctrl+Shift+G"
                                  << QStringList{"findPrevious []"};
        QTest::newRow("selection") << FindPlugin::Command::UseSelectionForFind << "Use Selection for Find" << "Ctrl+E"
                                   << QStringList{"getSelectedText []"};
    }

    void menuCommands()
    {
        QFETCH(FindPlugin::Command, command);
        FindEditor editor;
        QTEST(FindPlugin::title(command), "title");
        // toString gives the portable form by default, so the expected text is the same on every
        // platform.
        QTEST(FindPlugin::keySequence(command).toString(), "keys");
        editor.find->perform(command);
        QCoreApplication::processEvents();
        QTEST(editor.calls(), "calls");
        QVERIFY(editor.find->canFind());
        // The plugin keeps no copy of the answer: it asks the predicate again and sees the change.
        editor.canFind = false;
        QVERIFY(!editor.find->canFind());
    }

    // An empty query gives an empty label even when counts are left over, here 5 and 1. The
    // current match is printed unchecked, so 0 of 3 is valid output.
    void matchLabel_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("label");
        QTest::newRow("no search") << "" << 5 << 1 << "";
        QTest::newRow("no matches") << "x" << 0 << 0 << "No matches";
        QTest::newRow("second of seven") << "x" << 7 << 2 << "2 of 7";
        QTest::newRow("current as reported") << "x" << 3 << 0 << "0 of 3";
    }

    void matchLabel()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(int, current);
        QTEST(FindBarView::matchLabel(query, count, current), "label");
    }

    void barSizes()
    {
        // Expected is the text width plus 2, rounded up, and at least 80: 60 gives 80, 78.2 makes
        // 80.2 and so 81, and 100 gives 102.
        QCOMPARE(FindBarView::matchLabelWidth(60.0), 80);
        QCOMPARE(FindBarView::matchLabelWidth(78.0), 80);
        QCOMPARE(FindBarView::matchLabelWidth(78.2), 81);
        QCOMPARE(FindBarView::matchLabelWidth(100.0), 102);
        QVERIFY(FindBarView::matchLabelWidth() >= 80);
        // Field and label share 220 points, with the field never under 100: 220 - 80 = 140, 220 -
        // 100 = 120, and a label of 300 leaves the field at 100.
        QCOMPARE(FindBarView::idealFieldWidth(80), 140);
        QCOMPARE(FindBarView::idealFieldWidth(100), 120);
        QCOMPARE(FindBarView::idealFieldWidth(300), 100);
        // The fixed parts add up to 156: two insets of 14, the icon's 14, three gaps of 10, and 84
        // for the buttons (two steps of 30 and the last button's 24).
        QCOMPARE(FindBarView::idealWidth(80), 28 + 14 + 30 + 84 + 140 + 80);

        // The same sum with the field at its widest, 220, which makes 456, the bar width used in
        // the next two checks.
        QCOMPARE(FindBarView::maximumWidth(80), 28 + 14 + 30 + 84 + 220 + 80);
        // Centred at the top: (800 - 456) / 2 = 172. A parent narrower than the bar gets a bar of
        // its own width, starting at 0.
        QCOMPARE(FindBarView::frameInParent(QSize(800, 500), 456, 40), QRect(172, 0, 456, 40));
        QCOMPARE(FindBarView::frameInParent(QSize(300, 500), 456, 40), QRect(0, 0, 300, 40));

        // This constructor takes the button colour and then the window colour. The light palette's
        // surface comes from Base; the dark one's is the window colour made partly see-through.
        QPalette light(Qt::black, QColor(236, 236, 236));
        light.setColor(QPalette::Base, Qt::white);
        QCOMPARE(FindBarView::surfaceColor(light), QColor(Qt::white));
        const QPalette dark(Qt::white, QColor(40, 40, 40));
        const QColor material = FindBarView::surfaceColor(dark);
        // rgb() leaves the real alpha out, so the colour is compared here and the transparency on
        // its own below.
        QCOMPARE(material.rgb(), QColor(40, 40, 40).rgb());
        QVERIFY(material.alpha() < 255);

        QCOMPARE(FindBarButton::circleColor(true, true, light), Platform::SemanticColors::quaternaryLabel(light));
        QCOMPARE(FindBarButton::circleColor(true, true, light).alpha(), 26);
        // Both flags must be true for a visible circle; either one false gives full transparency.
        QCOMPARE(FindBarButton::circleColor(true, false, light).alpha(), 0);
        QCOMPARE(FindBarButton::circleColor(false, true, light).alpha(), 0);
    }

    // The tab's accessory strip makes itself as tall as the bar's size hint and puts the
    // bar at its top: the whole bar shows, the 8 points above its surface included (its
    // bottom edge used to be cut off by those 8 points).
    void barFitsAStripAsTallAsItsSizeHint()
    {
        FindEditor editor;
        editor.find->show(QStringLiteral("x"));
        // Declared after the editor so that the strip and its bar are destroyed first, while the
        // plugin the bar points to still exists.
        QWidget strip;
        auto *bar = new FindBarView(editor.find.get(), &strip);
        strip.resize(bar->sizeHint());
        bar->setGeometry(strip.rect());
        showActive(strip);
        QCOMPARE(bar->geometry(), strip.rect());
        // The parts sit in the surface, below the margin, with its insets above and below.
        QCOMPARE(bar->field()->geometry().top(), FindBarView::topMargin + FindBarView::verticalInset);
        // bottom() is the last row inside a QRect, one less than top plus height, hence the added
        // 1 here and in the other edge checks.
        QCOMPARE(bar->field()->geometry().bottom() + 1 + FindBarView::verticalInset, strip.height());
        QCOMPARE(bar->closeButton()->geometry().center().y(), bar->field()->geometry().center().y());
    }

    // The whole row: every part, the field between its least and its widest width.
    void barLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<int>("field");
        // The width of everything but field and label: 156.
        const int fixed = 28 + 14 + 30 + 84;
        QTest::newRow("ideal") << FindBarView::idealWidth(80) << 80 << 140;
        // The field stops at 220 however wide the bar gets.
        QTest::newRow("wider than ideal") << fixed + 600 << 80 << 220;
        // What the label leaves over goes to the field: 159 - 80 = 79.
        QTest::newRow("the field gives way to the label") << fixed + 159 << 80 << 79;
        // The narrowest whole row with an 80 label: 156 + 80 + 24 = 260. One point less switches
        // to the compact layout tested further down.
        QTest::newRow("field at its minimum") << fixed + 104 << 80 << 24;
        QTest::newRow("long label, widest") << FindBarView::maximumWidth(120) << 120 << 220;
        QTest::newRow("long label, ideal") << FindBarView::idealWidth(120) << 120 << 100;
        // The label would leave 500 - 250 = 250, which is still capped at 220.
        QTest::newRow("label wider than the field can flex") << fixed + 500 << 250 << 220;
    }

    void barLayout()
    {
        QFETCH(int, width);
        QFETCH(int, labelWidth);
        // The text width of 30 is less than the label's slot on purpose: in the whole row the
        // label takes the full slot, so its position does not shift with the text.
        const FindBarView::Geometry parts = FindBarView::arrange(QSize(width, 40), labelWidth, 30);
        QTEST(parts.field.width(), "field");
        QCOMPARE(parts.icon.left(), 14);
        // Inset, icon and gap.
        QCOMPARE(parts.field.left(), 14 + 14 + 10);
        QCOMPARE(parts.label, QRect(parts.field.right() + 1 + 10, parts.field.top(), labelWidth, parts.field.height()));
        QCOMPARE(parts.previous.left(), parts.label.right() + 1 + 10);
        QCOMPARE(parts.next.left(), parts.previous.left() + 30);
        QCOMPARE(parts.close.left(), parts.next.left() + 30);
        QCOMPARE(parts.close.size(), QSize(24, 24));
        QCOMPARE(parts.close.center().y(), parts.field.center().y());
    }

    // Narrower than the whole row: tighter, no magnifying glass, the label as wide as its
    // text; the chevrons go before the label, the label before the field's least width.
    void compactBarLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("labelText");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("labelShown");
        QTest::addColumn<bool>("chevronsShown");
        // Insets 2 × 12, spacing 4 after the field and after the label, buttons 24 + 2 + 24 + 2 + 24.
        const int insets = 2 * FindBarView::compactInset;
        // The 4 is the gap after the field and 76 the three buttons with their gaps, 104 in all. A
        // shown label adds its text width and a gap of its own, so 60 costs 64.
        const int chevronsAndClose = insets + 4 + 76;
        // 259 - 104 - 64 leaves the field 91.
        QTest::newRow("just under the whole row") << 259 << 60 << 259 - chevronsAndClose - 64 << true << true;
        // 24 + 64 beyond the fixed 104 is the last width, 192, at which everything fits.
        QTest::newRow("all, field at its least") << chevronsAndClose + 24 + 64 << 60 << 24 << true << true;
        // At 191 the field would drop to 23, so the chevrons go and free 52: 23 + 52 = 75.
        QTest::newRow("chevrons go first") << chevronsAndClose + 24 + 63 << 60 << 24 + 63 - 12 << true << false;
        // With no text the gap after the label goes too, leaving 150 - 104 = 46 for the field.
        QTest::newRow("no label text: no slot") << 150 << 0 << 150 - chevronsAndClose << false << true;
        // At 139 the label without chevrons would leave the field 23, one too few. Dropping the
        // label instead makes room for the chevrons again, and the field gets 139 - 104 = 35.
        QTest::newRow("then the label, the chevrons come back") << chevronsAndClose + 24 + 63 - 52 << 60 << 24 + 63 - 52
                                                               << false << true;
        // At 104 wide the chevrons would leave the field nothing, so both they and the label go.
        QTest::newRow("only the field and close") << insets + 80 << 60 << 80 - 4 - 24 << false << false;
        // Insets, gap and close button alone need 52. At 40 the field shrinks to nothing, but the
        // close button is still laid out.
        QTest::newRow("close even where the field has no room") << 40 << 60 << 0 << false << false;
    }

    void compactBarLayout()
    {
        QFETCH(int, width);
        QFETCH(int, labelText);
        QFETCH(bool, labelShown);
        QFETCH(bool, chevronsShown);
        const FindBarView::Geometry parts = FindBarView::arrange(QSize(width, 40), 80, labelText);
        QTEST(parts.field.width(), "field");
        QVERIFY(parts.icon.isEmpty());
        QCOMPARE(parts.field.left(), FindBarView::compactInset);
        QCOMPARE(!parts.label.isEmpty(), labelShown);
        QCOMPARE(!parts.previous.isEmpty() && !parts.next.isEmpty(), chevronsShown);
        // Walks the row from left to right; a part that is not shown takes up neither its width
        // nor its gap.
        int x = parts.field.right() + 1 + 4;
        if (labelShown) {
            QCOMPARE(parts.label.left(), x);
            QCOMPARE(parts.label.width(), labelText);
            x += labelText + 4;
        }
        if (chevronsShown) {
            QCOMPARE(parts.previous.left(), x);
            QCOMPARE(parts.next.left(), x + 26);
            x += 52;
        }
        // The centre of a 24-high QRect is 11 below its top, as integer division rounds 11.5 down.
        QCOMPARE(parts.close, QRect(x, parts.field.center().y() - 11, 24, 24));
        // Below 52 the right inset cannot be kept: at 40 the button starts at 12 + 4 = 16 and ends
        // right at the bar's edge.
        if (width >= 2 * FindBarView::compactInset + 4 + 24)
            QCOMPARE(parts.close.right() + 1 + FindBarView::compactInset, width);
    }

    void narrowBarKeepsCloseAndCount_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        // A whole row needs at least 260, since the label slot is never under 80, so the first
        // three widths use the compact layout.
        for (const int width : {175, 200, 240, 300}) {
            QTest::addRow("%d px, no matches", width) << width << 0 << "No matches";
            QTest::addRow("%d px, counted", width) << width << 7 << "2 of 7";
        }
    }

    // An editor in a narrow pane (three splits side by side): the close button and the
    // match count stay whole inside the bar, and the field gives up its width for them.
    // The chevrons, which step through matches, stay while there are any.
    void narrowBarKeepsCloseAndCount()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        FindEditor editor;
        FindPane pane(editor.find);
        pane.pane.resize(width, 400);
        showActive(pane.pane);
        editor.find->show(QStringLiteral("seed"));
        QVERIFY(pane.bar);
        FindBarView *bar = pane.bar;
        editor.editor.post("findResults", {{"count", count}, {"current", count ? 2 : 0}});
        QCoreApplication::processEvents();

        QVERIFY(QRect(QPoint(), pane.pane.size()).contains(bar->geometry()));
        QTEST(bar->matchLabelView()->text(), "label");
        // Kept in left-to-right order, which the overlap check below relies on.
        QList<QWidget *> shown{bar->field(), bar->matchLabelView()};
        // Without matches the chevrons may give up their room, so they are checked only when there
        // is something to step through.
        if (count > 0)
            shown << bar->previousButton() << bar->nextButton();
        shown << bar->closeButton();
        for (QWidget *part : std::as_const(shown)) {
            QVERIFY2(part->isVisible(), part->metaObject()->className());
            QVERIFY2(bar->rect().contains(part->geometry()), part->metaObject()->className());
        }
        // Left to right, none over another.
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i - 1]->geometry().right() < shown[i]->geometry().left());
        const QLabel *label = bar->matchLabelView();
        // The label must hold its full text, not merely be visible.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(bar->field()->width() >= FindBarView::fieldMinimumWidth);
    }

    // One long session with a bar: type, seed, step, resize, dismiss and reopen. Clearing the
    // scripts between phases makes each expected list cover its own phase only; other state
    // carries over, so the order of the phases matters.
    void barTypesStepsAndDismisses()
    {
        FindEditor editor;
        FindPlugin &find = *editor.find;
        FindPane pane(editor.find);
        showActive(pane.pane);

        find.show(QStringLiteral("seed")); // into a hidden bar: the page hears the text once
        QVERIFY(pane.bar);
        FindBarView *bar = pane.bar;
        QCOMPARE(bar->parentWidget(), &pane.pane);
        QCOMPARE(bar->geometry(), QRect((800 - bar->width()) / 2, 0, FindBarView::maximumWidth(FindBarView::matchLabelWidth()),
                                        bar->sizeHint().height()));
        QCOMPARE(bar->field()->text(), u"seed");
        // Focus can arrive only after further events, hence the retrying check.
        QTRY_VERIFY(bar->field()->hasFocus());
        QVERIFY(find.isFieldFocused());
        // The page keeps the bar's height clear above the note while it is open.
        QCOMPARE(editor.calls(), (QStringList{"find [\"seed\"]", QStringLiteral("setTopInset [%1]").arg(bar->height())}));
        // A query is set but no results have been reported, so the count is still 0 and there is
        // nothing to step to.
        QCOMPARE(bar->matchLabelView()->text(), u"No matches");
        QVERIFY(!bar->previousButton()->isEnabled() && !bar->nextButton()->isEnabled());
        QVERIFY(bar->closeButton()->isEnabled());

        editor.page->scripts.clear();
        find.setQuery(QString());
        QTest::keyClicks(bar->field(), "ab");
        QTest::keyClick(bar->field(), Qt::Key_Backspace);
        QTest::keyClick(bar->field(), Qt::Key_Backspace);
        // The first, empty search comes from setQuery, as the open bar passes on changes made by
        // the plugin too. Each key then sends its own search without delay.
        QCOMPARE(editor.calls(), (QStringList{"find [\"\"]", "find [\"a\"]", "find [\"ab\"]", "find [\"a\"]", "find [\"\"]"}));
        QCOMPARE(bar->matchLabelView()->text(), u"");

        // Seeding an open bar: the bar's own search and the plugin's.
        editor.page->scripts.clear();
        find.show(QStringLiteral("again"));
        QCOMPARE(editor.calls(), (QStringList{"find [\"again\"]", "find [\"again\"]"}));
        QCOMPARE(bar->field()->text(), u"again");

        // Ctrl+F in the field selects its text instead of reaching the window's "Find…".
        int windowFinds = 0;
        QAction windowFind;
        windowFind.setShortcut(FindPlugin::keySequence(FindPlugin::Command::Find));
        pane.pane.addAction(&windowFind);
        connect(&windowFind, &QAction::triggered, [&] { ++windowFinds; });
        // Without this, text that was already selected could pass the check below.
        bar->field()->deselect();
        QTest::keyClick(bar->field(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(bar->field()->selectedText(), u"again");
        QCOMPARE(windowFinds, 0);

        // Return and Shift-Return step whatever the counts say.
        editor.page->scripts.clear();
        // No results have been reported yet and the chevrons are disabled, but the keys must step
        // anyway.
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(editor.calls(), (QStringList{"findNext []", "findPrevious []"}));

        editor.editor.post("findResults", {{"count", 7}, {"current", 2}});
        QCOMPARE(bar->matchLabelView()->text(), u"2 of 7");
        QVERIFY(bar->previousButton()->isEnabled() && bar->nextButton()->isEnabled());
        editor.page->scripts.clear();
        QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
        QTest::mouseClick(bar->previousButton(), Qt::LeftButton);
        QCOMPARE(editor.calls(), (QStringList{"findNext []", "findPrevious []"}));

        // A narrow editor keeps the label: the field gives way; a wide one gives it back.
        pane.pane.resize(260, 500);
        QCOMPARE(bar->width(), 260);
        QVERIFY(!bar->matchLabelView()->isHidden());
        // With a label slot of 80 the whole row just fits at this width: 260 - 156 - 80 = 24.
        QCOMPARE(bar->field()->width(), FindBarView::fieldMinimumWidth);
        pane.pane.resize(800, 500);
        QCOMPARE(bar->field()->width(), FindBarView::fieldMaximumWidth);

        // Escape dismisses: the bar goes, the editor gets focus back.
        editor.page->scripts.clear();
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!find.isVisible());
        QCOMPARE(editor.calls(), (QStringList{"clearFind []", "setTopInset [0]"}));
        QCOMPARE(editor.page->focusRequests, 1);
        // The bar is not necessarily gone when the key press returns, so the check waits for its
        // deletion.
        QTRY_VERIFY(!pane.bar);
        QVERIFY(!pane.provider.accessoryView());

        // Opened again: an empty field; the close button dismisses.
        find.show(QString());
        QVERIFY(pane.bar);
        // Dismissing cleared the query, so the new bar does not bring back "again".
        QCOMPARE(pane.bar->field()->text(), u"");
        QCOMPARE(pane.provider.accessoryPlacement(), WebViewAccessoryPlacement::TopCenter);
        QTest::mouseClick(pane.bar->closeButton(), Qt::LeftButton);
        QVERIFY(!find.isVisible());
        QTRY_VERIFY(!pane.bar);
    }
};

// Returns the tests as a plain QObject, so a runner needs no declaration of the class; the caller
// takes ownership.
QObject *makeFindTests() { return new FindTests; }

#include "FindTests.moc"
