/*
 * Builds long prose of an exact size and carries a note through Quit and a new launch, comparing
 * its bytes after each Quit. Waits poll the application's state, its page or the file up to a
 * limit. The void steps report through QTest, so a caller must check for a failed test before
 * going on.
 */
#include "LongBlockSteps.h"

#include <QJsonArray>
#include <QTest>

QByteArray proseLine(const QByteArray &lead, qsizetype bytes)
{
    QByteArray line = lead;
    line.reserve(bytes);
    // Overshoots, then cuts to size: "Big" at 47 bytes grows to 46, then 89, and is cut to 47,
    // ending in a space that becomes a full stop.
    for (int sentence = 0; line.size() < bytes; ++sentence)
        line += " word " + QByteArray::number(sentence) + " of a long line, with words to wrap.";
    line.truncate(bytes);
    // Pasted, white space at either end of a paragraph is not kept.
    if (line.endsWith(' '))
        line.back() = '.';
    return line;
}

QByteArray described(const QString &path)
{
    const QByteArray text = readFile(path);
    return QByteArray::number(text.size()) + " bytes: " + text.left(80) + " … " + text.right(80);
}

bool showsTheNote(AppSession &app, const QString &path)
{
    if (!app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; }, withinTheRowsLimitMs()))
        return false;
    if (findPageElement(app, QStringLiteral(".markloom-editor")).isEmpty())
        return false;
    const QJsonArray panes = shownPanes(app);
    // A pane without a notice field reads as an empty string, so it counts as showing its text.
    return panes.size() == 1 && panes[0].toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("notice")).toString().isEmpty();
}

void openAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown)
{
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    // A long note comes in pieces: its last block may come a while after the first.
    QVERIFY2(waitUntil([&] { return findPageElement(app, QStringLiteral("p, pre"), shown).value(QStringLiteral("ok")).toBool(); }, withinTheRowsLimitMs()),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-") + QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral("-reopened"));
    quit(app);
    // A failed check inside quit() returns from quit() alone; without this test the steps here
    // would go on.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(readFile(path) == expected, "the file changed when it was opened again");
}

void quitAndOpenAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown)
{
    quit(app);
    if (QTest::currentTestFailed())
        return;
    // Compared before the new launch, so a change made at Quit is told apart from one made by
    // opening again.
    QVERIFY2(readFile(path) == expected, "the file changed at Quit");
    openAgain(app, path, expected, shown);
}

bool clickIntoTheFirstLine(AppSession &app, const QString &selector, const QString &text)
{
    return waitUntil([&] {
        app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
        const QRect element = pageElement(app, selector, text);
        if (element.isEmpty())
            return false;
        app.click(element.topLeft() + QPoint(4, 6));
        // Gives a slow page 20 seconds to take the click before the outer wait finds the element
        // anew and clicks again.
        return waitUntil([&] {
            return editorHasKeyboard(app) && findPageElement(app, selector, text).value(QStringLiteral("holdsCaret")).toBool();
        }, 20000);
    }, withinTheRowsLimitMs());
}
