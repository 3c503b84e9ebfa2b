#include "TabContentTests.h"

#include "UI/TabContent/TypingHold.h"

#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Tessaryn;

// The hold drops what is typed at the tab area once engaged there, lets the rest of the
// window be, and ends with a click or a command key.
void TypingHoldTests::keysAreDroppedUntilAClickOrACommand()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QWidget;
    auto *areaField = new QLineEdit(area);
    auto *outsideField = new QLineEdit;
    layout->addWidget(area);
    layout->addWidget(outsideField);
    TypingHold hold(area);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Not engaged while the keyboard focus is elsewhere.
    outsideField->setFocus();
    hold.engage();
    QVERIFY(!hold.isEngaged());

    areaField->setFocus();
    hold.engage();
    QVERIFY(hold.isEngaged());
    QTest::keyClicks(areaField, QStringLiteral("lost"));
    QCOMPARE(areaField->text(), QString());
    QTest::keyClicks(outsideField, QStringLiteral("kept"));
    QCOMPARE(outsideField->text(), QStringLiteral("kept"));

    // A click ends it.
    QTest::mouseClick(areaField, Qt::LeftButton);
    QVERIFY(!hold.isEngaged());
    QTest::keyClicks(areaField, QStringLiteral("typed"));
    QCOMPARE(areaField->text(), QStringLiteral("typed"));

    // So does a command: the key goes through.
    hold.engage();
    QTest::keyClick(areaField, Qt::Key_A, Qt::ControlModifier); // select all
    QVERIFY(!hold.isEngaged());
    QTest::keyClicks(areaField, QStringLiteral("x"));
    QCOMPARE(areaField->text(), QStringLiteral("x"));
}

// Keys the window's shortcuts take never reach the focused widget as key presses: a
// plain key's shortcut is held back with the typing, and a command's shortcut runs and
// ends the hold.
void TypingHoldTests::shortcutsAreHeldOrEndTheHold()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QWidget;
    auto *areaField = new QLineEdit(area);
    layout->addWidget(area);
    QShortcut plain(QKeySequence(Qt::Key_F6), &window);
    QShortcut command(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QSignalSpy plainRan(&plain, &QShortcut::activated);
    QSignalSpy commandRan(&command, &QShortcut::activated);
    TypingHold hold(area);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    areaField->setFocus();

    hold.engage();
    QTest::keyClick(areaField, Qt::Key_F6);
    QCOMPARE(plainRan.count(), 0);
    QVERIFY(hold.isEngaged());

    QTest::keyClick(areaField, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(commandRan.count(), 1);
    QVERIFY(!hold.isEngaged());
    QTest::keyClicks(areaField, QStringLiteral("y"));
    QCOMPARE(areaField->text(), QStringLiteral("y"));
    QTest::keyClick(areaField, Qt::Key_F6);
    QCOMPARE(plainRan.count(), 1);
}
