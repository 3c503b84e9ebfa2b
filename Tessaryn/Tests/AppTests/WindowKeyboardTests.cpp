#include "AppTests.h"

#include "App/Window/WindowKeyboard.h"

#include "Platform/KeyClock.h"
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

// The desktop's double-click interval, set for as long as this lives: how long a question
// must have been on the screen, and the key before must lie back, for a key pressed at it on
// purpose.
class DoubleClickInterval {
public:
    explicit DoubleClickInterval(int ms)
        : m_was(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
    }
    ~DoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_was); }
    DoubleClickInterval(const DoubleClickInterval &) = delete;
    DoubleClickInterval &operator=(const DoubleClickInterval &) = delete;

private:
    int m_was;
};

// "File Changed on Disk" over the window, as it comes up by itself: Reload (its default),
// Always Reload, Keep Mine.
QMessageBox *askFileChanged(QWidget *over)
{
    auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("alpha"), QStringLiteral("File Changed on Disk"),
                                     QMessageBox::NoButton, over);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::ApplicationModal);
    question->addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    question->addButton(QStringLiteral("Always Reload"), QMessageBox::AcceptRole);
    question->setEscapeButton(question->addButton(QStringLiteral("Keep Mine"), QMessageBox::RejectRole));
    question->show();
    return question;
}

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

void WindowKeyboardTests::spacePressesAButtonOnlyOnceTheUserWentAmongThem_data()
{
    QTest::addColumn<QString>("before"); // what the user does at the question before Space
    QTest::addColumn<QString>("pressed"); // the button Space presses; none: it is for the text
    QTest::addColumn<QString>("typed");   // what reaches the text once the question is answered
    QTest::newRow("Space alone") << QString() << QString() << QStringLiteral(" ");
    QTest::newRow("Tab, then Space") << QStringLiteral("tab") << QStringLiteral("Always Reload") << QString();
    QTest::newRow("an arrow, then Space") << QStringLiteral("right") << QStringLiteral("Always Reload") << QString();
    QTest::newRow("a click in it, then Space") << QStringLiteral("click") << QStringLiteral("Reload") << QString();
    QTest::newRow("Tab, a letter, then Space") << QStringLiteral("tab x") << QString() << QStringLiteral("x ");
}

// A question that came up by itself while the user types: Space, pressed however long after
// it came, presses its focused button only once the user went among its buttons (Tab, an
// arrow, a click in it) with nothing typed at it since; otherwise it is for the text, where it
// goes once the question is answered.
void WindowKeyboardTests::spacePressesAButtonOnlyOnceTheUserWentAmongThem()
{
    QFETCH(QString, before);
    QFETCH(QString, pressed);
    QFETCH(QString, typed);
    // Every key here is pressed on purpose as far as pauses go: none is needed.
    const DoubleClickInterval none(0);
    KeyboardWindow at;
    QVERIFY(QTest::qWaitForWindowActive(&at.window));
    const QPointer<QMessageBox> question = askFileChanged(&at.window);
    QVERIFY(QTest::qWaitForWindowExposed(question));
    QTRY_COMPARE(QApplication::activeModalWidget(), question.data());
    // When a key was pressed is known to the millisecond, from the window system's stamp: a
    // key stamped in the very millisecond the question came may count as typed before it.
    const qint64 shown = Platform::KeyClock::instance().now();
    QTRY_VERIFY(Platform::KeyClock::instance().now() > shown + 1);
    QString answer;
    connect(question, &QMessageBox::buttonClicked, this, [&](QAbstractButton *button) { answer = button->text(); });
    for (const QString &step : before.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("tab"))
            QTest::keyClick(question->windowHandle(), Qt::Key_Tab);
        else if (step == QLatin1String("right"))
            QTest::keyClick(question->windowHandle(), Qt::Key_Right);
        else if (step == QLatin1String("click"))
            QTest::mouseClick(question->windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
        else
            KeyboardWindow::typeAt(question->windowHandle(), step);
    }
    QTest::keyClick(question->windowHandle(), Qt::Key_Space);
    if (pressed.isEmpty()) {
        QVERIFY(question && question->isVisible());
        for (QAbstractButton *button : question->buttons())
            if (button->text() == QLatin1String("Keep Mine"))
                button->click();
    }
    QTRY_VERIFY(!question);
    QCOMPARE(answer, pressed.isEmpty() ? QStringLiteral("Keep Mine") : pressed);
    QTRY_COMPARE(at.text->text(), typed);
}

// A window of its own without tabs or a keyboard owner (the settings, a version window) guards
// the questions asked over it as the main window does: "Restart Required", its default
// Restart Now, takes no letter and no Return typed on right behind it; those go on to the
// window's focus once it is answered on purpose.
void WindowKeyboardTests::aWindowWithoutTabsGuardsItsDialogsToo()
{
    // A key typed at the question any sooner than a minute after it came is typed on.
    const DoubleClickInterval minute(60000);
    KeyboardWindow main;
    QVERIFY(QTest::qWaitForWindowActive(&main.window));
    QWidget settings;
    settings.resize(400, 300);
    auto *field = new QLineEdit(&settings);
    settings.show();
    settings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&settings));
    field->setFocus();
    auto *alert = new QMessageBox(QMessageBox::Information, QStringLiteral("Restart Required"), QStringLiteral("Restart Required"),
                                  QMessageBox::NoButton, &settings);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton *restart = alert->addButton(QStringLiteral("Restart Now"), QMessageBox::AcceptRole);
    QPushButton *later = alert->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    alert->setDefaultButton(restart);
    alert->setEscapeButton(later);
    bool restarted = false;
    connect(restart, &QPushButton::clicked, this, [&] { restarted = true; });
    const QPointer<QMessageBox> shown(alert);
    alert->open();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    KeyboardWindow::typeAt(alert->windowHandle(), QStringLiteral("x"));
    QTest::keyClick(alert->windowHandle(), Qt::Key_Return);
    QVERIFY(shown && shown->isVisible());
    QVERIFY(!restarted);
    later->click();
    QTRY_COMPARE(field->text(), QStringLiteral("x"));
    QVERIFY(!restarted);
}
