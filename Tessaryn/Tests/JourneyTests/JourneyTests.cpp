#include "JourneyTests.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

void JourneyTests::firstRunAddsAFolderAndTheTreeShowsIt()
{
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    // No folder yet: the start page stands in the empty window and the tree is empty.
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("windows")).toInt() == 1 && s.value(QStringLiteral("startPageVisible")).toBool();
    }), qPrintable(app.lastState()));
    QVERIFY2(app.state().value(QStringLiteral("treeRows")).toArray().isEmpty(), qPrintable(app.lastState()));

    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    app.screenshot(QStringLiteral("1-first-run"));
    QCOMPARE(storedRoots(app), QStringList{notesFolder()});
}

void JourneyTests::typedParagraphIsAutosavedAsOneBlock()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // Markdown written in ways an editor could be tempted to tidy: none of it may change.
    const QByteArray head = "# Quirks\n\nFirst paragraph.\n\n";
    const QByteArray tail = "* star item\n* second   item\n\nSome *emphasis* and __strong__ text.  \nHard break above.\n\n"
                            "1) ordered with a parenthesis\n\nSetext heading\n--------------\n\n"
                            "| a | b |\n|---|:-:|\n| 1 | 2 |\n\n<!-- a comment -->\n";
    const QString quirks = notesFolder() + QStringLiteral("/quirks.md");
    writeFile(quirks, head + tail);

    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("quirks.md")});
    if (QTest::currentTestFailed())
        return;

    // Opened from the tree with a double click of the real mouse; the page shows
    // the file before any key goes to it.
    openFromTree(app, QStringLiteral("quirks.md"), quirks, QStringLiteral("Hard break above."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("First paragraph.")), qPrintable(app.lastState()));

    // A new paragraph after the first one: to the top, down a line, to its end, Return.
    const QString typed = QStringLiteral("Typed in a journey, word by word.");
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(typed), qPrintable(app.lastState()));

    // Autosave: the paragraph reaches the disk as one new block; every other byte stays.
    const QByteArray expected = head + typed.toUtf8() + "\n\n" + tail;
    const bool saved = waitUntil([&] { return readFile(quirks).contains(typed.toUtf8()); }, 60000);
    app.screenshot(QStringLiteral("2-autosave"));
    QVERIFY2(saved, readFile(quirks).constData());
    QCOMPARE(QString::fromUtf8(readFile(quirks)), QString::fromUtf8(expected));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/alpha.md")), alphaText);
}

void JourneyTests::typingIntoAFileWithAByteOrderMarkKeepsItsBytes()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // Written by another editor: a byte order mark and both kinds of line ending.
    const QByteArray mark = "\xEF\xBB\xBF";
    const QString bom = notesFolder() + QStringLiteral("/bom.md");
    writeFile(bom, mark + "# Bom only\r\n\r\nFirst para.\n\nEDIT HERE.\r\n\r\nTail para.\n");

    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("bom.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("bom.md"), bom, QStringLiteral("Tail para."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Tail para.")), qPrintable(app.lastState()));

    // " X" after "EDIT HERE.", then " Y" at the very end, each autosaved.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" X")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("EDIT HERE. X")), qPrintable(app.editorText()));
    QVERIFY2(waitUntil([&] { return readFile(bom).contains("EDIT HERE. X"); }, 60000), readFile(bom).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Y")));
    const bool saved = waitUntil([&] { return readFile(bom).contains("Tail para. Y"); }, 60000);
    app.screenshot(QStringLiteral("2-byte-order-mark"));
    QVERIFY2(saved, readFile(bom).constData());
    // The mark and every line ending stay; only the two edits changed.
    QCOMPARE(readFile(bom).toHex(' '), QByteArray(mark + "# Bom only\r\n\r\nFirst para.\n\nEDIT HERE. X\r\n\r\nTail para. Y\n").toHex(' '));
}

