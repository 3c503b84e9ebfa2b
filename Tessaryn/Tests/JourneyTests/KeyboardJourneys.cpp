#include "KeyboardJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    if (!AppSession::realInputAvailable())                                                                          \
    QSKIP("Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

void KeyboardJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_files.path()));
}

QString KeyboardJourneys::folder(const QString &name) const
{
    const QString path = m_files.filePath(name);
    QDir().mkpath(path);
    return path;
}

void KeyboardJourneys::tabKeepsTheCaretInTheTextAndCtrlTabLeavesIt()
{
    SKIP_WITHOUT_REAL_INPUT();
    QByteArray expected = "# Head\n\nfirst\n\n> quoted\n\n| a | b |\n| - | - |\n| 1 | 2 |\n";
    const QString path = folder(QStringLiteral("Notes")) + QStringLiteral("/note.md");
    writeFile(path, expected);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("first")), qPrintable(app.lastState()));

    // Tab in a paragraph, a heading, a quote and the line after a closing table keeps
    // the caret where it is: what is typed next goes on there, and nothing else is written.
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("X")));
    expected.replace("first", "firstX");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("h1"), QStringLiteral("Head")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("Y")));
    expected.replace("# Head", "# HeadY");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("blockquote p"), QStringLiteral("quoted")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("Z")));
    expected.replace("quoted", "quotedZ");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    QVERIFY(clickIntoEditor(app, QStringLiteral("td"), QStringLiteral("2")));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Down"), QStringLiteral("Tab")}));
    QVERIFY(app.typeText(QStringLiteral("W")));
    expected += "\nW\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    app.screenshot(QStringLiteral("keyboard-1-tab-in-text"));

    // Ctrl+Tab leaves the text for a control a user sees; Shift+Tab there comes back to
    // the caret where it was.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Tab")}));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY2(app.state().value(QStringLiteral("focusShown")).toBool(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("keyboard-1-left-the-text"));
    QVERIFY(app.pressKeys({QStringLiteral("shift+Tab")}));
    QVERIFY(app.typeText(QStringLiteral("V")));
    expected.replace("\nW\n", "\nWV\n");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
}
