#include "LooksJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TestSupport/Contrast.h"
#include "TestSupport/StandInOpener.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// The frames of the editor windows on the screen, decorations included, once each has
// its decorations where a window manager draws them.
// The frames of the editor windows, by their window ids; none while a window manager has
// not framed them all yet.
QMap<QString, QRect> editorWindowFrames(AppSession &app, bool managed)
{
    QMap<QString, QRect> frames;
    const QJsonArray windows = app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray();
    for (const QJsonValue &value : windows) {
        const QJsonObject window = value.toObject();
        if (window.value(QStringLiteral("class")).toString() != QLatin1String("Tessaryn::MainWindow"))
            continue;
        if (managed && !window.value(QStringLiteral("decorated")).toBool())
            return {};
        frames.insert(window.value(QStringLiteral("windowId")).toString(), rectangle(window.value(QStringLiteral("frame"))));
    }
    return frames;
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

// The colour most of an area's pixels have: what lies behind whatever is drawn there.
QColor dominantColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    QRgb most = 0;
    int highest = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (const int count = ++counts[pixel]; count > highest) {
                highest = count;
                most = pixel;
            }
        }
    }
    return QColor(most);
}

// A rectangle as the application reports it, in the screenshot's pixels.
QRect inPixels(const QJsonValue &value, qreal ratio)
{
    const QRect logical = rectangle(value);
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

bool isDark(const QColor &colour) { return colour.lightness() < 128; }

// What a window shows against the light or dark look it should have: its palette as the
// application reports it (the window's colour, its text readable on it) and, in the
// screenshot, each of its labels, buttons, fields and pages against what lies behind it,
// and no button over another control's text. A part drawn faint on purpose (disabled, or
// dimmed as a read-only editor is) may stand out less, but is still read.
QStringList lookFaults(const QJsonObject &window, const QImage &screen, bool dark)
{
    QStringList faults;
    const QString name = window.value(QStringLiteral("class")).toString().section(QStringLiteral("::"), -1);
    const QColor background(window.value(QStringLiteral("window")).toString());
    const QColor text(window.value(QStringLiteral("windowText")).toString());
    if (isDark(background) != dark)
        faults << QStringLiteral("%1: window colour %2").arg(name, background.name());
    if (TestSupport::contrastRatio(text, background) < 4.5)
        faults << QStringLiteral("%1: text %2 on %3").arg(name, text.name(), background.name());
    const qreal ratio = window.value(QStringLiteral("pixelRatio")).toDouble(1);
    const QJsonArray parts = window.value(QStringLiteral("parts")).toArray();
    const auto describe = [&](const QJsonObject &part) {
        return QStringLiteral("%1: %2 “%3”").arg(name, part.value(QStringLiteral("class")).toString(),
                                               part.value(QStringLiteral("name")).toString());
    };
    for (const QJsonValue &value : parts) {
        const QJsonObject part = value.toObject();
        const QRect area = inPixels(part.value(QStringLiteral("rect")), ratio);
        const QString kind = part.value(QStringLiteral("kind")).toString();
        // A button lies over no text or field of another control: it would hide what they say.
        if (kind == QLatin1String("button")) {
            for (const QJsonValue &other : parts) {
                const QJsonObject below = other.toObject();
                const QRect covered = inPixels(below.value(QStringLiteral("rect")), ratio);
                const QString belowKind = below.value(QStringLiteral("kind")).toString();
                if ((belowKind == QLatin1String("label") || belowKind == QLatin1String("field")) && area.intersects(covered)
                    && !area.contains(covered) && !covered.contains(area))
                    faults << QStringLiteral("%1 lies over %2").arg(describe(part), describe(below));
            }
        }
        if (!screen.rect().contains(area) || area.width() < 4 || area.height() < 4)
            continue;
        const QColor behind = dominantColour(screen, area);
        const QString what = describe(part);
        const bool dimmed = part.value(QStringLiteral("dimmed")).toBool();
        if (kind == QLatin1String("page")) {
            if (!dimmed && isDark(behind) != dark)
                faults << QStringLiteral("%1 shows %2").arg(what, behind.name());
            continue;
        }
        // Text meant to be faint (a caption, a hint) stands out about 2:1; nearly invisible is below.
        // A text or value drawn fainter on purpose (disabled, or in a read-only editor dimmed as a
        // whole) is still read where it shows whole: 1.5:1 at least (those of a dimmed editor
        // stood out 1.2:1 and less).
        if (dimmed && (kind == QLatin1String("button") || !part.value(QStringLiteral("whole")).toBool()))
            continue;
        const double standsOut = TestSupport::strongestContrast(screen, area, behind);
        if (standsOut < (dimmed ? 1.5 : 1.8))
            faults << QStringLiteral("%1%2 stands out %3:1").arg(what, dimmed ? QStringLiteral(", dimmed,") : QString()).arg(standsOut, 0, 'f', 2);
        if (dimmed)
            continue;
        // The circle or box of a choice, as any control's outline, 3:1 at least.
        if (part.contains(QStringLiteral("indicator"))) {
            const double indicator = TestSupport::strongestContrast(screen, inPixels(part.value(QStringLiteral("indicator")), ratio), behind);
            if (indicator < 3)
                faults << QStringLiteral("%1: its indicator stands out %2:1").arg(what).arg(indicator, 0, 'f', 2);
        }
    }
    return faults;
}

// The X window of the shown window of this kind; empty when none shows.
QString windowIdOf(AppSession &app, const QString &kind)
{
    const QJsonArray windows = app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray();
    for (const QJsonValue &window : windows)
        if (window.toObject().value(QStringLiteral("class")).toString().endsWith(kind))
            return window.toObject().value(QStringLiteral("windowId")).toString();
    return {};
}

// Brings the shown window of this kind ("MainWindow", "SettingsWindow") to the front, as
// a click on it does, and waits until it is the active one, with no other window over it:
// a window manager may raise it a moment after it has the keyboard, and a click meant for
// it landed on the window it was still behind.
bool bringToFront(AppSession &app, const QString &kind)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("kind"), kind}}).value(QStringLiteral("ok")).toBool()
        && app.waitForState([&](const QJsonObject &s) {
               return kind == QLatin1String("MainWindow") ? s.value(QStringLiteral("active")).toBool()
                                                          : otherWindow(s, kind).value(QStringLiteral("active")).toBool();
           }, 30000)
        && waitUntil([&] { return AppSession::uncovered(windowIdOf(app, kind)); }, 30000);
}

