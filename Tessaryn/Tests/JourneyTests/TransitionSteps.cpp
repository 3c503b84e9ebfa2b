/*
 * Carries out one row of the transition journeys and holds the helpers its steps share.
 * typeRightAfter prepares the folder, records its files, runs the set-up and the act, and compares
 * the folder after quitting. The helpers send keys and then poll the application's state, since it
 * runs as a process of its own. All share one Journey, which carries the application, the paths
 * and the keys to type.
 */
#include "TransitionSteps.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QTest>

QStringList quickOpen(const QString &query)
{
    return QStringList{QStringLiteral("ctrl+p")} + keysOf(query) + QStringList{QStringLiteral("Return")};
}

std::function<bool(const QJsonObject &)> shows(const QString &path)
{
    // The path is captured by value, because callers pass temporaries and the predicate outlives
    // them.
    return [path](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; };
}

void writePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 30));
    QVERIFY(picture.save(path, "PNG"));
}

void searchANewTabsStartPage(AppSession &app, const QString &query, const QString &path)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(keysOf(query)));
    // Waits for the selection to settle on the file, so that a Return pressed next opens this one
    // and not an earlier match.
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("startPageSelection")).toString() == path; }),
             qPrintable(app.lastState()));
}

// The extern declaration in the header gives this constant external linkage. Without it a const
// would be private to this file.
const QString restartNotice = QStringLiteral("The editor had to restart");

std::pair<QString, QString> shownNotice(AppSession &app, const QString &window)
{
    QJsonObject request{{QStringLiteral("cmd"), QStringLiteral("panes")}};
    if (!window.isEmpty())
        request.insert(QStringLiteral("windowId"), window);
    // A missing pane or field reads as empty JSON, so without a notice both strings come back
    // empty.
    const QJsonArray panes = app.request(request).value(QStringLiteral("panes")).toArray();
    const QJsonObject content = panes.at(0).toObject().value(QStringLiteral("content")).toObject();
    return {content.value(QStringLiteral("restartNotice")).toString(), content.value(QStringLiteral("restartNoticeDetail")).toString()};
}

QByteArray largeNote()
{
    QByteArray text = "# Big\n\n";
    text.reserve(21 * 1024 * 1024);
    // Each line adds 48 bytes, so about 437,000 lines reach 20 MB. Six digits are enough, and the
    // last line stays well within the space reserved.
    for (int line = 0; text.size() < 20 * 1024 * 1024; ++line)
        text += "Line " + QByteArray::number(line).rightJustified(6, '0') + " of the big note holds a few words.\n\n";
    return text;
}

QByteArray longNoteEndingInAParagraph()
{
    // The rows that type at its end drop the final newline and expect "Last paragraph.Z q".
    return longNote(2 * 1024 * 1024) + "Last paragraph.\n";
}

bool caretShownInAParagraph(AppSession &app)
{
    return app.state().value(QStringLiteral("statusBar")).toArray().contains(QStringLiteral("Paragraph"));
}

void openAtItsEnd(AppSession &app, const QString &path, const QString &query, const QString &shownText)
{
    QVERIFY(app.pressKeys(quickOpen(query)));
    QVERIFY2(app.waitForState(shows(path)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(shownText), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, 180000), qPrintable(app.lastState()));
    // The caret must not be in a paragraph yet, or the wait after Ctrl+End would succeed before
    // the key had any effect.
    QVERIFY2(!caretShownInAParagraph(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY2(waitUntil([&] { return caretShownInAParagraph(app); }, 60000), qPrintable(app.lastState()));
}

void openAlpha(Journey &j)
{
    openAlphaAtItsEnd(j.app, j.folder);
}

void pressThenType(Journey &j, const QStringList &keys)
{
    QVERIFY(j.app.pressKeysAtOnce(keys + j.typed));
}

void typeRightAfter(const Transition &transition, const QString &folder, const QString &changed, const QByteArray &expected)
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    writePicture(folder + QStringLiteral("/pic.png"));
    writeFile(folder + QStringLiteral("/.tessaryn/config.json"), "{\"newMediaDestination\": \"${documentDir}\"}\n");
    // Declared before the application, so it is destroyed after it.
    std::optional<WindowManager> manager;
    if (transition.windowManager)
        manager.emplace();
    REQUIRE_PREREQUISITE(!manager || manager->running(), "Windows activated by their title or the window manager need openbox.");
    AppSession app;
    // Declared after the application, so an early return lets go of a held or slowed page before
    // the application is destroyed.
    Journey journey{app, folder, folder + QStringLiteral("/alpha.md"), folder + QStringLiteral("/beta.md"),
                    keysOf(QStringLiteral("Z q"))};
    if (transition.arrange)
        transition.arrange(journey);
    // Taken after the picture, the configuration and the row's own files are written, and before
    // the set-up begins.
    const std::map<QString, QByteArray> before = filesIn(folder);
    for (const Step step : std::as_const(transition.setUp)) {
        step(journey);
        // A failed check inside a step returns from that step only, so the loop has to stop here.
        if (QTest::currentTestFailed())
            return;
    }
    transition.act(journey);
    if (QTest::currentTestFailed())
        return;
    // The page held up goes on: the note can take what waits for it.
    journey.pageHeld.reset();

    const QString path = folder + QLatin1Char('/') + changed;
    // The result is kept and checked later, so that a failing row also gets its screenshot.
    const bool typedThere = fileBecomes(path, expected);
    journey.pageSlowed.reset();
    app.screenshot(QStringLiteral("transition-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
    // Only the changed file differs from the first listing, so a key that strayed into another
    // note shows up as a difference.
    std::map<QString, QByteArray> expectedFiles = before;
    expectedFiles[changed] = expected;
    quitAndCompareTheFolder(app, folder, expectedFiles);
}
