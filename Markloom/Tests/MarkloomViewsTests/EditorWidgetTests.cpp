/*
 * Checks the autocomplete panel, the cursor override view and the auto-focus text field as real
 * widgets, without a web page. Placement is tested as a plain calculation from rectangles, and the
 * panel is then followed from mounting through moving to closing. The field tests cover pasting,
 * key callbacks, the select-all shortcut, the focus binding and the size hint. Tests that depend
 * on focus or clicks show their window through showActive first, since a widget has keyboard focus
 * only while its window is active.
 */
#include "MarkloomViews/InlineAutocompletePanel.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "MarkloomViews/UI/CursorOverrideView.h"
#include "TestSupport/TestWidgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace Markloom;
using Policy = InlineAutocompletePanel::ResizePolicy;

namespace {

// A widget that counts the clicks it receives.
class ClickCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The base handler is not called, so the press stays accepted and stops here. A press that a
    // child ignores travels up to this widget and is counted as well.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Clicks where the window system would deliver it: the topmost child under the point.
void clickAt(QWidget &window, QPoint position)
{
    // childAt() passes over hidden children and gives null where there is none, in which case the
    // window itself takes the click. The point is then mapped into the target's own coordinates.
    QWidget *target = window.childAt(position);
    if (!target)
        target = &window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, position));
}

using TestSupport::showActive;

} // namespace

// Qt Test runs each _data method before the test of the same name, and QFETCH finds the columns by
// name and type. A renamed or retyped column has to change in both places.
class EditorWidgetTests : public QObject {
    Q_OBJECT
private slots:
    void panelPlacement_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QRectF>("host");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("prefersAbove");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("above");

