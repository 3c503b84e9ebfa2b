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
#include <QProcess>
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

// A note long enough to fill the view many times over, with lines of differing lengths.
QByteArray longNote(const QByteArray &lineFifty = {})
{
    QByteArray text = "# Long\n";
    for (int line = 1; line <= 60; ++line)
        text += line == 50 && !lineFifty.isEmpty()
                    ? "\n" + lineFifty + "\n"
                    : "\nLine " + QByteArray::number(line) + QByteArray(" of a long note").repeated(1 + line % 4) + ".\n";
    return text;
}

// Launches the application on the note, in the theme, with its text having the keyboard.
bool openInTheme(AppSession &app, const QString &note, const QString &theme, const QString &shownText)
{
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    return app.launch({note}) && app.waitForEditorText(shownText) && waitUntil([&] { return editorHasKeyboard(app); }, 30000);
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

// The word, character and line counts the status bar under the focused note shows.
QString shownCounts(const QJsonObject &state)
{
    QStringList counts;
    for (const QJsonValue item : state.value(QStringLiteral("statusBar")).toArray()) {
        const QString text = item.toString();
        if (text.endsWith(QLatin1String(" words")) || text.endsWith(QLatin1String(" characters")) || text.endsWith(QLatin1String(" lines")))
            counts << text;
    }
    return counts.join(QStringLiteral(", "));
}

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

// Brings the shown window of this kind ("MainWindow", "SettingsWindow") to the front, as
// a click on it does, and waits until it is the active one.
bool bringToFront(AppSession &app, const QString &kind)
{
    return app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("kind"), kind}}).value(QStringLiteral("ok")).toBool()
        && app.waitForState([&](const QJsonObject &s) {
               return kind == QLatin1String("MainWindow") ? s.value(QStringLiteral("active")).toBool()
                                                          : otherWindow(s, kind).value(QStringLiteral("active")).toBool();
           }, 30000);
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

void LooksJourneys::aBlockWrittenAtTheBottomStaysInSight_data()
{
    // The Insert menu's shortcut for the block.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("theme");
    QTest::newRow("table") << QStringLiteral("ctrl+alt+g") << QStringLiteral("Name") << QStringLiteral("table")
                           << QStringLiteral("light");
    QTest::newRow("code block") << QStringLiteral("ctrl+alt+c") << QStringLiteral("let x = 1;")
                                << QStringLiteral("pre") << QStringLiteral("dark");
    QTest::newRow("math block") << QStringLiteral("ctrl+alt+m") << QStringLiteral("x^2+y^2=z^2")
                                << QStringLiteral(".math-block") << QStringLiteral("light");
    // In sight whole as soon as it is inserted: its formula is typeset a moment after its
    // source opens, and grows the block below the window's edge.
    QTest::newRow("math block, before a key") << QStringLiteral("ctrl+alt+m") << QString()
                                              << QStringLiteral(".math-block") << QStringLiteral("dark");
}

// A block inserted at the bottom of the view and written into is in sight whole, with the
// line being written: the rows of a table below its first, the frame of a code block, a
// formula typeset below its source.
void LooksJourneys::aBlockWrittenAtTheBottomStaysInSight()
{
    QFETCH(QString, insert);
    QFETCH(QString, typed);
    QFETCH(QString, block);
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/long.md");
    writeFile(note, longNote());
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("Line 60 of a long note")), qPrintable(app.lastState()));
    // The last line at the bottom of the view, then the block after it, by the Insert menu's
    // shortcut typed right after: the block goes where Ctrl+End put the caret.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), insert}));
    if (!typed.isEmpty())
        QVERIFY(app.typeText(typed));
    // A formula is measured once it is typeset below its source, as it then shows.
    if (block == QLatin1String(".math-block"))
        QVERIFY2(!pageElement(app, QStringLiteral(".math-block .katex-mathml")).isEmpty(), "the formula was never typeset");
    QRect editor;
    QRect shown;
    const bool inSight = waitUntil([&] {
        editor = app.locate(QStringLiteral("editor"));
        shown = pageElement(app, block, typed);
        return !shown.isEmpty() && editor.contains(shown);
    }, 15000);
    app.screenshot(QStringLiteral("looks-6-bottom-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')), theme));
    QVERIFY2(inSight, qPrintable(QStringLiteral("%1 at %2..%3, the text at %4..%5").arg(block).arg(shown.top()).arg(shown.bottom())
                                     .arg(editor.top()).arg(editor.bottom())));
    quit(app);
}

void LooksJourneys::aBlockTallerThanTheViewStaysStillWhileWrittenIn_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("theme");
    QByteArray code = "```\n";
    QByteArray table = "| Row | Text |\n| --- | --- |\n";
    for (int line = 1; line <= 150; ++line) {
        const QByteArray n = QByteArray::number(line).rightJustified(3, '0');
        code += "line " + n + " of the code\n";
        table += "| r" + n + " | cell " + n + " |\n";
    }
    QTest::newRow("code block") << code + "```\n" << QStringLiteral("pre") << QStringLiteral("light");
    QTest::newRow("table") << table << QStringLiteral("table") << QStringLiteral("dark");
}

