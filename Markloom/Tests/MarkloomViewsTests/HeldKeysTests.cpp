#include "Markloom/EditorAction.h"
#include "MarkloomViews/HeldKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Markloom;

namespace {

// Counts the key releases that reach it.
class Keeper : public QWidget {
public:
    int releases = 0;

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        ++releases;
        QWidget::keyReleaseEvent(event);
    }
};

// A window with a place that keeps keys (as a note's pane does while its page loads) and
// a field they can be handed to.
struct KeepingWindow {
    QWidget window;
    Keeper *keeper = new Keeper;
    QLineEdit *field = new QLineEdit;
    HeldKeys keys{keeper};

    KeepingWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(keeper);
        layout->addWidget(field);
        keeper->setAttribute(Qt::WA_InputMethodEnabled);
        window.show();
        window.activateWindow();
    }

    void commit(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(keeper, &event);
    }
};

} // namespace

class HeldKeysTests : public QObject {
    Q_OBJECT
private slots:
    // What is typed while the keys are kept goes on in the order it was typed, the text of
    // an input method (a dead key's accent, say) in its place among the keys.
    void keptKeysGoOnInTheOrderTyped()
    {
        KeepingWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.keeper->setFocus();
        w.keys.hold();
        QTest::keyClicks(w.keeper, QStringLiteral("ab"));
        w.commit(QStringLiteral("é"));
        QTest::keyClicks(w.keeper, QStringLiteral("cx"));
        QTest::keyClick(w.keeper, Qt::Key_Backspace);
        QVERIFY(!w.keys.isEmpty());
        QCOMPARE(w.field->text(), QString());

        w.field->setFocus();
        w.keys.handTo(w.field);
        QVERIFY(!w.keys.isHolding());
        QCOMPARE(w.field->text(), QStringLiteral("abéc"));
        // No longer kept: what is typed at the keeper now goes on as always.
        QTest::keyClicks(w.keeper, QStringLiteral("d"));
        QVERIFY(w.keys.isEmpty());
    }

