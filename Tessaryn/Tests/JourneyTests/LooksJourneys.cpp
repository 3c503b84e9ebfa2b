#include "LooksJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// The frames of the editor windows on the screen, decorations included, once each has
// its decorations where a window manager draws them.
QList<QRect> editorWindowFrames(AppSession &app, bool managed)
{
    QList<QRect> frames;
    const QJsonArray windows = app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray();
    for (const QJsonValue &value : windows) {
        const QJsonObject window = value.toObject();
        if (window.value(QStringLiteral("class")).toString() != QLatin1String("Tessaryn::MainWindow"))
            continue;
        if (managed && !window.value(QStringLiteral("decorated")).toBool())
            return {};
        frames << rectangle(window.value(QStringLiteral("frame")));
    }
    return frames;
}

// Ends the application as a user does, with its Quit key, and checks that it ended well.
void quit(AppSession &app)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end");
    QCOMPARE(app.exitCode(), 0);
}

} // namespace

void LooksJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString LooksJourneys::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void LooksJourneys::aNewWindowCascadesFromTheOneItIsOpenedFrom_data()
{
    QTest::addColumn<bool>("managed");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

// New Window opens a step below and to the right of the window it is asked in, as the
// desktop's editors cascade theirs; it opened exactly over it.
void LooksJourneys::aNewWindowCascadesFromTheOneItIsOpenedFrom()
{
    QFETCH(bool, managed);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && (!manager || manager->running()),
                         "New Window's key needs xdotool, openbox and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("focusedFile")).toString() == alpha && s.value(QStringLiteral("active")).toBool();
    }), qPrintable(app.lastState()));
    QList<QRect> frames;
    QVERIFY2(waitUntil([&] { return (frames = editorWindowFrames(app, managed)).size() == 1; }, 30000), qPrintable(app.lastState()));
    const QRect first = frames.first();

    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    const QPoint step(28, 28);
    const bool cascaded = waitUntil([&] {
        frames = editorWindowFrames(app, managed);
        return frames.size() == 2 && frames.contains(first)
            && std::any_of(frames.cbegin(), frames.cend(), [&](const QRect &frame) { return frame.topLeft() == first.topLeft() + step; });
    }, 30000);
    app.screenshot(managed ? QStringLiteral("looks-1-new-window-openbox") : QStringLiteral("looks-1-new-window-bare"));
    QStringList shown;
    for (const QRect &frame : std::as_const(frames))
        shown << QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    QVERIFY2(cascaded, qPrintable(shown.join(QStringLiteral("; "))));
    quit(app);
}

// At scale 2 with the sidebar shown, opening the outline leaves the tab strip room for one
// tab and a half: the selected tab stays in sight, whole, with its title (it was cut at the
// strip's edge, its title with it and no ellipsis).
void LooksJourneys::theSelectedTabStaysWholeWhenTheOutlineOpens()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "The Quit key needs xdotool and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    QVERIFY2(app.launch({alpha, beta}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("link.")), qPrintable(app.lastState()));
    const auto selectedTab = [&] {
        return app.request({{QStringLiteral("cmd"), QStringLiteral("locate")}, {QStringLiteral("what"), QStringLiteral("tab")},
                            {QStringLiteral("text"), QStringLiteral("beta.md")}});
    };
    const int before = selectedTab().value(QStringLiteral("width")).toInt();
    QVERIFY2(before > 0, qPrintable(app.lastState()));

    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleSidebar")), qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleTrailingPanel")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("outlineHeadings")).toArray().size() == 1; }),
             qPrintable(app.lastState()));
    const QRect pane = rectangle(app.request({{QStringLiteral("cmd"), QStringLiteral("locate")},
                                              {QStringLiteral("what"), QStringLiteral("pane")}}));
    QVERIFY2(pane.width() < 2 * before, "the pane has room for both tabs: nothing to scroll");
    QJsonObject tab;
    const bool whole = waitUntil([&] { return (tab = selectedTab()).value(QStringLiteral("whole")).toBool(); }, 10000);
    app.screenshot(QStringLiteral("looks-2-tab-strip-with-outline"));
    QVERIFY2(whole, qPrintable(app.lastState()));
    QVERIFY(pane.contains(rectangle(tab)));
    quit(app);
}
