#include "DesktopJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"
#include "TestSupport/StandInOpener.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <csignal>

#include <dirent.h>

namespace {

// A PDF's text as the standard tool extracts it, on one line.
QString pdfText(const QString &path)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!extract.waitForFinished(60000))
        return {};
    return QString::fromUtf8(extract.readAllStandardOutput()).simplified();
}

// Where a dropped picture lands in a note: the Markdown image links it holds, with the text
// just before each.
QStringList imageLinksAfter(const QByteArray &markdown)
{
    static const QRegularExpression link(QStringLiteral(R"((\S*)!\[([^\]]*)\]\(<?([^)>]+)>?\))"));
    QStringList found;
    for (auto it = link.globalMatch(QString::fromUtf8(markdown)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(1) + QLatin1Char('|') + match.captured(2);
    }
    return found;
}

} // namespace

void DesktopJourneys::tabDraggedToTheOtherPane()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Dragging needs xdotool and an X display: the tab travels in a drag of the window system.");
    AppSession app;
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("beta.md"), notesFolder() + QStringLiteral("/beta.md"), QStringLiteral("link."));
    if (QTest::currentTestFailed())
        return;
    QJsonArray before;
    QVERIFY2(waitUntil([&] {
        before = shownPanes(app);
        return before.size() == 2 && tabTitles(before[0]) == QStringList{QStringLiteral("alpha.md")}
            && tabTitles(before[1]) == QStringList{QStringLiteral("beta.md")};
    }, 60000), QJsonDocument(before).toJson().constData());

    // The left pane's tab, pressed and pulled onto the far half of the right pane's tab.
    const QRect from = app.locate(QStringLiteral("tab"), QStringLiteral("alpha.md"));
    const QRect onto = app.locate(QStringLiteral("tab"), QStringLiteral("beta.md"));
    QVERIFY(!from.isEmpty() && !onto.isEmpty());
    QVERIFY(app.drag(from.center(), QPoint(onto.left() + onto.width() * 3 / 4, onto.center().y())));

    // The tab left its pane, which closed with its last tab; the file shows in the other.
    QJsonArray after;
    const bool moved = waitUntil([&] {
        after = shownPanes(app);
        return after.size() == 1 && tabTitles(after[0]).contains(QStringLiteral("alpha.md"))
            && tabTitles(after[0]).contains(QStringLiteral("beta.md"));
    }, 60000);
    QVERIFY2(moved, QJsonDocument(after).toJson().constData());
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-tab-dragged"));
}