// Each window of these kinds in turn in front of the others: the faults of its look, once it
// has had its time to show the look it is to have; a screenshot of each, named after it.
QStringList faultsOfEveryWindow(AppSession &app, const QStringList &kinds, bool dark, const QString &shot)
{
    QStringList faults;
    for (const QString &kind : kinds) {
        if (!bringToFront(app, kind)) {
            faults << kind + QStringLiteral(": not brought to the front");
            continue;
        }
        QStringList found;
        waitUntil([&] {
            app.screenshot(shot + kind);
            const QImage screen(QStringLiteral(JOURNEY_SCREENSHOTS "/%1.png").arg(shot + kind));
            const QJsonArray windows = app.request({{QStringLiteral("cmd"), QStringLiteral("looks")}}).value(QStringLiteral("windows")).toArray();
            found = {kind + QStringLiteral(": not shown")};
            for (const QJsonValue &window : windows)
                if (window.toObject().value(QStringLiteral("class")).toString().endsWith(kind))
                    found = lookFaults(window.toObject(), screen, dark);
            return found.isEmpty();
        }, 15000);
        faults << found;
    }
    return faults;
}

// A session bus of the journey's own with a stand-in for the desktop's settings portal on
// it, whose light or dark look the journey switches.
class DesktopPortal {
public:
    DesktopPortal()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(30000) || !waitUntil([&] { return m_bus.canReadLine(); }, 30000))
            return;
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_portal.setProcessEnvironment(environment);
        m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_portal.start(QStringLiteral(DESKTOP_PORTAL_EXECUTABLE), QStringList());
        m_ready = m_portal.waitForStarted(30000) && waitUntil([&] { return m_portal.canReadLine(); }, 30000)
            && m_portal.readLine().trimmed() == "ready";
    }
    ~DesktopPortal()
    {
        for (QProcess *process : {&m_portal, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
        }
    }
    bool ready() const { return m_ready; }
    QString address() const { return m_address; }
    bool setDark(bool dark) { return m_portal.write(dark ? "dark\n" : "light\n") > 0 && m_portal.waitForBytesWritten(10000); }

private:
    QProcess m_bus;
    QProcess m_portal;
    QString m_address;
    bool m_ready = false;
};

} // namespace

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
    QMap<QString, QRect> frames;
    QVERIFY2(waitUntil([&] { return (frames = editorWindowFrames(app, managed)).size() == 1; }, 30000), qPrintable(app.lastState()));
    const QString firstWindow = frames.firstKey();

    // Both open at the size a new window has: the new one a step from where the first is
    // then, decorations and all (it came up smaller by its decorations).
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
    const QPoint step(28, 28);
    const bool cascaded = waitUntil([&] {
        frames = editorWindowFrames(app, managed);
        const QRect first = frames.value(firstWindow);
        return frames.size() == 2 && std::any_of(frames.cbegin(), frames.cend(), [&](const QRect &frame) {
                   return frame.topLeft() == first.topLeft() + step && frame.size() == first.size();
               });
    }, 30000);
    app.screenshot(managed ? QStringLiteral("looks-1-new-window-openbox") : QStringLiteral("looks-1-new-window-bare"));
    QStringList shown;
    for (auto frame = frames.cbegin(); frame != frames.cend(); ++frame)
        shown << QStringLiteral("%1%2,%3 %4x%5").arg(frame.key() == firstWindow ? QStringLiteral("first ") : QString())
                     .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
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
    // Keys only: the walk is the keyboard's.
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
        const QString stop = QStringLiteral("%1 “%2” at %3,%4").arg(focus, state.value(QStringLiteral("focusName")).toString()).arg(control.x()).arg(control.y());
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
    // The outline panel, the tree, Back, the toolbar's options button and its outline toggle
    // are among them, at every scale (the options button was one at scale 2 only).
    for (const QString &expected : {QStringLiteral("Markloom::OutlineView"), QStringLiteral("Platform::OutlineView"),
                                    QStringLiteral("Tessaryn::CommandToolButton"), QStringLiteral("QToolButton"),
                                    QStringLiteral("“Options”")})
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

