#include "AppTests.h"

#include "App/Window/QuestionKeys.h"

#include <QTest>

using namespace Tessaryn;
using Verdict = QuestionKeys::Verdict;

Q_DECLARE_METATYPE(QuestionKeys::Verdict)

void QuestionKeysTests::keyPressesAButtonOnlyWhenPressedAtTheQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("question");  // a message box (else a panel or sheet)
    QTest::addColumn<bool>("onAButton"); // Space would press the focused button
    QTest::addColumn<int>("shownAt");    // when it came on the screen, -1: not known yet
    QTest::addColumn<int>("previous");   // when the key before was pressed
    QTest::addColumn<int>("time");       // when this key was pressed
    QTest::addColumn<Verdict>("verdict");
    // The double-click interval is 400.
    QTest::newRow("Return after a pause answers") << int(Qt::Key_Return) << true << true << 1000 << 200 << 1600 << Verdict::reachesTheDialog;
    QTest::newRow("Space on a button after a pause answers") << int(Qt::Key_Space) << true << true << 1000 << 200 << 1600 << Verdict::reachesTheDialog;
    QTest::newRow("Escape after a pause answers") << int(Qt::Key_Escape) << true << true << 1000 << 200 << 1600 << Verdict::reachesTheDialog;
    QTest::newRow("Return right after it showed is kept") << int(Qt::Key_Return) << true << true << 1000 << 200 << 1100 << Verdict::keptForTheWindow;
    QTest::newRow("Return typed on is kept") << int(Qt::Key_Return) << true << true << 1000 << 1500 << 1600 << Verdict::keptForTheWindow;
    QTest::newRow("Return before it was known shown is kept") << int(Qt::Key_Return) << true << true << -1 << 200 << 5000 << Verdict::keptForTheWindow;
    QTest::newRow("a letter never answers a question") << int(Qt::Key_S) << true << true << 1000 << 200 << 9000 << Verdict::keptForTheWindow;
    QTest::newRow("Tab typed on is kept") << int(Qt::Key_Tab) << true << true << 1000 << 1500 << 1600 << Verdict::keptForTheWindow;
    QTest::newRow("Tab after a pause moves between buttons") << int(Qt::Key_Tab) << true << true << 1000 << 200 << 1600 << Verdict::reachesTheDialog;
    QTest::newRow("Return after a name typed into a panel") << int(Qt::Key_Return) << false << false << 1000 << 1050 << 1100 << Verdict::reachesTheDialog;
    QTest::newRow("a letter typed before a panel showed is kept") << int(Qt::Key_S) << false << false << 1000 << 800 << 900 << Verdict::keptForTheWindow;
    QTest::newRow("Return before a panel was known shown is kept") << int(Qt::Key_Return) << false << false << -1 << 800 << 900 << Verdict::keptForTheWindow;
}

// A key presses one of a question's buttons only when pressed at it: the double-click
// interval after it showed and after the key before; a letter never answers a question. A
// panel takes what is pressed once it shows.
void QuestionKeysTests::keyPressesAButtonOnlyWhenPressedAtTheQuestion()
{
    QFETCH(int, key);
    QFETCH(bool, question);
    QFETCH(bool, onAButton);
    QFETCH(int, shownAt);
    QFETCH(int, previous);
    QFETCH(int, time);
    QFETCH(Verdict, verdict);
    QuestionKeys::Moment moment;
    if (shownAt >= 0)
        moment.shownAt = quint64(shownAt);
    moment.previousPress = quint64(previous);
    moment.interval = 400;
    QCOMPARE(QuestionKeys::verdict({key, Qt::NoModifier, quint64(time)}, question, onAButton, moment), verdict);
}