void JourneyTests::typingInTwoPanesOfOneFileKeepsBoth()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    // Each pane is saved when the journey says so: no pause in typing decides which write comes first.
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // Split Right, and alpha.md opened in the new pane too.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return panes(2)(s) && paneFiles(s, 0) == QStringList{alpha} && paneFiles(s, 1) == QStringList{alpha};
    }), qPrintable(app.lastState()));
    // A pane is chosen with a click into its note, and the keys follow at once.
    const auto choosePane = [&](int pane) { QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, pane).center())); };
    // The click put the caret where it landed; the keys put it where the typing goes.
    const auto typeInPane = [&](int pane, const QStringList &keys, const QString &text, const QString &typedLine) {
        choosePane(pane);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeys(keys));
        QVERIFY(app.typeText(text));
        QVERIFY2(app.waitForEditorText(typedLine), qPrintable(app.editorText()));
    };
    const QStringList afterFirstParagraph{QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("End")};
    typeInPane(0, {QStringLiteral("ctrl+End")}, QStringLiteral(" LEFT-C"), QStringLiteral("Second paragraph of alpha. LEFT-C"));
    if (QTest::currentTestFailed())
        return;
    typeInPane(1, afterFirstParagraph, QStringLiteral(" RIGHT-D"), QStringLiteral("First paragraph of alpha. RIGHT-D\n"));
    if (QTest::currentTestFailed())
        return;

    // Saved left, then right: the right pane's changes are merged with the left one's.
    const QByteArray both = "# Alpha\n\nFirst paragraph of alpha. RIGHT-D\n\nSecond paragraph of alpha. LEFT-C\n";
    choosePane(0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha).contains("LEFT-C"); }, 60000), readFile(alpha).constData());
    choosePane(1);
    if (QTest::currentTestFailed())
        return;
    // The caret back after " RIGHT-D", where the typing was.
    QVERIFY(app.pressKeys(afterFirstParagraph + QStringList{QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha) == both; }, 60000),
             (readFile(alpha) + QJsonDocument(dialogs(app)).toJson() + app.editorText().toUtf8() + app.lastState().toUtf8()).constData());
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. LEFT-C")), qPrintable(app.editorText()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));
    // The merged text came in under the caret: typing goes on where it was, in the same pane.
    QVERIFY2(app.state().value(QStringLiteral("layout")).toArray().at(1).toObject().value(QStringLiteral("focused")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("editorText")}}).value(QStringLiteral("focused")).toBool(), qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral(" MORE")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("RIGHT-D MORE")), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray more = "# Alpha\n\nFirst paragraph of alpha. RIGHT-D MORE\n\nSecond paragraph of alpha. LEFT-C\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha) == more; }, 60000), readFile(alpha).constData());

    // The left pane shows it all too, with nothing unsaved.
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 0).center()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("layout")).toArray().at(0).toObject().value(QStringLiteral("focused")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. RIGHT-D MORE")), qPrintable(app.editorText()));
    app.screenshot(QStringLiteral("2-two-panes"));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), more);
}

void JourneyTests::quickOpenSplitAndClosePane()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    // Quick open by a fuzzy query, typed at once: Return opens what the whole query finds.
    QVERIFY(app.click(app.locate(QStringLiteral("startPageSearch")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QVERIFY(app.typeText(QStringLiteral("bta")));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));

    // Split right, then close the new pane's tab: one pane again.
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-split"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-pane-closed"));
    // Dragging a tab to the other pane, with the real pointer: OutsideWorldJourneys::tabDraggedToTheOtherPane.
}

