#include "AppTests.h"

#include "App/Window/WindowKeyboard.h"

#include "Platform/Shortcuts.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