    // A command of the window runs at once while nothing is kept; plain keys and the
    // editor's own keys (its commands, undo, paste) wait with the typing, their shortcuts
    // included, and so does a command typed behind them: each runs in its turn when handed on.
    void commandsRunInTheirTurnBehindKeptKeys()
    {
        KeepingWindow w;
        const QKeySequence bold(Qt::CTRL | Qt::Key_B);
        QVERIFY(EditorAction::forKey(bold[0]));
        QShortcut window(QKeySequence(Qt::CTRL | Qt::Key_P), &w.window);
        QShortcut plain(QKeySequence(Qt::Key_X), &w.window);
        QShortcut editor(bold, &w.window);
        QSignalSpy windowRan(&window, &QShortcut::activated);
        QSignalSpy plainRan(&plain, &QShortcut::activated);
        QSignalSpy editorRan(&editor, &QShortcut::activated);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.keeper->setFocus();

        w.keys.hold();
        QTest::keyClick(w.keeper, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(windowRan.count(), 1);
        QTest::keyClick(w.keeper, Qt::Key_X);
        QTest::keyClick(w.keeper, bold[0].key(), bold[0].keyboardModifiers());
        QTest::keyClick(w.keeper, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(w.keeper, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(windowRan.count(), 1);
        QCOMPARE(plainRan.count(), 0);
        QCOMPARE(editorRan.count(), 0);

        w.keys.handTo(w.keeper);
        QCOMPARE(plainRan.count(), 1);
        QCOMPARE(editorRan.count(), 1);
        QCOMPARE(windowRan.count(), 2);
    }

    // An edit kept behind keys runs in its turn: the keys before it go on first, those after
    // it stay kept until the edit says it was made, and then go on to the same place; a
    // command of the window typed behind the edit waits its turn too.
    void anEditKeptAmongKeysRunsInItsTurn()
    {
        KeepingWindow w;
        QShortcut window(QKeySequence(Qt::CTRL | Qt::Key_P), &w.window);
        QSignalSpy windowRan(&window, &QShortcut::activated);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.keeper->setFocus();
        w.keys.hold();
        QTest::keyClicks(w.keeper, QStringLiteral("ab"));
        QString fieldAtTheEdit;
        std::function<void()> made;
        w.keys.keepCall([&](std::function<void()> goOn) {
            fieldAtTheEdit = w.field->text();
            made = std::move(goOn);
        });
        QTest::keyClick(w.keeper, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClicks(w.keeper, QStringLiteral("cd"));
        QCOMPARE(windowRan.count(), 0);

        w.field->setFocus();
        w.keys.handTo(w.field);
        QCOMPARE(fieldAtTheEdit, QStringLiteral("ab"));
        QCOMPARE(w.field->text(), QStringLiteral("ab"));
        QVERIFY(w.keys.isHolding());
        QCOMPARE(windowRan.count(), 0);
        QVERIFY(made);
        made();
        QCOMPARE(windowRan.count(), 1);
        QCOMPARE(w.field->text(), QStringLiteral("abcd"));
        QVERIFY(!w.keys.isHolding());
    }

    // A command among the kept keys that takes the keyboard elsewhere (Ctrl+W onto the tab
    // before) takes the keys typed after it there; a command kept for a place that lets its
    // keys go still runs, and what followed it goes where the keyboard went.
    void keysAfterACommandGoWhereItTookTheKeyboard()
    {
        KeepingWindow w;
        auto *other = new QLineEdit(&w.window);
        w.window.layout()->addWidget(other);
        QShortcut away(QKeySequence(Qt::CTRL | Qt::Key_W), &w.window);
        connect(&away, &QShortcut::activated, other, [other] { other->setFocus(); });
        QVERIFY(QTest::qWaitForWindowActive(&w.window));

        w.keeper->setFocus();
        w.keys.hold();
        QTest::keyClicks(w.keeper, QStringLiteral("ab"));
        QTest::keyClick(w.keeper, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClicks(w.keeper, QStringLiteral("cd"));
        QVERIFY(w.keeper->hasFocus());
        w.field->setFocus();
        w.keys.handTo(w.field);
        QCOMPARE(w.field->text(), QStringLiteral("ab"));
        QCOMPARE(other->text(), QStringLiteral("cd"));

        other->clear();
        w.keeper->setFocus();
        w.keys.hold();
        QTest::keyClicks(w.keeper, QStringLiteral("ef"));
        QTest::keyClick(w.keeper, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClicks(w.keeper, QStringLiteral("gh"));
        w.keys.drop();
        QCOMPARE(w.field->text(), QStringLiteral("ab"));
        QCOMPARE(other->text(), QStringLiteral("gh"));
    }

    void aKeyThatMustWaitKeepsItAndWhatFollows_data()
    {
        QTest::addColumn<bool>("keptAlready"); // the keys are kept for something else first
        QTest::newRow("typed while nothing is kept") << false;
        QTest::newRow("typed behind kept keys, which go on before it is free") << true;
    }

    // A key its owner says must wait (Ctrl+End in a note still arriving, say; End here, which
    // the field takes) is kept with everything typed after it, whether or not keys were kept
    // before; handed back to the widget while it must still wait, it is kept again, with what
    // follows, and goes on in its turn once free.
    void aKeyThatMustWaitKeepsItAndWhatFollows()
    {
        QFETCH(bool, keptAlready);
        QWidget window;
        auto *field = new QLineEdit(QStringLiteral("12"), &window);
        HeldKeys keys(field);
        bool arriving = true;
        int asked = 0;
        keys.holdAt([&](const QKeyEvent &press) {
            const bool toTheEnd = press.key() == Qt::Key_End;
            asked += toTheEnd;
            return toTheEnd && arriving;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->setCursorPosition(0);

        if (keptAlready)
            keys.hold();
        QTest::keyClicks(field, QStringLiteral("a"));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("b"));
        QCOMPARE(asked, 1);
        QCOMPARE(field->text(), keptAlready ? QStringLiteral("12") : QStringLiteral("a12"));
        if (keptAlready) {
            keys.handTo(field);
            QCOMPARE(field->text(), QStringLiteral("a12"));
            QVERIFY(keys.isHolding());
            QVERIFY(!keys.isEmpty());
        }
        arriving = false;
        keys.handTo(field);
        QCOMPARE(field->text(), QStringLiteral("a12b"));
        QVERIFY(keys.isEmpty());
        QVERIFY(!keys.isHolding());
    }

    // A key pressed before the keys were kept (the Return that chose the note) comes up
    // where it went down; what is typed at another widget goes there as always.
    void onlyWhatIsTypedAtTheKeeperIsKept()
    {
        KeepingWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.keeper->setFocus();
        QTest::keyPress(w.keeper, Qt::Key_Return);
        w.keys.hold();
        QTest::keyRelease(w.keeper, Qt::Key_Return);
        QCOMPARE(w.keeper->releases, 1);
        QVERIFY(w.keys.isEmpty());

        QTest::keyClicks(w.field, QStringLiteral("elsewhere"));
        QCOMPARE(w.field->text(), QStringLiteral("elsewhere"));
        QVERIFY(w.keys.isEmpty());

        QTest::keyClicks(w.keeper, QStringLiteral("kept"));
        w.keys.drop();
        QVERIFY(w.keys.isEmpty());
        QVERIFY(!w.keys.isHolding());
    }
};

QObject *makeHeldKeysTests() { return new HeldKeysTests; }

#include "HeldKeysTests.moc"
