#include "AppTests.h"

#include "App/Window/WindowKeyboard.h"

#include "Platform/Shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

using namespace Tessaryn;

namespace {

// A window whose text field has the keyboard, with its keyboard owner.
struct KeyboardWindow {
    KeyboardWindow()
    {
        window.resize(600, 400);
        text = new QLineEdit(&window);
        inside = new QWidget(&window);
        window.show();
        window.activateWindow();
        text->setFocus();
    }
    // Typed at the window, as the window system delivers keys.
    void type(const QString &keys) { typeAt(window.windowHandle(), keys); }
    static void typeAt(QWindow *window, const QString &keys)
    {
        for (const QChar key : keys)
            QTest::keyClick(window, key.toLatin1());
    }
    QAction *command(const QKeySequence &keys)
    {
        auto *action = new QAction(&window);
        action->setShortcut(keys);
        window.addAction(action);
        return action;
    }

    QWidget window;
    QLineEdit *text = nullptr;
    // A widget deep in the window, as the sidebar is.
    QWidget *inside = nullptr;
    WindowKeyboard keyboard{&window, [this] { return text; }};
};

} // namespace

// Keys typed while a command's result is on its way wait, a command among them too, and
// go on in order once it is let go; a command among them that holds them again (a second
// Ctrl+W) leaves the keys after it waiting for its own end.
void WindowKeyboardTests::keysHeldGoOnInOrderUntilTheNextHold()
{
    KeyboardWindow at;
    QVERIFY(QTest::qWaitForWindowActive(&at.window));
    std::shared_ptr<void> second;
    connect(at.command(QKeySequence(Qt::CTRL | Qt::Key_W)), &QAction::triggered, this, [&] { second = at.keyboard.holdKeys(); });
    std::shared_ptr<void> first = at.keyboard.holdKeys();
    at.type(QStringLiteral("ab"));
    QTest::keyClick(at.window.windowHandle(), Qt::Key_W, Qt::ControlModifier);
    at.type(QStringLiteral("cd"));
    QCOMPARE(at.text->text(), QString());
    first.reset();
    QCOMPARE(at.text->text(), QStringLiteral("ab"));
    second.reset();
    QCOMPARE(at.text->text(), QStringLiteral("abcd"));
}

// Quit is the way out: never kept behind a command that does not end; the keys typed
// before it go first where the keyboard is, for the quit to count them.
void WindowKeyboardTests::quitIsNeverHeld()
{
    KeyboardWindow at;
    QVERIFY(QTest::qWaitForWindowActive(&at.window));
    QStringList quitsAfter;
    connect(at.command(Platform::Shortcuts::quit()), &QAction::triggered, this, [&] { quitsAfter << at.text->text(); });
    const std::shared_ptr<void> held = at.keyboard.holdKeys();
    at.type(QStringLiteral("a"));
    QTest::keySequence(at.window.windowHandle(), Platform::Shortcuts::quit());
    QCOMPARE(quitsAfter, QStringList{QStringLiteral("a")});
}

// A modal alert made by a widget inside the window (the sidebar's "File Already Exists")
// is guarded as every question of the window is: letters typed at it are not its, and go
// on to the window's text once it is answered.
void WindowKeyboardTests::aModalDialogOfAWidgetInsideTheWindowIsGuarded()
{
    KeyboardWindow at;
    QVERIFY(QTest::qWaitForWindowActive(&at.window));
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("File Already Exists"), QStringLiteral("x"), QMessageBox::NoButton, at.inside);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton *ok = alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    alert->open();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    KeyboardWindow::typeAt(alert->windowHandle(), QStringLiteral("xy"));
    ok->click();
    QTRY_COMPARE(at.text->text(), QStringLiteral("xy"));
}

void WindowKeyboardTests::ofQuestionsAskedOverQuestionsTheOneInFrontGetsTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("over"); // the window each question is asked over
    QTest::newRow("over one window") << QList<int>{0, 0, 0};
    QTest::newRow("over two windows") << QList<int>{0, 1, 0};
}

// Three questions asked one over the other (the last shown in front, blocking the others),
// over one window or two: when the one in front is answered, the keyboard goes to the one
// now in front, not to the first asked, and at last back to the window.
void WindowKeyboardTests::ofQuestionsAskedOverQuestionsTheOneInFrontGetsTheKeyboard()
{
    QFETCH(QList<int>, over);
    KeyboardWindow first;
    KeyboardWindow second;
    QVERIFY(QTest::qWaitForWindowActive(&second.window));
    first.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first.window));
    QList<QMessageBox *> questions;
    for (const int window : over) {
        auto *question = new QMessageBox(QMessageBox::Question, QString::number(questions.size()), QStringLiteral("File Changed on Disk"),
                                         QMessageBox::Ok, window == 0 ? &first.window : &second.window);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setWindowModality(Qt::ApplicationModal);
        question->show();
        QVERIFY(QTest::qWaitForWindowExposed(question));
        questions << question;
    }
    QTRY_COMPARE(QApplication::activeModalWidget(), questions.last());
    questions.last()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(QGuiApplication::focusWindow(), questions.at(1)->windowHandle());
    questions.at(1)->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(QGuiApplication::focusWindow(), questions.at(0)->windowHandle());
    questions.at(0)->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(QGuiApplication::focusWindow(), first.window.windowHandle());
}

// A question asked over another hides it from the user: once answered, the one behind comes
// in front, and a key pressed at that moment (typed on with the answer) does not answer it,
// however long it had been on the screen behind.
void WindowKeyboardTests::aQuestionBehindAnotherIsAnsweredOnlyOnceInFront()
{
    KeyboardWindow at;
    QVERIFY(QTest::qWaitForWindowActive(&at.window));
    const auto ask = [&](const QString &text) {
        auto *question = new QMessageBox(QMessageBox::Question, text, text, QMessageBox::Ok, &at.window);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setWindowModality(Qt::ApplicationModal);
        question->show();
        return question;
    };
    const QPointer<QMessageBox> behind = ask(QStringLiteral("behind"));
    QVERIFY(QTest::qWaitForWindowExposed(behind));
    // On the screen behind for longer than the double-click interval.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QMessageBox *front = ask(QStringLiteral("front"));
    QVERIFY(QTest::qWaitForWindowExposed(front));
    front->button(QMessageBox::Ok)->click();
    QTest::keyClick(behind->windowHandle(), Qt::Key_Return);
    QVERIFY(behind && behind->isVisible());
    behind->button(QMessageBox::Ok)->click();
}
