#include "ShellTests.h"

#include "Core/Overlays/OverlayState.h"
#include "Shell/FocusedValues.h"
#include "Shell/KeyboardFocusMark.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

using namespace Tessaryn;

void FocusedValuesTests::recordFollowsTheActiveWindow()
{
    FocusedValuesRegistry registry(false);
    QWidget first, second, settings;
    QStringList opened;
    registry.publish(&first, {.openHandler = [&] { opened << "first"; }});
    registry.publish(&second, {.openHandler = [&] { opened << "second"; }});
    QSignalSpy changes(&registry, &FocusedValuesRegistry::currentChanged);

    QVERIFY(!registry.current().openHandler);
    registry.setActiveWindow(&second);
    registry.current().openHandler();
    registry.setActiveWindow(&first);
    registry.current().openHandler();
    QCOMPARE(opened, (QStringList{"second", "first"}));
    QCOMPARE(registry.activeEditorWindow(), &first);

    // A window that publishes nothing (the settings window): every value is absent.
    registry.setActiveWindow(&settings);
    QVERIFY(!registry.current().openHandler);
    QVERIFY(!registry.activeEditorWindow());
    QCOMPARE(changes.size(), 3);

    // The active window republishes when its focused tab changes; the record is swapped whole.
    registry.setActiveWindow(&first);
    OverlayState overlays;
    registry.publish(&first, {.overlayState = &overlays});
    QVERIFY(!registry.current().openHandler);
    QCOMPARE(registry.current().overlayState, &overlays);
    QCOMPARE(changes.size(), 5);
    // Another window's republishing leaves the current record alone.
    registry.publish(&second, FocusedValues{});
    QCOMPARE(changes.size(), 5);
    // A window may publish a reading of its present state instead of a copy.
    int reads = 0;
    registry.publish(&first, [&reads] {
        ++reads;
        return FocusedValues{.openHandler = [] {}};
    });
    QVERIFY(registry.current().openHandler);
    QVERIFY(reads > 0);
    registry.announce(&second);
    QCOMPARE(changes.size(), 6);
    registry.announce(&first);
    QCOMPARE(changes.size(), 7);
}

void FocusedValuesTests::destroyedWindowDropsItsRecord()
{
    FocusedValuesRegistry registry(false);
    auto window = std::make_unique<QWidget>();
    QWidget other;
    registry.publish(window.get(), {.openHandler = [] {}});
    registry.publish(&other, FocusedValues{});
    registry.setActiveWindow(window.get());
    QVERIFY(registry.current().openHandler);
    QSignalSpy changes(&registry, &FocusedValuesRegistry::currentChanged);
    window.reset();
    QVERIFY(!registry.current().openHandler);
    QCOMPARE(registry.windows(), QList<QWidget *>{&other});
    QCOMPARE(changes.size(), 1);
}

void FocusedValuesTests::keyboardFocusIsRinged()
{
    Tessaryn::KeyboardFocusMark focusMark;
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *first = new QToolButton;
    auto *second = new QToolButton;
    auto *field = new QLineEdit;
    for (QToolButton *button : {first, second}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
    }
    layout->addWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focusMark.markedWidget(), nullptr);

    // Tab rings each control it reaches; the text field shows its caret instead.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(focusMark.markedWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(focusMark.markedWidget(), nullptr);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusMark.markedWidget(), second);
    // A click moves the focus without a ring.
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(focusMark.markedWidget(), nullptr);
}

void FocusedValuesTests::ringedToolbarControlGoesWithItsWindow()
{
    Tessaryn::KeyboardFocusMark focusMark;
    auto *window = new QMainWindow;
    auto *field = new QLineEdit;
    window->setCentralWidget(field);
    auto *button = new QToolButton;
    button->setFocusPolicy(Qt::StrongFocus);
    window->addToolBar(QStringLiteral("Toolbar"))->addWidget(button);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(focusMark.markedWidget(), button);

    // The window goes with the ring on a control of its toolbar, which gives its
    // controls back, out of their place, as it goes.
    delete window;
    QCOMPARE(focusMark.markedWidget(), nullptr);
}
