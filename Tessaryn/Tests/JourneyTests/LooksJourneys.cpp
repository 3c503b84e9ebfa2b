#include "LooksJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QImage>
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

// The share of the text's pixels in `area` of `before` that `after` shows `shift` pixels
// lower (screen pixels); -1 when the area holds too little text to tell.
qreal textMovedBy(const QImage &before, const QImage &after, const QRect &area, int shift)
{
    const QRgb background = before.pixel(area.left() + 2, area.top() + 2);
    int text = 0;
    int moved = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (before.pixel(x, y) == background)
                continue;
            ++text;
            moved += after.valid(x, y + shift) && after.pixel(x, y + shift) == before.pixel(x, y);
        }
    }
    return text < 100 ? -1 : qreal(moved) / text;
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

void LooksJourneys::everyStopShowsAWholeMark_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("scale");
    QTest::newRow("light, scale 1") << QStringLiteral("light") << QStringLiteral("1");
    QTest::newRow("dark, scale 2") << QStringLiteral("dark") << QStringLiteral("2");
}

// Out of the note with Ctrl+Tab, Tab walks every control in sight and comes back to the
// note: each shows the keyboard's mark whole around it, while the note shows no caret (the
// outline panel showed none, Back only a part of its ring, the outline toggle's ring was
// cut at the window's edge and the tree's only its top line).
void LooksJourneys::everyStopShowsAWholeMark()
{
    QFETCH(QString, theme);
    QFETCH(QString, scale);
    WindowManager manager;
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && manager.running(), "Tab needs xdotool, openbox and an X display.");
    AppSession app;
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
    // Keys only: at scale 2 the window system's pointer is not where the application's
    // coordinates say.
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleTrailingPanel")), qPrintable(app.lastState()));
    // Beta in alpha's place, from Quick Open: Back has somewhere to go, and the note has
    // the keyboard.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QVERIFY(app.typeText(QStringLiteral("beta")));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("paletteSelection")).toString().startsWith(QLatin1String("beta")); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("focusedFile")).toString() == beta && s.value(QStringLiteral("outlineHeadings")).toArray().size() == 1;
    }), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));

    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Tab")}));
    QVERIFY2(waitUntil([&] { return !editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QStringList stops;
    QStringList faults;
    QJsonObject state = app.state();
    const auto shot = QStringLiteral("looks-3-mark-%1-%2-").arg(theme, scale);
    for (int press = 0; press < 30; ++press) {
        const QString focus = state.value(QStringLiteral("focusWidget")).toString();
        if (focus == QLatin1String("QQuickWidget"))
            break; // back in the note
        const QRect control = rectangle(state.value(QStringLiteral("focusRect")));
        const QRect mark = rectangle(state.value(QStringLiteral("focusMark")));
        const QString stop = QStringLiteral("%1 at %2,%3").arg(focus).arg(control.x()).arg(control.y());
        stops << stop;
        if (mark != control)
            faults << QStringLiteral("%1: mark %2,%3 %4x%5").arg(stop).arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height());
        if (editorHasKeyboard(app))
            faults << stop + QStringLiteral(": the note has the keyboard too");
        if (focus == QLatin1String("Markloom::OutlineView"))
            app.screenshot(shot + QStringLiteral("outline"));
        if (focus == QLatin1String("Platform::OutlineView"))
            app.screenshot(shot + QStringLiteral("tree"));
        const QJsonValue before = state.value(QStringLiteral("focusRect"));
        QVERIFY(app.pressKeys({QStringLiteral("Tab")}));
        waitUntil([&] { return (state = app.state()).value(QStringLiteral("focusRect")) != before; }, 10000);
    }
    QVERIFY2(state.value(QStringLiteral("focusWidget")).toString() == QLatin1String("QQuickWidget"), qPrintable(stops.join(QStringLiteral("; "))));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // The outline panel, the tree, Back and the toolbar's outline toggle are among them.
    for (const QString &expected : {QStringLiteral("Markloom::OutlineView"), QStringLiteral("Platform::OutlineView"),
                                    QStringLiteral("Tessaryn::CommandToolButton"), QStringLiteral("QToolButton")})
        QVERIFY2(stops.join(QLatin1Char(';')).contains(expected), qPrintable(stops.join(QStringLiteral("; "))));
    QVERIFY2(stops.size() >= 10, qPrintable(stops.join(QStringLiteral("; "))));
}

void LooksJourneys::theFindBarCoversNoLineOfTheNote_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Scrolled down, the note shows lines at its top; Ctrl+F opens the find bar over the top of
// the note and the note moves down by the bar's height, so the line that was at the top
// stays in sight below the bar (the bar covered it); Escape closes the bar and moves the
// note back.
void LooksJourneys::theFindBarCoversNoLineOfTheNote()
{
    QFETCH(QString, theme);
    WindowManager manager;
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && manager.running(), "Ctrl+F needs xdotool, openbox and an X display.");
    AppSession app;
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    // Lines of differing lengths: a line moved onto the place of another does not look alike.
    const QString note = notesFolder() + QStringLiteral("/long.md");
    QByteArray text = "# Long\n";
    for (int line = 1; line <= 60; ++line)
        text += "\nLine " + QByteArray::number(line) + QByteArray(" of a long note").repeated(1 + line % 4) + ".\n";
    writeFile(note, text);
    QVERIFY2(app.launch({note}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Line 60 of a long note")), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    const QRect editor = app.locate(QStringLiteral("editor"));
    QVERIFY(!editor.isEmpty());
    const QString name = QStringLiteral("looks-5-find-%1-").arg(theme);
    const auto picture = [&](const QString &step) {
        app.screenshot(name + step);
        return QImage(QStringLiteral(JOURNEY_SCREENSHOTS "/%1.png").arg(name + step));
    };
    const QImage scrolled = picture(QStringLiteral("scrolled"));

    QVERIFY(app.pressKeys({QStringLiteral("ctrl+f")}));
    QRect bar;
    QVERIFY2(waitUntil([&] { return !(bar = app.locate(QStringLiteral("findBar"))).isEmpty(); }, 30000), qPrintable(app.lastState()));
    // The part of the note's top beside the bar, where the text begins: what the bar
    // would cover of the lines there.
    const QRect top(editor.left(), editor.top(), bar.left() - editor.left(), 2 * bar.height());
    qreal moved = 0;
    QImage open;
    waitUntil([&] { open = picture(QStringLiteral("open")); return (moved = textMovedBy(scrolled, open, top, bar.height())) > 0.95; }, 15000);
    QVERIFY2(moved > 0.95, qPrintable(QStringLiteral("%1 of the text moved %2 pixels down").arg(moved).arg(bar.height())));

    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(waitUntil([&] { return app.locate(QStringLiteral("findBar")).isEmpty(); }, 30000), qPrintable(app.lastState()));
    qreal back = 0;
    waitUntil([&] { return (back = textMovedBy(scrolled, picture(QStringLiteral("closed")), top, 0)) > 0.95; }, 15000);
    QVERIFY2(back > 0.95, qPrintable(QStringLiteral("%1 of the text back in place").arg(back)));
    quit(app);
}