void DesktopJourneys::pasteImageFollowLinkExportAndViewPdf()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the image comes from another program's clipboard.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link."));
    if (QTest::currentTestFailed())
        return;

    // Another program copies an image; Ctrl+V at the end of the note pastes it.
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 30));
    const QString picturePath = filePath(QStringLiteral("copied.png"));
    QVERIFY(picture.save(picturePath, "PNG"));
    ClipboardContent clipboard(picturePath, QStringLiteral("image/png"));
    QVERIFY2(waitUntil([] { return ClipboardContent::offers(QStringLiteral("image/png")); }, 30000), "the clipboard does not offer the image");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("link.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")}));
    // The first media of a folder asks where media go; the proposed place is taken.
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-media-sheet"));
    QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), QJsonDocument(sheet).toJson().constData());
    // The note links the image, which was stored as a file beside it; autosave writes it.
    const QRegularExpression imageLink(QStringLiteral(R"(!\[[^\]]*\]\(<?([^)>]+\.png)>?\))"));
    QRegularExpressionMatch link;
    QVERIFY2(waitUntil([&] { return (link = imageLink.match(QString::fromUtf8(readFile(beta)))).hasMatch(); }, 60000),
             readFile(beta).constData());
    const QString stored = QDir(notesFolder()).filePath(QUrl::fromPercentEncoding(link.captured(1).toUtf8()));
    QVERIFY2(readFile(stored).startsWith("\x89PNG"), qPrintable(stored));
    QCOMPARE(QImage(stored).size(), picture.size());
    QVERIFY2(readFile(beta).startsWith(betaText.chopped(1)), readFile(beta).constData());
    QVERIFY2(!pageElement(app, QStringLiteral("img")).isEmpty(), "the page does not show the pasted image");
    app.screenshot(QStringLiteral("8-image-pasted"));

    // Follow the wiki link: a Ctrl-click on it opens the note it names.
    const QRect wikiLink = pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("alpha"));
    QVERIFY2(!wikiLink.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(wikiLink.center(), 1, Qt::LeftButton, {QStringLiteral("ctrl")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-link-followed"));

    // Export to PDF from the toolbar's export menu: the save panel's proposed name, in the notes folder.
    const QString pdf = notesFolder() + QStringLiteral("/export.pdf");
    QVERIFY2(clickButton(app, QStringLiteral("Export PDF")), qPrintable(app.lastState()));
    QVERIFY2(clickMenuItem(app, QStringLiteral("Export PDF")), qPrintable(app.lastState()));
    const QJsonObject panel = waitForDialog(app, QStringLiteral("file"), QStringLiteral("Export PDF"));
    QVERIFY2(panel.value(QStringLiteral("save")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")}, {QStringLiteral("path"), notesFolder()}})
                 .value(QStringLiteral("ok")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return readFile(pdf).startsWith("%PDF-") && pdfText(pdf).contains(QStringLiteral("Second paragraph of alpha.")); }, 60000),
             qPrintable(pdfText(pdf)));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Alpha First paragraph of alpha.")));

    // Open the PDF from the tree: it shows in a viewer pane.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("export.pdf")}); }), qPrintable(app.lastState()));
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("export.pdf"));
    QVERIFY(app.click(row.center(), 2));
    QJsonObject viewer;
    const bool shown = waitUntil([&] {
        for (const QJsonValue &pane : shownPanes(app)) {
            viewer = pane.toObject().value(QStringLiteral("content")).toObject();
            if (viewer.value(QStringLiteral("kind")) == QLatin1String("PdfPane") && viewer.value(QStringLiteral("pdfReady")).toBool())
                return true;
        }
        return false;
    }, 60000);
    app.screenshot(QStringLiteral("8-pdf-viewer"));
    QVERIFY2(shown, QJsonDocument(viewer).toJson().constData());
    QCOMPARE(viewer.value(QStringLiteral("file")).toString(), pdf);
    QVERIFY(viewer.value(QStringLiteral("pdfPages")).toInt() >= 1);
}

void DesktopJourneys::terminateSignalQuitsAsQuitDoes()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    typeUnsavedIntoAlpha(app, notesFolder(), QStringLiteral(" Typed before the signal."));
    if (QTest::currentTestFailed())
        return;

    // Another program asks the application to end: the Quit question comes, and Save
    // writes the edit before the process ends by itself.
    QVERIFY(app.sendSignal(SIGTERM));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5-terminate-question"));
    QVERIFY(pressButton(app, question, QStringLiteral("Save")));
    QVERIFY2(app.waitForExit(), "the application did not end after the answer");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(readFile(alpha).contains("alpha. Typed before the signal."), readFile(alpha).constData());
}

void DesktopJourneys::quitEndsCleanlyWhateverWindowsAreOpen_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<bool>("moreWindows");
    QTest::newRow("SIGTERM, version window") << true << false;
    QTest::newRow("Ctrl+Q in the version window") << false << false;
    QTest::newRow("SIGTERM, version, settings and a second window") << true << true;
}

void DesktopJourneys::quitEndsCleanlyWhateverWindowsAreOpen()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    QFETCH(bool, bySignal);
    QFETCH(bool, moreWindows);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed before quitting.")));

    if (moreWindows) {
        // A second window, where beta is opened from a terminal and typed into, and the
        // settings window over it.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool(); }),
                 qPrintable(app.lastState()));
        QCOMPARE(app.launchAgain({beta}), 0);
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
                 qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("link.")), qPrintable(app.lastState()));
        QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("link.")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
        QVERIFY(app.typeText(QStringLiteral(" Typed in the second window.")));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return !otherWindow(s, QStringLiteral("SettingsWindow")).isEmpty(); }),
                 qPrintable(app.lastState()));
        // Back to alpha's window, as a click on it brings it forward.
        const int alphaWindow = int(app.state().value(QStringLiteral("windowFiles")).toArray().toVariantList().indexOf(alpha));
        QVERIFY2(alphaWindow >= 0, qPrintable(app.lastState()));
        QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), alphaWindow}}).value(QStringLiteral("ok")).toBool());
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool() && s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
                 qPrintable(app.lastState()));
    }

    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("quit-with-version-window"));

    // The desktop ends the session, or the user quits from the version window: the
    // application ends by itself, with every document written.
    if (bySignal)
        QVERIFY(app.sendSignal(SIGTERM));
    else
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(readFile(alpha), QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Typed before quitting.\n"));
    QCOMPARE(readFile(beta), moreWindows ? QByteArray("# Beta\n\nA [[alpha]] link. Typed in the second window.\n") : betaText);
}

