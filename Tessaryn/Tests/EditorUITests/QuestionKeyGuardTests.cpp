/*
 * Checks which keys may press a button of a message box, depending on what the user did just
 * before it appeared. Each data row names an earlier input, the keys sent to the box and the
 * button expected; the test body replays them on a line edit and then on a box with a
 * QuestionKeyGuard. The TypingRecord has to exist before that first input, because the guard is
 * handed it to learn what came before the box.
 */
#include "EditorUITests.h"

#include "UI/Alerts/QuestionKeyGuard.h"
#include "UI/Alerts/TypingRecord.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Tessaryn;

void QuestionKeyGuardTests::typedKeysAnswerNoQuestion_data()
{
    QTest::addColumn<QString>("before"); // the last input before the question: "click", "letter" or "command"
    QTest::addColumn<QString>("keys");   // pressed at the question, in order
    QTest::addColumn<QString>("answer"); // the button pressed, "" for none
    QTest::newRow("Return after a click answers") << "click" << "Return" << "Save";
    QTest::newRow("Space after a click answers") << "click" << "Space" << "Save";
    QTest::newRow("Return after a command answers") << "command" << "Return" << "Save";
    QTest::newRow("Return under typing answers nothing") << "letter" << "Return" << "";
    QTest::newRow("Space under typing answers nothing") << "letter" << "Space" << "";
    // The click alone would let Return answer, as in the first row. Here a and b are typed at the
    // box first, so neither the Space nor the Return after them may press Save.
    QTest::newRow("typing on at it: nothing answers") << "click" << "a b Space c Return" << "";
    QTest::newRow("Tab turns to it, then Space answers") << "letter" << "Tab Space" << "Cancel";
    QTest::newRow("Escape always cancels") << "letter" << "a Escape" << "Cancel";
}

// A question that appears while the user types, or that they type on at, takes no
// typed key as its answer until they turn to it.
void QuestionKeyGuardTests::typedKeysAnswerNoQuestion()
{
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, answer);
    TypingRecord typing;
    QLineEdit note;
    note.show();
    QVERIFY(QTest::qWaitForWindowExposed(&note));
    if (before == QLatin1String("letter"))
        QTest::keyClick(&note, Qt::Key_X);
    else if (before == QLatin1String("command"))
        QTest::keyClick(&note, Qt::Key_S, Qt::ControlModifier);
    else
        QTest::mouseClick(&note, Qt::LeftButton);
    // Control+S must not count as typing, though it is a key press; only the plain X does.
    QCOMPARE(typing.lastInputWasTyping(), before == QLatin1String("letter"));

    QMessageBox question;
    QPushButton *save = question.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton *cancel = question.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question.setDefaultButton(save);
    question.setEscapeButton(cancel);
    new QuestionKeyGuard(&question, typing);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    const QHash<QString, Qt::Key> named{{"Return", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Tab", Qt::Key_Tab},
                                        {"Escape", Qt::Key_Escape}, {"a", Qt::Key_A}, {"b", Qt::Key_B}, {"c", Qt::Key_C}};
    // Focus is looked up again for each key because Tab moves it: in "Tab Space" the Space goes to
    // the button Tab reached, so Cancel is pressed and not the default Save.
    for (const QString &key : keys.split(QLatin1Char(' ')))
        QTest::keyClick(question.focusWidget() ? question.focusWidget() : &question, named.value(key));
    // Null while no button was pressed. The null QString then compares equal to the "" of the
    // rows.
    QAbstractButton *pressed = question.clickedButton();
    QCOMPARE(pressed ? pressed->text() : QString(), answer);
}