void LooksJourneys::aThemeSwitchReachesEveryOpenWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("managed");
    QTest::addColumn<QString>("scale");
    QTest::newRow("dark to light, no window manager") << QStringLiteral("dark") << QStringLiteral("Light") << false << QStringLiteral("1");
    QTest::newRow("light to dark, openbox") << QStringLiteral("light") << QStringLiteral("Dark") << true << QStringLiteral("1");
    QTest::newRow("dark to light, openbox, scale 2") << QStringLiteral("dark") << QStringLiteral("Light") << true << QStringLiteral("2");
}

// With a version window and the settings window's theme page open over the note's window,
// a theme chosen in the settings reaches all three at once: each takes the new look, and
// everything in them stands out on it (the version window stayed dark, the "+" of My
// Themes and the hint below it nearly vanished on the light one).
void LooksJourneys::aThemeSwitchReachesEveryOpenWindow()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, managed);
    QFETCH(QString, scale);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && (!manager || manager->running()),
                         "Choosing a theme needs xdotool, openbox and an X display.");
    AppSession app;
    app.setUserDefault(QStringLiteral("activeThemeID"), from);
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !otherWindow(s, QStringLiteral("SettingsWindow")).isEmpty(); }),
             qPrintable(app.lastState()));
    QVERIFY2(clickButton(app, QStringLiteral("Theme")), qPrintable(app.lastState()));
    const QStringList windows{QStringLiteral("SettingsWindow"), QStringLiteral("VersionBrowserWindow"), QStringLiteral("MainWindow")};
    const QString shot = QStringLiteral("looks-6-theme-%1-%2-%3-").arg(to.toLower(), managed ? QStringLiteral("openbox") : QStringLiteral("bare"), scale);
    const QStringList before = faultsOfEveryWindow(app, windows, from == QLatin1String("dark"), shot + QStringLiteral("before-"));
    QVERIFY2(before.isEmpty(), qPrintable(before.join(QStringLiteral("; "))));

    QVERIFY2(bringToFront(app, QStringLiteral("SettingsWindow")), qPrintable(app.lastState()));
    QVERIFY2(clickButton(app, to), qPrintable(app.lastState()));
    const QStringList after = faultsOfEveryWindow(app, windows, to == QLatin1String("Dark"), shot + QStringLiteral("after-"));
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral("; "))));
    quit(app);
}