void JourneyTests::noteFoundByNameTakesTheKeysAtOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString picture = notesFolder() + QStringLiteral("/picture.png");
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QVERIFY(image.save(picture, "PNG"));
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("picture.png")});
    if (QTest::currentTestFailed())
        return;
    // Each time the caret starts at the top of the note opened, and every key typed
    // right after the Return reaches it, in order.
    const auto typedAtOnce = [&](const QString &name) {
        QVERIFY(app.typeText(name));
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
        QVERIFY(app.typeText(QStringLiteral("QPX ")));
    };

    // The start page's search.
    QVERIFY(app.click(app.locate(QStringLiteral("startPageSearch")).center()));
    typedAtOnce(QStringLiteral("beta"));
    const QByteArray betaTyped = "# QPX Beta\n\nA [[alpha]] link.\n";
    QVERIFY2(waitUntil([&] { return readFile(beta) == betaTyped; }, 60000), readFile(beta).constData());

    // Quick Open from a picture's viewer tab, clicked into.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("picture.png")).center(), 2));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == picture; }),
             qPrintable(app.lastState()));
    QVERIFY(app.click(app.locate(QStringLiteral("pane")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    typedAtOnce(QStringLiteral("alpha"));
    const QByteArray alphaTyped = QByteArray(alphaText).replace("# Alpha", "# QPX Alpha");
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaTyped; }, 60000), readFile(alpha).constData());

    // Quick Open from that note to another in the same tab: the keys reach the note
    // opened, not the one left.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+p")}));
    QVERIFY(app.typeText(QStringLiteral("beta")));
    QVERIFY(app.pressKeys({QStringLiteral("Return"), QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed after quick open.")));
    const QByteArray betaTypedAgain = "# QPX Beta\n\nA [[alpha]] link. Typed after quick open.\n";
    const bool saved = waitUntil([&] { return readFile(beta) == betaTypedAgain; }, 60000);
    app.screenshot(QStringLiteral("10-quick-open-caret"));
    QVERIFY2(saved, readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaTyped);

    // A note opened with a click on its row takes the keyboard.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center()));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 60000), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), alphaTyped);
}

void JourneyTests::keysTypedRightAfterQuickOpenReachIt_data()
{
    QTest::addColumn<bool>("fromANote");
    QTest::addColumn<bool>("clickedAtOnce");
    QTest::addColumn<QStringList>("leftInTheNote");
    QTest::newRow("from the start page's search") << false << false << QStringList();
    // The click that puts the keyboard into the search comes with the keys, right after the
    // folder was chosen in the open panel: the window must have the keyboard back by then.
    QTest::newRow("from the start page's search, clicked at once") << false << true << QStringList();
    QTest::newRow("from a note's text") << true << false << QStringList();
    // Page Down at alpha's end moves nothing there, and the page hands the key back
    // unhandled while beta is being chosen: it is not pressed again in beta.
    QTest::newRow("from a note's text, after a key it leaves") << true << false << QStringList{QStringLiteral("Page_Down")};
}

void JourneyTests::keysTypedRightAfterQuickOpenReachIt()
{
    QFETCH(bool, fromANote);
    QFETCH(bool, clickedAtOnce);
    QFETCH(QStringList, leftInTheNote);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    // Ctrl+P and the query arrive together: the query is the palette's, not the text's
    // or the search field's that had the keyboard before.
    const QStringList keys{QStringLiteral("ctrl+p"), QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("a"),
                           QStringLiteral("Return")};
    if (fromANote) {
        openAlphaAtItsEnd(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.pressKeysAtOnce(leftInTheNote + keys));
    } else {
        QVERIFY2(app.launch(), "the application did not open its automation socket");
        addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
        if (QTest::currentTestFailed())
            return;
        const QPoint search = app.locate(QStringLiteral("startPageSearch")).center();
        if (clickedAtOnce) {
            QVERIFY(app.clickAndPressKeysAtOnce(search, keys));
        } else {
            QVERIFY(app.click(search));
            QVERIFY(app.pressKeysAtOnce(keys));
        }
    }
    QVERIFY(app.typeText(QStringLiteral("QPX ")));
    const QByteArray betaTyped = "# QPX Beta\n\nA [[alpha]] link.\n";
    QVERIFY2(waitUntil([&] { return readFile(beta) == betaTyped; }, 60000), readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaText);
    QCOMPARE(QDir(notesFolder()).entryList(QDir::Files), QStringList({QStringLiteral("alpha.md"), QStringLiteral("beta.md")}));
}

void JourneyTests::editingKeysTypedRightAfterQuickOpenActOnce_data()
{
    QTest::addColumn<QStringList>("inAlpha");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("betaTyped");
    const QStringList quickOpen{QStringLiteral("ctrl+p"), QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("a"),
                                QStringLiteral("Return")};
    // The letter goes in where the caret is, then Ctrl+End moves it: neither takes the other's place.
    QTest::newRow("a letter, then Ctrl+End") << QStringList()
                                             << quickOpen + QStringList{QStringLiteral("x"), QStringLiteral("ctrl+End"), QStringLiteral("z")}
                                             << QByteArray("# xBeta\n\nA [[alpha]] link.z\n");
    // Alpha's text copied, then pasted once at beta's start.
    QTest::newRow("Ctrl+V") << QStringList{QStringLiteral("ctrl+shift+Home"), QStringLiteral("ctrl+c")}
                            << quickOpen + QStringList{QStringLiteral("ctrl+v")}
                            << QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.Beta\n\nA [[alpha]] link.\n");
}

void JourneyTests::editingKeysTypedRightAfterQuickOpenActOnce()
{
    QFETCH(QStringList, inAlpha);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, betaTyped);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    if (!inAlpha.isEmpty())
        QVERIFY(app.pressKeys(inAlpha));
    // The note is chosen and the keys typed at once: they wait for it, and each acts once,
    // in the order typed.
    QVERIFY(app.pressKeysAtOnce(keys));
    QVERIFY2(fileBecomes(beta, betaTyped), readFile(beta).constData());
    QCOMPARE(readFile(alpha), alphaText);
}