void DesktopJourneys::filesDroppedOnANoteLandUnderThePointer()
{
    QVERIFY2(AppSession::realInputAvailable(), "dragging needs xdotool and an X display");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    // A picture beside the notes, to drag from the tree, and one elsewhere, to drag from another program.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(picture.save(notesFolder() + QStringLiteral("/tree.png"), "PNG"));
    QDir().mkpath(filePath(QStringLiteral("Elsewhere")));
    const QString outside = filePath(QStringLiteral("Elsewhere/drag.png"));
    QVERIFY(picture.save(outside, "PNG"));
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    DragSource source(app, {outside});
    QVERIFY2(source.waitUntilShown(), "the drag source did not show its window");

    // Onto the end of the first paragraph: while dragging, a mark shows where the drop will land.
    const QRect first = pageElement(app, QStringLiteral("p"), QStringLiteral("First paragraph of alpha."));
    QVERIFY2(!first.isEmpty(), qPrintable(app.lastState()));
    const QPoint endOfFirst(first.right() - 4, first.center().y());
    QRect mark;
    QVERIFY(app.drag(source.grip(), endOfFirst, [&] {
        mark = pageElement(app, QStringLiteral(".drop-mark"));
        app.screenshot(QStringLiteral("13-drop-mark"));
    }));
    QVERIFY2(!mark.isEmpty(), "no drop mark showed while dragging over the note");
    QVERIFY2(mark.top() >= first.top() - 4 && mark.bottom() <= first.bottom() + 4,
             qPrintable(QStringLiteral("mark at %1,%2 %3x%4").arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height())));
    QVERIFY2(source.waitForAnswer("dropped"), "the note refused the drop");
    // The first picture of the folder asks where media go; the proposed place is taken.
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState() + QString::fromUtf8(readFile(alpha))));
    QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), QJsonDocument(sheet).toJson().constData());
    QVERIFY2(waitUntil([&] { return imageLinksAfter(readFile(alpha)).size() == 1; }, 60000), readFile(alpha).constData());
    QCOMPARE(imageLinksAfter(readFile(alpha)), QStringList{QStringLiteral("alpha.|drag")});
    QCOMPARE(readFile(alpha), QByteArray("# Alpha\n\nFirst paragraph of alpha.![drag](drag.png)\n\nSecond paragraph of alpha.\n"));
    // The picture was copied beside the note as it was.
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/drag.png")), readFile(outside));
    // Asked directly: looking for an element waits for it to appear.
    QVERIFY2(waitUntil([&] {
        return !app.request({{QStringLiteral("cmd"), QStringLiteral("pageElement")}, {QStringLiteral("selector"), QStringLiteral(".drop-mark")}})
                    .value(QStringLiteral("ok")).toBool();
    }, 30000), "the drop mark stayed after the drop");

    const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    QVERIFY2(!second.isEmpty(), qPrintable(app.lastState()));

    // From the sidebar tree onto the end of the second paragraph.
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("tree.png"));
    QVERIFY2(!row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(row.center(), QPoint(second.right() - 4, second.center().y())));
    QVERIFY2(waitUntil([&] { return imageLinksAfter(readFile(alpha)).size() == 2; }, 60000), readFile(alpha).constData());
    QCOMPARE(imageLinksAfter(readFile(alpha)), (QStringList{QStringLiteral("alpha.|drag"), QStringLiteral("alpha.|tree")}));
    QCOMPARE(readFile(alpha),
             QByteArray("# Alpha\n\nFirst paragraph of alpha.![drag](drag.png)\n\nSecond paragraph of alpha.![tree](tree.png)\n"));
    app.screenshot(QStringLiteral("13-dropped-under-the-pointer"));
}

namespace {

// The dialogs and sheets a window puts in front of the user.
enum class Dialog { openPanel, saveQuestion, externalChange, mediaSheet, nameSheet, notOpened };

// The window of this class on the screen, as the application reports it.
QJsonObject shownWindow(AppSession &app, const QString &className)
{
    for (const QJsonValue &value : app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray())
        if (value.toObject().value(QStringLiteral("class")).toString() == className)
            return value.toObject();
    return {};
}

// Where the X server has a window, as xdotool reads it there: beside where the application
// believes it is, it tells a window misplaced from one whose place the application missed.
QByteArray placedByTheServer(const QString &windowId)
{
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), windowId});
    return geometry.waitForFinished(30000) ? geometry.readAllStandardOutput().simplified() : QByteArray("(xdotool did not answer)");
}

// Moves the window of this class into the bottom right corner of its screen, as a user
// drags it there: away from the screen's centre, where a dialog centred on the screen
// would stand over the window too.
bool standAside(AppSession &app, const QString &className)
{
    QJsonObject window;
    if (!waitUntil([&] { return !(window = shownWindow(app, className)).isEmpty(); }, 60000))
        return false;
    const QRect area = rectangle(window.value(QStringLiteral("screenArea")));
    const QRect frame = rectangle(window.value(QStringLiteral("frame")));
    const QPoint corner = area.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1);
    QProcess move;
    move.start(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window.value(QStringLiteral("windowId")).toString(),
                                           QString::number(corner.x()), QString::number(corner.y())});
    if (!move.waitForFinished(30000) || move.exitCode() != 0)
        return false;
    // There once the window manager has moved it, give or take its decorations.
    return waitUntil([&] {
        const QRect moved = rectangle(shownWindow(app, className).value(QStringLiteral("frame")));
        return (moved.topLeft() - corner).manhattanLength() <= 60;
    }, 30000);
}

} // namespace

