#include "AppTests.h"

#include "App/Window/QuestionKeys.h"

#include <QTest>

using namespace Tessaryn;
using Verdict = QuestionKeys::Verdict;

Q_DECLARE_METATYPE(QuestionKeys::Verdict)

void QuestionKeysTests::keyPressesAButtonOnlyWhenPressedAtTheQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("field");     // the dialog's focus takes text
    QTest::addColumn<bool>("onAButton"); // Space would press the focused button
    QTest::addColumn<bool>("among");     // the user went among its buttons (Tab, an arrow, a click)
    QTest::addColumn<bool>("repeat");    // the window system repeating a key held down
    QTest::addColumn<int>("shownAt");    // when it came on the screen, -1: not known yet
    QTest::addColumn<int>("previous");   // when the key before was pressed
    QTest::addColumn<int>("time");       // when this key was pressed
    QTest::addColumn<Verdict>("verdict");
    const Verdict reaches = Verdict::reachesTheDialog;
    const Verdict kept = Verdict::keptForTheWindow;
    // The double-click interval is 400.
    QTest::newRow("Return after a pause answers") << int(Qt::Key_Return) << false << true << false << false << 1000 << 200 << 1600 << reaches;
    QTest::newRow("Space on a button after a pause is for the text") << int(Qt::Key_Space) << false << true << false << false << 1000 << 200 << 1600 << kept;
    QTest::newRow("Space on a button long after is for the text") << int(Qt::Key_Space) << false << true << false << false << 1000 << 200 << 60000 << kept;
    QTest::newRow("Space after a move among its buttons presses one") << int(Qt::Key_Space) << false << true << true << false << 1000 << 1550 << 1600 << reaches;
    QTest::newRow("Space held down among its buttons is kept") << int(Qt::Key_Space) << false << true << true << true << 1000 << 200 << 5000 << kept;
    QTest::newRow("Space where no button has the focus is kept") << int(Qt::Key_Space) << false << false << true << false << 1000 << 200 << 5000 << kept;
    QTest::newRow("Space typed into a field") << int(Qt::Key_Space) << true << false << false << false << 1000 << 1050 << 1100 << reaches;
    QTest::newRow("Escape after a pause answers") << int(Qt::Key_Escape) << false << true << false << false << 1000 << 200 << 1600 << reaches;
    QTest::newRow("Return right after it showed is kept") << int(Qt::Key_Return) << false << true << false << false << 1000 << 200 << 1100 << kept;
    QTest::newRow("Return typed on is kept") << int(Qt::Key_Return) << false << true << false << false << 1000 << 1500 << 1600 << kept;
    QTest::newRow("Return before it was known shown is kept") << int(Qt::Key_Return) << false << true << false << false << -1 << 200 << 5000 << kept;
    QTest::newRow("Return held down is kept") << int(Qt::Key_Return) << false << true << false << true << 1000 << 200 << 5000 << kept;
    QTest::newRow("Escape held down is kept") << int(Qt::Key_Escape) << false << true << false << true << 1000 << 200 << 5000 << kept;
    QTest::newRow("a letter never answers a question") << int(Qt::Key_S) << false << true << false << false << 1000 << 200 << 9000 << kept;
    QTest::newRow("a letter at a sheet's choices is kept") << int(Qt::Key_S) << false << false << false << false << 1000 << 200 << 9000 << kept;
    QTest::newRow("Tab typed on is kept") << int(Qt::Key_Tab) << false << true << false << false << 1000 << 1500 << 1600 << kept;
    QTest::newRow("Tab after a pause moves between buttons") << int(Qt::Key_Tab) << false << true << false << false << 1000 << 200 << 1600 << reaches;
    QTest::newRow("a letter typed into a field") << int(Qt::Key_S) << true << false << false << false << 1000 << 1050 << 1100 << reaches;
    QTest::newRow("a letter held down in a field") << int(Qt::Key_S) << true << false << false << true << 1000 << 1050 << 1100 << reaches;
    QTest::newRow("Return after a name typed into a field") << int(Qt::Key_Return) << true << false << false << false << 1000 << 1550 << 1600 << reaches;
    QTest::newRow("Return right after a field showed is kept") << int(Qt::Key_Return) << true << false << false << false << 1000 << 200 << 1100 << kept;
    QTest::newRow("Escape right after a field showed leaves it") << int(Qt::Key_Escape) << true << false << false << false << 1000 << 200 << 1100 << reaches;
    QTest::newRow("Return held down in a field is kept") << int(Qt::Key_Return) << true << false << false << true << 1000 << 1050 << 1100 << kept;
    QTest::newRow("a letter typed before a field showed is kept") << int(Qt::Key_S) << true << false << false << false << 1000 << 800 << 900 << kept;
    QTest::newRow("a letter before a field was known shown is kept") << int(Qt::Key_S) << true << false << false << false << -1 << 800 << 900 << kept;
}

// A key presses one of a dialog's buttons only when pressed at it: Return, Escape and a move
// between its buttons the double-click interval after it showed and after the key before,
// Space only once the user went among its buttons, none held down; a letter reaches only a
// field, and what came before the dialog was known shown is never its.
void QuestionKeysTests::keyPressesAButtonOnlyWhenPressedAtTheQuestion()
{
    QFETCH(int, key);
    QFETCH(bool, field);
    QFETCH(bool, onAButton);
    QFETCH(bool, among);
    QFETCH(bool, repeat);
    QFETCH(int, shownAt);
    QFETCH(int, previous);
    QFETCH(int, time);
    QFETCH(Verdict, verdict);
    QuestionKeys::Moment moment;
    if (shownAt >= 0)
        moment.shownAt = shownAt;
    moment.previousPress = previous;
    moment.interval = 400;
    QCOMPARE(QuestionKeys::verdict({key, Qt::NoModifier, time, repeat}, {field, onAButton, among}, moment), verdict);
}