        // The panel is 280 wide and keeps a gap of 4 from the anchor. In the first row the anchor
        // ends at 250 + 20 = 270, so the panel starts at 274 and ends at 574, inside the host's
        // 600.
        const QRectF host(0, 0, 800, 600);
        QTest::newRow("room below") << QRectF(100, 250, 10, 20) << host << 300.0 << false << QRectF(100, 274, 280, 300) << false;
        // Below the anchor only 600 - 524 = 76 is left, so the panel goes above, with its top at
        // 500 - 4 - 300 = 196.
        QTest::newRow("near the bottom: above") << QRectF(100, 500, 10, 20) << host << 300.0 << false << QRectF(100, 196, 280, 300) << true;
        QTest::newRow("prefers above and fits") << QRectF(100, 400, 10, 20) << host << 300.0 << true << QRectF(100, 96, 280, 300) << true;
        // The preference gives way when the height does not fit: above there is 100 - 4 = 96,
        // while below 124 + 300 = 424 is within the host.
        QTest::newRow("prefers above, no room") << QRectF(100, 100, 10, 20) << host << 300.0 << true << QRectF(100, 124, 280, 300) << false;
        // Both sides have 196 (200 - 4 above, 400 - 204 below). The tie goes above, and the height
        // is cut from 300 to 196.
        QTest::newRow("neither fits, equal: above") << QRectF(100, 200, 10, 0) << QRectF(0, 0, 800, 400) << 300.0 << false
                                                    << QRectF(100, 0, 280, 196) << true;
        // Above there is 96 and below 400 - 124 = 276, so the larger side wins and the panel
        // shrinks to fill it.
        QTest::newRow("neither fits, more below") << QRectF(100, 100, 10, 20) << QRectF(0, 0, 800, 400) << 300.0 << false
                                                  << QRectF(100, 124, 280, 276) << false;
        // Both sides come to -4. The height stops at 0 rather than going negative, and the tie
        // again goes above, which puts the empty frame at -4.
        QTest::newRow("no room at all") << QRectF(100, 0, 10, 100) << QRectF(0, 0, 800, 100) << 300.0 << false
                                        << QRectF(100, -4, 280, 0) << true;
        // Sideways the panel keeps 4 from the host's edges: 800 - 280 - 4 = 516 here, and x 1
        // becomes 4 in the next row.
        QTest::newRow("right edge") << QRectF(700, 250, 10, 20) << host << 300.0 << false << QRectF(516, 274, 280, 300) << false;
        QTest::newRow("left edge") << QRectF(1, 250, 10, 20) << host << 300.0 << false << QRectF(4, 274, 280, 300) << false;
        // A panel of 280 cannot fit in a host of 200, so it starts at the host's left edge and
        // keeps its full width.
        QTest::newRow("narrow host") << QRectF(50, 250, 10, 20) << QRectF(0, 0, 200, 600) << 300.0 << false
                                     << QRectF(0, 274, 280, 300) << false;
    }

    void panelPlacement()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QRectF, host);
        QFETCH(qreal, height);
        QFETCH(bool, prefersAbove);
        QFETCH(QRectF, frame);
        QFETCH(bool, above);
        const InlineAutocompletePanel::Placement placement =
            InlineAutocompletePanel::place(anchor, host, 280, height, prefersAbove);
        QCOMPARE(placement.frame, frame);
        QCOMPARE(placement.above, above);
    }

    void panelHeightPolicies_data()
    {
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<QList<qreal>>("reports");
        QTest::addColumn<QList<qreal>>("heights");
        // The middle report is smaller than the first, which tells the policies apart: GrowOnly
        // stays at 200, Fit drops to 120, and Fixed ignores the reports and keeps the maximum of
        // 300.
        const QList<qreal> reports{200, 120, 250};
        QTest::newRow("grow only") << Policy::GrowOnly << reports << QList<qreal>{200, 200, 250};
        QTest::newRow("fit") << Policy::Fit << reports << QList<qreal>{200, 120, 250};
        QTest::newRow("fixed") << Policy::Fixed << reports << QList<qreal>{300, 300, 300};
        QTest::newRow("capped") << Policy::Fit << QList<qreal>{301} << QList<qreal>{300};
        // 201 is within one point of 200 and is dropped. 202.5 is 2.5 away from the height in use
        // and is taken.
        QTest::newRow("one point is no change") << Policy::Fit << QList<qreal>{200, 201, 202.5}
                                                << QList<qreal>{200, 200, 202.5};
    }

    void panelHeightPolicies()
    {
        QFETCH(Policy, policy);
        QFETCH(QList<qreal>, reports);
        QFETCH(QList<qreal>, heights);
        QWidget content;
        InlineAutocompletePanel panel(&content, QSizeF(280, 300), policy, false);
        QList<qreal> seen;
        for (qreal report : reports) {
            // One panel receives the whole sequence, because each result depends on the height
            // kept from the report before it.
            panel.contentHeightChanged(report);
            seen << panel.currentHeight();
        }
        QCOMPARE(seen, heights);
    }

    void panelLivesInTheAnchorsWindow()
    {
        QWidget window;
        window.resize(800, 600);
        auto *anchor = new QWidget(&window);
        anchor->setGeometry(100, 50, 600, 500);
        auto *outside = new QLineEdit(&window);
        outside->setGeometry(0, 0, 50, 20);
        showActive(window);

        auto *content = new QLineEdit;
        content->setFixedHeight(120);
        InlineAutocompletePanel panel(content, QSizeF(280, 300), Policy::GrowOnly, false);
        // isVisible() is already true here although the container is still hidden. It tells
        // whether the panel has been closed, not whether it is on screen.
        QVERIFY(panel.isVisible());
        QWidget *container = panel.mountedView();
        QVERIFY(container && container->isHidden());

        // The anchor's offset (100, 50) plus the rectangle's (20, 30) gives (120, 80). The
        // rectangle ends at 80 + 16 = 96, and the gap of 4 puts the panel's top at 100.
        panel.show(QRectF(20, 30, 10, 16), anchor); // host position (120, 80)
        QCOMPARE(container->parentWidget(), &window);
        // The container must be a child of the anchor's window and not a window of its own.
        QVERIFY(!container->isWindow() && container->isVisible());
        QCOMPARE(container->geometry(), QRect(120, 100, 280, 300));
        QCOMPARE(container->cursor().shape(), Qt::ArrowCursor);
        // The content's height follows its layout.
        QTRY_COMPARE(container->geometry(), QRect(120, 100, 280, 120));
        // The rectangle is now at 530 in the window, so below it only 600 - 550 = 50 is left for a
        // height of 120. Above, the top comes to 530 - 4 - 120 = 406. The placement uses the
        // current height of 120, not the maximum of 300.
        panel.show(QRectF(20, 480, 10, 16), anchor); // moved; no room below any more
        QCOMPARE(container->geometry(), QRect(120, 406, 280, 120));

        // Focus inside the panel goes back to the anchor on close.
        content->setFocus();
        QVERIFY(content->hasFocus());
        // QPointer turns null when the container is deleted. The check below polls for that, since
        // the deletion may wait for the event loop, while mountedView() must be null at once.
        QPointer<QWidget> gone = container;
        panel.close();
        QVERIFY(anchor->hasFocus() || QApplication::focusWidget() == anchor);
        QVERIFY(!panel.isVisible());
        QVERIFY(!panel.mountedView());
        QTRY_VERIFY(!gone);
        // Closing is final: a later show() mounts nothing.
        panel.show(QRectF(20, 30, 10, 16), anchor);
        QVERIFY(!panel.mountedView());
    }

    void panelCloseLeavesFocusElsewhereAndReleaseRemovesIt()
    {
        QWidget window;
        window.resize(800, 600);
        auto *anchor = new QWidget(&window);
        anchor->setGeometry(0, 0, 800, 600);
        auto *field = new QLineEdit(&window);
        showActive(window);
        // Focus sits outside the panel throughout, so close() must leave it there and not hand it
        // to the anchor.
        field->setFocus();

        InlineAutocompletePanel panel(new QWidget, QSizeF(280, 300), Policy::Fixed, false);
        panel.show(QRectF(10, 10, 10, 10), anchor);
        panel.close();
        QVERIFY(field->hasFocus());

        QPointer<QWidget> container;
        {
            // This panel is never closed. Leaving the scope destroys it, and its container must go
            // too, although that container is a child of the window.
            InlineAutocompletePanel released(new QWidget, QSizeF(280, 300), Policy::Fixed, false);
            released.show(QRectF(10, 10, 10, 10), anchor);
            container = released.mountedView();
            QVERIFY(container->isVisible());
        }
        QTRY_VERIFY(!container);
    }

    void cursorOverrideTakesClicksInsideItsFrame()
    {
        ClickCounter window;
        window.resize(400, 300);
        // The content is a bare widget, which ignores presses, so Qt would pass them on to the
        // parent. A count of 0 shows that the override view stops them inside its frame.
        auto *view = new CursorOverrideView(new QWidget, &window);
        view->setGeometry(50, 50, 100, 100);
        showActive(window);

        clickAt(window, QPoint(60, 60)); // on the transparent content
        QCOMPARE(window.presses, 0);
        clickAt(window, QPoint(10, 10)); // beside it
        QCOMPARE(window.presses, 1);
        // Once hidden, the view no longer covers the point, and the same click reaches the window.
        view->hide();
        clickAt(window, QPoint(60, 60));
        QCOMPARE(window.presses, 2);
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);

        CursorOverrideView hosting(new QLineEdit);
        // The view reports its content's size hint as its own.
        QCOMPARE(hosting.sizeHint(), QLineEdit().sizeHint());
    }

    void fieldTurnsLineFeedsIntoSpaces()
    {
        AutoFocusTextField field({});
        QSignalSpy edits(&field, &AutoFocusTextField::boundTextChanged);
        // Each line feed becomes one space and carriage returns are kept, so "\r\n" turns into "\r
        // ". The whole paste is announced as a single edit.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\r\nc"));
        field.paste();
        QCOMPARE(field.text(), QStringLiteral("a b\r c"));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().first().toString(), field.text());
    }

    void fieldHandsEditingKeysToItsOwner_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withCallback");
        QTest::addColumn<bool>("callbackAnswer");
        QTest::addColumn<QString>("called");
        QTest::addColumn<QString>("text");

        QTest::newRow("return") << int(Qt::Key_Return) << 0 << true << false << "submit" << "abc";
        QTest::newRow("return, no escape callback") << int(Qt::Key_Escape) << 0 << false << false << "" << "abc";
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << true << false << "escape" << "abc";
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << true << false << "up" << "abc";
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << true << false << "down" << "abc";
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << true << false << "tab" << "abc";
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << false << "backtab" << "abc";
        // The callback's answer decides what Backspace does: true means it was handled and "abc"
        // stays, false lets the field delete a character and leaves "ab". Having no callback acts
        // like false.
        QTest::newRow("delete handled") << int(Qt::Key_Backspace) << 0 << true << true << "delete" << "abc";
        QTest::newRow("delete not handled") << int(Qt::Key_Backspace) << 0 << true << false << "delete" << "ab";
        QTest::newRow("delete, no callback") << int(Qt::Key_Backspace) << 0 << false << false << "" << "ab";
    }

    void fieldHandsEditingKeysToItsOwner()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, withCallback);
        QFETCH(bool, callbackAnswer);
        QFETCH(QString, called);
        QFETCH(QString, text);

        QWidget window;
        auto *field = new AutoFocusTextField({}, &window);
        new QLineEdit(&window); // somewhere for Tab to go
        QString log;
        // Builds a callback that records its name. The name is copied because it is a parameter
        // that is gone by the time the callback runs; the log is shared by reference.
        const auto note = [&](const char *name) { return [&log, name] { log = QString::fromLatin1(name); }; };
        field->onSubmit = note("submit");
        if (withCallback) {
            field->onEscape = note("escape");
            field->onArrowUp = note("up");
            field->onArrowDown = note("down");
            field->onTab = note("tab");
            field->onBacktab = note("backtab");
            field->onDeleteBackward = [&log, callbackAnswer] {
                log = QStringLiteral("delete");
                return callbackAnswer;
            };
        }
        showActive(window);
        QVERIFY(field->hasFocus()); // no focus binding: it took focus on entering the window
        field->setBoundText(QStringLiteral("abc"));
        // Backspace gives "ab" in the data, so setBoundText() on a new text has to leave the caret
        // at the end.
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(log, called);
        QCOMPARE(field->text(), text);
        // A key handed to a callback must not move focus as well. For Tab this means something
        // only because a second field is there to receive it.
        if (!called.isEmpty())
            QVERIFY(field->hasFocus());
    }

    void fieldSelectsAllOnItsShortcutOnlyWhileFocused()
    {
        QWidget window;
        AutoFocusTextField::Options options;
        options.selectAllShortcut = QKeySequence(QStringLiteral("Ctrl+F"));
        auto *field = new AutoFocusTextField(options, &window);
        auto *other = new QLineEdit(&window);
        int windowShortcut = 0;
        auto *find = new QAction(&window);
        find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
        // Same keys as the field's own shortcut, so the counter shows which of the two got the key
        // press.
        connect(find, &QAction::triggered, [&] { ++windowShortcut; });
        window.addAction(find);
        showActive(window);
        field->setText(QStringLiteral("query"));
        // Places the caret without selecting, so a selection seen later can come only from the
        // shortcut.
        field->setCursorPosition(2);

        // The modifiers must match exactly: with Shift added nothing is selected.
        QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!field->hasSelectedText());
        QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), u"query");
        QCOMPARE(windowShortcut, 0);

        other->setFocus();
        // Clears the earlier selection, which would otherwise look like a new one in the check
        // below.
        field->deselect();
        QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(windowShortcut, 1);
    }

    void fieldKeepsItsFocusBindingInStep()
    {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *field = new AutoFocusTextField({}, &window);
        // The binding is set before the window is shown, because an unbound field takes focus on
        // entering it.
        field->setFocused(false);
        QSignalSpy written(field, &AutoFocusTextField::focusedChanged);
        other->setFocus();
        showActive(window);
        QVERIFY(!field->hasFocus()); // bound to false: it stays out of the way

        field->setFocused(true);
        QVERIFY(field->hasFocus());
        field->setFocused(false); // never takes focus away
        QVERIFY(field->hasFocus());
        other->setFocus();
        // Runs the event loop so that a late write-back would show up. None is due: the binding
        // was already false when the field lost focus, so there was nothing to report.
        QTest::qWait(1);
        QVERIFY(written.isEmpty()); // the binding read what focus was each time

        // Focus gained another way is written back on a later turn; losing it at once.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        // The gain is not yet written back here. Code reading the binding right after a click
        // still sees the old value.
        QVERIFY(written.isEmpty());
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(written.last().first().toBool(), true);
        QCOMPARE(field->focusedBinding(), std::optional<bool>(true));
        // No polling after this: the loss must be signalled before setFocus() returns.
        other->setFocus();
        QCOMPARE(written.size(), 2);
        QCOMPARE(written.last().first().toBool(), false);
    }

    void fieldTextAndHeight()
    {
        AutoFocusTextField field({});
        field.setText(QStringLiteral("hello"));
        field.setCursorPosition(2);
        // QLineEdit's setText() moves the caret to the end, which would give 5 here. Equal text
        // must therefore not be set again, or a binding that echoes each edit would make the caret
        // jump.
        field.setBoundText(QStringLiteral("hello")); // the same text: caret stays
        QCOMPARE(field.cursorPosition(), 2);
        field.setBoundText(QStringLiteral("other"));
        QCOMPARE(field.text(), u"other");

        // The reference height comes from the default font. Neither a frame 90 high nor 500
        // characters of text may change it, but doubling the font from 14 to 28 pixels must.
        const int height = field.sizeHint().height();
        QCOMPARE(height, AutoFocusTextField({}).sizeHint().height());
        field.resize(200, 90);
        field.setText(QString(500, QLatin1Char('w')));
        QCOMPARE(field.sizeHint().height(), height); // the font decides, not frame or content
        QCOMPARE(field.font().pixelSize(), 14);
        AutoFocusTextField::Options large;
        QFont font = field.font();
        font.setPixelSize(28);
        large.font = font;
        QVERIFY(AutoFocusTextField(large).sizeHint().height() > height);
    }
};

// The object is made without a parent, so it belongs to the caller.
QObject *makeEditorWidgetTests() { return new EditorWidgetTests; }

#include "EditorWidgetTests.moc"