Q_DECLARE_METATYPE(Dialog)

void DesktopJourneys::dialogsOpenOverTheirWindow_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("the open panel") << Dialog::openPanel << QStringLiteral("QFileDialog");
    QTest::newRow("the save question") << Dialog::saveQuestion << QStringLiteral("QMessageBox");
    QTest::newRow("File Changed on Disk") << Dialog::externalChange << QStringLiteral("QMessageBox");
    QTest::newRow("the media sheet") << Dialog::mediaSheet << QStringLiteral("QDialog");
    QTest::newRow("a theme's name sheet") << Dialog::nameSheet << QStringLiteral("Tessaryn::ThemeNameSheet");
    QTest::newRow("Couldn’t open…") << Dialog::notOpened << QStringLiteral("QMessageBox");
}

void DesktopJourneys::dialogsOpenOverTheirWindow()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, dialogClass);
    WindowManager manager;
    REQUIRE_PREREQUISITE(manager.running() && AppSession::realInputAvailable(),
                         "Window frames need openbox, xdotool and an X display.");
    // The desktop's opener finds no application for anything.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    if (dialog == Dialog::saveQuestion)
        app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QString window = QStringLiteral("Tessaryn::MainWindow");
    QVERIFY2(standAside(app, window), qPrintable(app.lastState()));

    // What the user does that brings the dialog.
    switch (dialog) {
    case Dialog::openPanel:
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+o")}));
        break;
    case Dialog::saveQuestion:
        QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
        QVERIFY(app.typeText(QStringLiteral("Unsaved ")));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Unsaved ")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
        break;
    case Dialog::externalChange:
        anotherProgramWrites(alpha, "# Alpha\n\nRewritten by another program.\n", Write::inPlace);
        break;
    case Dialog::mediaSheet:
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Notes")).center(), 1, Qt::RightButton));
        QVERIFY2(clickMenuItem(app, QStringLiteral("Media Settings…")), qPrintable(app.lastState()));
        break;
    case Dialog::nameSheet:
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
        window = QStringLiteral("Tessaryn::SettingsWindow");
        QVERIFY2(standAside(app, window), qPrintable(app.lastState()));
        QVERIFY2(clickButton(app, QStringLiteral("Theme")), qPrintable(app.lastState()));
        QVERIFY2(clickButton(app, QStringLiteral("Duplicate to Customize")), qPrintable(app.lastState()));
        break;
    case Dialog::notOpened:
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("help.reportIssue")), qPrintable(app.lastState()));
        break;
    }

    // The dialog stands centred over the frame of its window, whole on the screen, as Qt
    // places a dialog over its parent.
    QJsonObject shown;
    const bool overItsWindow = waitUntil([&] {
        shown = shownWindow(app, dialogClass);
        const QRect frame = rectangle(shown.value(QStringLiteral("frame")));
        const QRect owner = rectangle(shown.value(QStringLiteral("ownerFrame")));
        const QPoint offset = frame.center() - owner.center();
        return shown.value(QStringLiteral("decorated")).toBool() && !owner.isEmpty()
            && rectangle(shown.value(QStringLiteral("screenArea"))).contains(frame) && std::abs(offset.x()) <= 48
            && std::abs(offset.y()) <= 48 && owner == rectangle(shownWindow(app, window).value(QStringLiteral("frame")));
    }, 30000);
    app.screenshot(QStringLiteral("14-over-its-window-") + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(overItsWindow, (QJsonDocument(app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}})).toJson(QJsonDocument::Compact)
                             + "\nwhere the X server has it: " + placedByTheServer(shown.value(QStringLiteral("windowId")).toString()))
                                .constData());

    // Dismissed as a user does, so that Quit asks nothing more.
    switch (dialog) {
    case Dialog::saveQuestion:
        QVERIFY(pressButton(app, waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save")),
                            QStringLiteral("Don't Save")));
        break;
    case Dialog::externalChange:
        QVERIFY(pressButton(app, waitForExternalChangeQuestion(app), QStringLiteral("Reload")));
        break;
    case Dialog::notOpened:
        QVERIFY(pressButton(app, waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Couldn’t open")), QStringLiteral("OK")));
        break;
    default:
        QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
        break;
    }
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
}