// With the System theme, the desktop's look switched to dark and back to light while a
// version window and the settings window's theme page are open: every window follows
// each switch at once.
void LooksJourneys::theDesktopsLookReachesEveryOpenWindow()
{
    WindowManager manager;
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && manager.running(), "The journey needs xdotool, openbox and an X display.");
    DesktopPortal desktop;
    QVERIFY2(desktop.ready(), "the stand-in portal did not start on a session bus of its own");
    AppSession app;
    app.addEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.address());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !otherWindow(s, QStringLiteral("SettingsWindow")).isEmpty(); }),
             qPrintable(app.lastState()));
    QVERIFY2(clickButton(app, QStringLiteral("Theme")), qPrintable(app.lastState()));
    const QStringList windows{QStringLiteral("SettingsWindow"), QStringLiteral("VersionBrowserWindow"), QStringLiteral("MainWindow")};

    for (const bool dark : {true, false}) {
        QVERIFY(desktop.setDark(dark));
        const QString shot = QStringLiteral("looks-7-desktop-%1-").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QStringList faults = faultsOfEveryWindow(app, windows, dark, shot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    quit(app);
}

void LooksJourneys::tooltipsShowAfterAnAlertWasAnswered_data()
{
    QTest::addColumn<bool>("managed");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("no window manager, answered with Return") << false << true;
    QTest::newRow("no window manager, answered with a click") << false << false;
    QTest::newRow("openbox, answered with Return") << true << true;
    QTest::newRow("openbox, answered with a click") << true << false;
}

// With a version window open behind it, a tooltip shows over a note window's toolbar button
// when the pointer rests there, before an alert and right after the alert was answered
// (none showed until the next click in the window).
void LooksJourneys::tooltipsShowAfterAnAlertWasAnswered()
{
    QFETCH(bool, managed);
    QFETCH(bool, byKey);
    std::optional<WindowManager> manager;
    if (managed)
        manager.emplace();
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && (!manager || manager->running()),
                         "The pointer needs xdotool, openbox and an X display.");
    // The desktop's opener opens nothing: Report an Issue… tells so in an alert.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    // A version window open behind the note's window, as while comparing versions.
    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    QVERIFY2(bringToFront(app, QStringLiteral("MainWindow")), qPrintable(app.lastState()));
    const QRect options = app.locate(QStringLiteral("button"), QStringLiteral("Options"));
    const QRect editor = app.locate(QStringLiteral("editor"));
    QVERIFY2(!options.isEmpty() && !editor.isEmpty(), qPrintable(app.lastState()));
    const auto tooltipShows = [&] {
        return app.movePointer(editor.center()) && app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("toolTip")).toString().isEmpty(); }, 15000)
            && app.movePointer(options.center())
            && app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("toolTip")).toString() == QLatin1String("Options"); }, 15000);
    };
    QVERIFY2(tooltipShows(), qPrintable(QStringLiteral("no tooltip before the alert: ") + app.lastState()));

    QVERIFY2(chooseMenuCommand(app, QStringLiteral("help.reportIssue")), qPrintable(app.lastState()));
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Couldn’t open"));
    QVERIFY2(!alert.isEmpty(), qPrintable(app.lastState()));
    if (byKey) {
        QVERIFY2(focusDialog(app, QStringLiteral("QMessageBox")), qPrintable(app.lastState()));
        // The user reads the alert first: a key pressed as it comes up answers nothing.
        QTest::qWait(1000);
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    } else {
        QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    }
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    const bool shown = tooltipShows();
    app.screenshot(QStringLiteral("looks-8-tooltip-after-alert-%1-%2").arg(managed ? QStringLiteral("openbox") : QStringLiteral("bare"),
                                                                           byKey ? QStringLiteral("key") : QStringLiteral("click")));
    QVERIFY2(shown, qPrintable(QStringLiteral("no tooltip after the alert: ") + app.lastState()));
    quit(app);
}

void LooksJourneys::theMediaSheetsChoicesStandOut_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("scale");
    QTest::newRow("dark, scale 1") << QStringLiteral("dark") << QStringLiteral("1");
    QTest::newRow("ink, scale 2") << QStringLiteral("ink") << QStringLiteral("2");
    QTest::newRow("light, scale 1") << QStringLiteral("light") << QStringLiteral("1");
}

// The media sheet's choices, a circle for each way of storing media, stand out from the
// sheet as clearly as any control's outline, in a dark theme as in a light one (in a dark
// one they nearly vanished).
void LooksJourneys::theMediaSheetsChoicesStandOut()
{
    QFETCH(QString, theme);
    QFETCH(QString, scale);
    WindowManager manager;
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && manager.running(), "The sheet needs xdotool, openbox and an X display.");
    AppSession app;
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    app.addEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Notes")).center(), 1, Qt::RightButton));
    QVERIFY2(clickMenuItem(app, QStringLiteral("Media Settings…")), qPrintable(app.lastState()));
    QVERIFY2(!waitForDialog(app, QStringLiteral("sheet"), QString()).isEmpty(), qPrintable(app.lastState()));
    const bool dark = theme != QLatin1String("light");
    QStringList faults;
    waitUntil([&] {
        const QString shot = QStringLiteral("looks-9-media-sheet-%1-%2").arg(theme, scale);
        app.screenshot(shot);
        const QImage screen(QStringLiteral(JOURNEY_SCREENSHOTS "/%1.png").arg(shot));
        faults = {QStringLiteral("no media sheet")};
        for (const QJsonValue &window : app.request({{QStringLiteral("cmd"), QStringLiteral("looks")}}).value(QStringLiteral("windows")).toArray())
            if (window.toObject().value(QStringLiteral("class")).toString() == QLatin1String("QDialog"))
                faults = lookFaults(window.toObject(), screen, dark);
        return faults.isEmpty();
    }, 15000);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    quit(app);
}