// A line clicked in the middle of the view, inside a code block or table taller than the
// view, and written in stays where it is, and so does the block: the line was scrolled to
// the top of the view at every key.
void LooksJourneys::aBlockTallerThanTheViewStaysStillWhileWrittenIn()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, selector);
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/tall.md");
    const QByteArray text = "# Tall\n\nIntro.\n\n" + block + "\nAfter.\n";
    writeFile(note, text);
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("Intro.")), qPrintable(app.lastState()));
    const QRect editor = app.locate(QStringLiteral("editor"));
    const QRect before = pageElement(app, selector);
    QVERIFY2(before.top() < editor.center().y() && before.bottom() > editor.bottom(), qPrintable(app.lastState()));
    QVERIFY(app.click(QPoint(before.left() + 30, editor.center().y())));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral("xy")));
    // One line of the block, wherever the click put the caret, ends in what was typed.
    const bool written = waitUntil([&] {
        const QByteArray now = readFile(note);
        const qsizetype at = now.indexOf("xy");
        return at > 0 && QByteArray(now).remove(at, 2) == text;
    }, 60000);
    QVERIFY2(written, readFile(note).constData());
    const QRect after = pageElement(app, selector);
    app.screenshot(QStringLiteral("looks-6-tall-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')), theme));
    QVERIFY2(after.top() == before.top(),
             qPrintable(QStringLiteral("the %1 moved from %2 to %3 at keys typed in sight").arg(selector).arg(before.top()).arg(after.top())));
    quit(app);
}

void LooksJourneys::aFoundMatchIsShownInTheMiddle_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// A match found below the view is scrolled into the middle of the part of the note in
// sight below the find bar, not to its edge.
void LooksJourneys::aFoundMatchIsShownInTheMiddle()
{
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString note = notesFolder() + QStringLiteral("/long.md");
    writeFile(note, longNote("The zebra crossing is here."));
    QVERIFY2(openInTheme(app, note, theme, QStringLiteral("zebra crossing")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+f")}));
    QRect bar;
    QVERIFY2(waitUntil([&] { return !(bar = app.locate(QStringLiteral("findBar"))).isEmpty(); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral("zebra")));
    QRect editor;
    QRect match;
    int middle = 0;
    const bool centred = waitUntil([&] {
        editor = app.locate(QStringLiteral("editor"));
        match = pageElement(app, QStringLiteral(".find-current"));
        middle = (bar.bottom() + editor.bottom()) / 2;
        return !match.isEmpty() && qAbs(match.center().y() - middle) <= match.height();
    }, 15000);
    app.screenshot(QStringLiteral("looks-7-find-middle-") + theme);
    QVERIFY2(centred, qPrintable(QStringLiteral("match at %1, the middle at %2").arg(match.center().y()).arg(middle)));
    quit(app);
}

void LooksJourneys::aLongNoteStaysWhereItShowsWhileTheRestComesIn()
{
    // Ten megabytes: the rest comes in for seconds after the first screen shows.
    const QString path = m_files.filePath(QStringLiteral("long.md"));
    writeFile(path, longNote(10 << 20));
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    // Where the first screen's headings are on the screen, from the moment they show.
    const QStringList headings{QStringLiteral("Section 0"), QStringLiteral("Section 2"), QStringLiteral("Section 4")};
    const auto places = [&] {
        QList<QRect> rects;
        for (const QString &heading : headings)
            rects << pageElement(app, QStringLiteral("h2"), heading);
        return rects;
    };
    QList<QRect> first;
    QVERIFY2(waitUntil([&] {
        first = places();
        return !first.contains(QRect());
    }, 60000), "the first screen never showed the first sections");
    QVERIFY2(noteStillLoading(app), "the whole note was in before its first screen was measured: the journey shows nothing");
    // They stay there while the rest comes in, and once it is in.
    QList<QRect> now = first;
    const bool whole = waitUntil([&] {
        const bool loading = noteStillLoading(app);
        now = places();
        return !loading || now != first;
    }, 120000);
    QCOMPARE(now, first);
    QVERIFY2(whole, "the rest of the note never came in");
    app.screenshot(QStringLiteral("looks-6-long-note"));
    quit(app);
}

void LooksJourneys::theCountsFollowTheTextAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("counts");
    QTest::newRow("a note given with others, when shown") << QStringLiteral("shown") << QStringLiteral("4 words, 22 characters, 3 lines");
    QTest::newRow("a paste") << QStringLiteral("paste") << QStringLiteral("13 words, 82 characters, 7 lines");
    QTest::newRow("a new draft") << QStringLiteral("draft") << QStringLiteral("3 words, 14 characters, 1 lines");
}

// The word, character and line counts under a note follow what it shows as soon as it
// shows it, with no key pressed after: a note given with others when its tab is first shown,
// the text after a paste, a new draft written into at once (it showed "0 words" beside
// "Draft line one" until the next key).
void LooksJourneys::theCountsFollowTheTextAtOnce()
{
    QFETCH(QString, change);
    QFETCH(QString, counts);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString gamma = notesFolder() + QStringLiteral("/gamma.md");
    writeFile(gamma, "# Gamma\n\nThree more words.\n");
    AppSession app;
    QVERIFY2(openForTyping(app, alpha, QStringLiteral("Second paragraph")), qPrintable(app.lastState()));
    QString shown;
    QVERIFY2(waitUntil([&] { return (shown = shownCounts(app.state())) == QLatin1String("9 words, 56 characters, 5 lines"); }, 30000),
             qPrintable(shown));
    if (change == QLatin1String("shown")) {
        // Given with another note, it is built when its tab is first shown.
        QCOMPARE(app.launchAgain({gamma, alpha}), 0);
        QRect tab;
        QVERIFY2(waitUntil([&] { return !(tab = app.locate(QStringLiteral("tab"), QStringLiteral("gamma.md"))).isEmpty(); }, 30000),
                 qPrintable(app.lastState()));
        QVERIFY(app.click(tab.center()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Three more words.")), qPrintable(app.lastState()));
    } else if (change == QLatin1String("paste")) {
        QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("shift+Home"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+End"),
                               QStringLiteral("Return"), QStringLiteral("ctrl+v")}));
        QVERIFY2(fileBecomes(alpha, alphaText + "\nSecond paragraph of alpha.\n"), readFile(alpha).constData());
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
        QVERIFY(app.typeText(QStringLiteral("Draft line one")));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Draft line one")), qPrintable(app.lastState()));
    }
    const bool follows = waitUntil([&] { return (shown = shownCounts(app.state())) == counts; }, 15000);
    app.screenshot(QStringLiteral("looks-9-counts-") + change);
    QVERIFY2(follows, qPrintable(QStringLiteral("the status bar shows “%1”, the text has %2").arg(shown, counts)));
    if (change == QLatin1String("draft"))
        quitWithoutSaving(app, QStringLiteral("Draft line one"));
    else
        quit(app);
}

// Typed near the bottom of the view, the list of notes to link to stays over the note: it
// opens above the line where it would cover the status bar below the note (it did, in a
// band of lines as high as the bar).
void LooksJourneys::theLinkListCoversNothingBelowTheNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    // Items closer together than the status bar is high: one of them lies in that band.
    QByteArray items = "# Items\n\n";
    for (int item = 1; item <= 60; ++item)
        items += "- Item " + QByteArray::number(item) + "\n";
    const QString note = notesFolder() + QStringLiteral("/items.md");
    writeFile(note, items);
    AppSession app;
    QVERIFY2(openInTheme(app, note, QStringLiteral("light"), QStringLiteral("Item 60")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    const auto rectOf = [&](const QString &key) { return rectangle(app.state().value(key)); };
    const auto openList = [&] {
        QVERIFY(app.typeText(QStringLiteral("[[")));
        QVERIFY2(waitUntil([&] { return !rectOf(QStringLiteral("linkCompletionRect")).isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    const auto closeList = [&] {
        QVERIFY(app.pressKeys({QStringLiteral("Escape"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")}));
        QVERIFY2(waitUntil([&] { return rectOf(QStringLiteral("linkCompletionRect")).isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    // How high the list is, and the lines where below them it would reach the bar.
    openList();
    const int listHeight = rectOf(QStringLiteral("linkCompletionRect")).height();
    closeList();
    const QRect bar = rectOf(QStringLiteral("statusBarRect"));
    const QRect editor = app.locate(QStringLiteral("editor"));
    QVERIFY2(!bar.isEmpty() && !editor.isEmpty(), qPrintable(app.lastState()));
    QRect line;
    for (int item = 60; item > 1 && line.isEmpty(); --item) {
        const QRect shown = pageElement(app, QStringLiteral("li"), QStringLiteral("Item %1").arg(item));
        const int below = shown.bottom() + 4 + listHeight;
        if (below > bar.top() && below <= bar.bottom())
            line = shown;
    }
    QVERIFY2(!line.isEmpty(), "no line lies where the list would reach the status bar");
    QVERIFY(app.click(QPoint(line.right() - 4, line.center().y())));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    openList();
    const QRect list = rectOf(QStringLiteral("linkCompletionRect"));
    app.screenshot(QStringLiteral("looks-10-link-list"));
    QVERIFY2(!list.intersects(bar) && editor.contains(list),
             qPrintable(QStringLiteral("the list at %1..%2, the note at %3..%4, the bar at %5..%6")
                            .arg(list.top()).arg(list.bottom()).arg(editor.top()).arg(editor.bottom()).arg(bar.top()).arg(bar.bottom())));
    closeList();
    quit(app);
}

void LooksJourneys::aLinkPopoverGoesWithItsNote_data()
{
    QTest::addColumn<QString>("shown");
    // The note's tab shows the PDF in its place: Forward after Back to the note.
    QTest::newRow("Forward in the note's tab") << QStringLiteral("forward");
    QTest::newRow("another tab, by its key") << QStringLiteral("key");
    QTest::newRow("another tab, by a click") << QStringLiteral("click");
}

// A link's popover belongs to its note: once another file shows in the note's place, in
// its own tab or in the note's tab, the popover is gone (it stayed over a PDF shown by
// Forward in the note's tab).
void LooksJourneys::aLinkPopoverGoesWithItsNote()
{
    QFETCH(QString, shown);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Clicking a link needs xdotool and an X display.");
    const QString pdf = notesFolder() + QStringLiteral("/manual.pdf");
    writePdf(pdf);
    const QString note = notesFolder() + QStringLiteral("/links.md");
    writeFile(note, "# Links\n\nSee [the manual](manual.pdf) here.\n");
    AppSession app;
    app.setUserDefault(QStringLiteral("openLinksInNewTab"), shown != QLatin1String("forward"));
    QVERIFY2(app.launch({note}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("here.")), qPrintable(app.lastState()));
    const auto popover = [&] { return rectangle(app.state().value(QStringLiteral("linkPopoverRect"))); };
    const auto showPopover = [&] {
        QVERIFY(clickIntoEditor(app, QStringLiteral("a"), QStringLiteral("the manual")));
        QVERIFY2(waitUntil([&] { return !popover().isEmpty(); }, 30000), qPrintable(app.lastState()));
    };
    // The link's popover opens the PDF: in the note's tab, or in a tab of its own.
    showPopover();
    QVERIFY(app.click(app.locate(QStringLiteral("button"), QStringLiteral("Open in new tab")).center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == pdf; }),
             qPrintable(app.lastState()));
    if (shown == QLatin1String("forward")) {
        // Back to the note brings its caret back into the link, and the popover with it.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketleft")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == note; }),
                 qPrintable(app.lastState()));
        QVERIFY2(waitUntil([&] { return !popover().isEmpty(); }, 30000), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketright")}));
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+1")}));
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == note; }),
                 qPrintable(app.lastState()));
        showPopover();
        if (shown == QLatin1String("key"))
            QVERIFY(app.pressKeys({QStringLiteral("ctrl+2")}));
        else
            QVERIFY(app.click(app.locate(QStringLiteral("tab"), QStringLiteral("manual.pdf")).center()));
    }
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == pdf; }),
             qPrintable(app.lastState()));
    QRect left;
    const bool gone = waitUntil([&] { return (left = popover()).isEmpty(); }, 10000);
    app.screenshot(QStringLiteral("looks-11-popover-") + shown);
    QVERIFY2(gone, qPrintable(QStringLiteral("the popover is still at %1,%2 over the PDF").arg(left.x()).arg(left.y())));
    quit(app);
}
