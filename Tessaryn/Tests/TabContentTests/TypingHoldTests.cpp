#include "TabContentTests.h"

#include "UI/TabContent/TypingHold.h"

#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Tessaryn;

namespace {

struct HoldWindow {
    QWidget window;
    QLineEdit *left = new QLineEdit;
    QLineEdit *right = new QLineEdit;
    TypingHold hold{&window};

    HoldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(left);
        layout->addWidget(right);
        window.show();
        window.activateWindow();
    }
};

} // namespace

// What is typed at the window while the hold is on reaches the widget that has the focus
// when it ends, every key in order; other windows get their keys as usual.
void TypingHoldTests::keysReachTheFocusAtTheEndInOrder()
{
    HoldWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QLineEdit other;
    w.left->setFocus();

    w.hold.engage();
    QTest::keyClicks(w.left, QStringLiteral("Ab c"));
    QTest::keyClick(w.left, Qt::Key_Backspace);
    QTest::keyClicks(w.left, QStringLiteral("d"));
    QTest::keyClicks(&other, QStringLiteral("elsewhere"));
    QCOMPARE(w.left->text(), QString());
    QCOMPARE(other.text(), QStringLiteral("elsewhere"));

    w.right->setFocus();
    w.hold.release();
    QVERIFY(!w.hold.isEngaged());
    QCOMPARE(w.right->text(), QStringLiteral("Ab d"));
    QCOMPARE(w.left->text(), QString());
    QTest::keyClicks(w.right, QStringLiteral("e"));
    QCOMPARE(w.right->text(), QStringLiteral("Ab de"));
}

// A plain key's shortcut waits with the typing; a command's shortcut runs at once and
// the hold goes on.
void TypingHoldTests::plainKeysWaitAndCommandsRun()
{
    HoldWindow w;
    QShortcut plain(QKeySequence(Qt::Key_X), &w.window);
    QShortcut command(QKeySequence(Qt::CTRL | Qt::Key_K), &w.window);
    QSignalSpy plainRan(&plain, &QShortcut::activated);
    QSignalSpy commandRan(&command, &QShortcut::activated);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.left->setFocus();

    w.hold.engage();
    QTest::keyClicks(w.left, QStringLiteral("xy"));
    QTest::keyClick(w.left, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(plainRan.count(), 0);
    QCOMPARE(commandRan.count(), 1);
    QVERIFY(w.hold.isEngaged());
    QCOMPARE(w.left->text(), QString());

    w.hold.release();
    QCOMPARE(w.left->text(), QStringLiteral("xy"));
    QCOMPARE(plainRan.count(), 0);
}

// A click ends the hold: the user chose where the typing goes on, and the keys typed
// before it go there first.
void TypingHoldTests::aClickEndsTheHoldWithTheKeysBeforeIt()
{
    HoldWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.left->setFocus();

    w.hold.engage();
    QTest::keyClicks(w.left, QStringLiteral("before "));
    QTest::mouseClick(w.right, Qt::LeftButton);
    QVERIFY(!w.hold.isEngaged());
    QTest::keyClicks(w.right, QStringLiteral("after"));
    QCOMPARE(w.left->text(), QString());
    QCOMPARE(w.right->text(), QStringLiteral("before after"));
}

// A key sent to a widget without the keyboard was typed before the hold, and is sent
// back where it was typed (a page hands the keys it did not take to its view's parent):
// it goes there, and is not typed again where the keyboard goes next.
void TypingHoldTests::keysSentBackWhereTheyWereTypedGoThere()
{
    HoldWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.left->setFocus();

    w.hold.engage();
    QKeyEvent sentBack(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(w.right, &sentBack);
    QTest::keyClicks(w.left, QStringLiteral("y"));
    QCOMPARE(w.right->text(), QStringLiteral("x"));

    w.hold.release();
    QCOMPARE(w.left->text(), QStringLiteral("y"));
    QCOMPARE(w.right->text(), QStringLiteral("x"));
}
