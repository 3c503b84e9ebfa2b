#include "EditingJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

#include <utility>

QString EditingJourneys::note(const QByteArray &text) const
{
    const QString path = filePath(QStringLiteral("note.md"));
    writeFile(path, text);
    return path;
}

namespace {

// A README as such files are written: badges and links by reference, a line ended by two
// spaces, and the definitions at its end.
QByteArray readmeText()
{
    return "# Quillmark\n\n"
           "[![Build][build-badge]][build] [![Coverage][coverage-badge]][coverage]\n\n"
           "Quillmark turns [Markdown][] into *pages* with one command.  \n"
           "It reads the [front matter][fm] and keeps **everything else** as written.\n\n"
           "## License\n\n"
           "Released under the terms of the license.\n\n"
           "[MIT][license] © [Ada Quill][author]\n\n"
           "[build-badge]: https://ci.example/quillmark.svg\n"
           "[build]: https://ci.example/quillmark\n"
           "[coverage-badge]: https://cov.example/quillmark.svg\n"
           "[coverage]: https://cov.example/quillmark\n"
           "[markdown]: https://commonmark.org\n"
           "[fm]: https://jekyllrb.com/docs/front-matter/\n"
           "[license]: license\n"
           "[author]: https://quill.example\n";
}

} // namespace

void EditingJourneys::insertLinkInALinkOpensItAndANewLinkLeftEmptyGoes()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QByteArray text = "Quick [thought](<./Reference/My Folder/Meeting Notes.md>)s.\n";
    const QString path = note(text);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("Quick")), qPrintable(app.lastState()));
    const auto editingInPopover = [](const QJsonObject &s) {
        return s.value(QStringLiteral("focusWidget")).toString() == QLatin1String("Markloom::AutoFocusTextField");
    };

    // With the caret in a link, Insert Link shows that link's popover and changes no text;
    // the keyboard stays in the text.
    QVERIFY(app.click(pageElement(app, QStringLiteral("a"), QStringLiteral("thought")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+k")}));
    QVERIFY2(waitUntil([&] { return !app.locate(QStringLiteral("button"), QStringLiteral("Click to edit · Ctrl-click to open")).isEmpty(); }, 60000),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("writing-9-link-popover"));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" Yes")));
    QByteArray expected = "Quick [thought](<./Reference/My Folder/Meeting Notes.md>)s. Yes\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    QVERIFY(!editingInPopover(app.state()));

    // A new link left with Escape before it has a target goes again, and typing goes on
    // where the caret was.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+k")}));
    QVERIFY2(app.waitForState(editingInPopover), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral(" Done")));
    expected = "Quick [thought](<./Reference/My Folder/Meeting Notes.md>)s. Yes Done\n";
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-9-link-left"));
    QVERIFY2(saved, readFile(path).constData());
}

// Insert ▸ Link on a wiki link selected with a click opens that link's popover, as with
// the caret in a link, and writes nothing: it wrapped the wiki link in an empty link the
// screen did not show ("[[[gamma]]]()"), which the next key then replaced.
void EditingJourneys::insertLinkOnAClickedWikiLinkOpensItAndWritesNothing()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QByteArray text = "# Links\n\nSee [[gamma]] now.\n";
    const QString path = note(text);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("now.")), qPrintable(app.lastState()));
    const auto popoverShown = [&] { return !app.locate(QStringLiteral("button"), QStringLiteral("Click to edit · Ctrl-click to open")).isEmpty(); };
    QVERIFY(app.click(pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("gamma")).center()));
    QVERIFY2(waitUntil(popoverShown, 60000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+k")}));
    QVERIFY2(waitUntil(popoverShown, 60000), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("writing-9-wiki-link-popover"));
    QVERIFY(app.pressKeys({QStringLiteral("Escape"), QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" Yes")));
    const bool saved = fileBecomes(path, "# Links\n\nSee [[gamma]] now. Yes\n");
    QVERIFY2(saved, readFile(path).constData());
}

// Insert ▸ Wikilink with a name that is no note yet, left with Escape and typed on after
// it, links that name, as "[[xq]]" typed by hand does: it left escaped brackets.
void EditingJourneys::insertWikilinkLinksANoteNotWrittenYet()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString folder = filePath(QStringLiteral("Notes"));
    writeNotes(folder);
    AppSession app;
    openAlphaAtItsEnd(app, folder);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.typeText(QStringLiteral(" Run ")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+shift+k")}));
    QVERIFY(app.typeText(QStringLiteral("xq")));
    QVERIFY(app.pressKeys({QStringLiteral("Escape"), QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" done")));
    const QString alpha = folder + QStringLiteral("/alpha.md");
    const bool saved = fileBecomes(alpha, QByteArray(alphaText).replace("Second paragraph of alpha.\n", "Second paragraph of alpha. Run [[xq]] done\n"));
    app.screenshot(QStringLiteral("writing-11-wikilink-new-note"));
    QVERIFY2(saved, readFile(alpha).constData());
    QVERIFY(!pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("xq")).isEmpty());
}

void EditingJourneys::linkCompletionTakesWhatWasTypedBeforeTheKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("Tab") << QStringLiteral("Tab");
}

// "[[ot" and Return (or Tab) typed at once link the note the whole query names, though its
// rows are still being ranked when the key comes: it linked the row of a letter earlier.
// The workspace holds enough files for the ranking to take a while.
void EditingJourneys::linkCompletionTakesWhatWasTypedBeforeTheKey()
{
    QFETCH(QString, key);
    SKIP_WITHOUT_REAL_INPUT();
    const QString folder = filePath(QStringLiteral("Notes"));
    writeFile(folder + QStringLiteral("/note.md"), "# Links\n\nSee\n");
    writeFile(folder + QStringLiteral("/other.md"), "# Other\n");
    writeFile(folder + QStringLiteral("/archive/old.md"), "# Old\n");
    for (int n = 0; n < 3000; ++n)
        writeFile(folder + QStringLiteral("/many/n%1.md").arg(n, 4, 10, QLatin1Char('0')), "# N\n");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, folder, {QStringLiteral("note.md"), QStringLiteral("other.md")});
    if (QTest::currentTestFailed())
        return;
    const QString path = folder + QStringLiteral("/note.md");
    openFromTree(app, QStringLiteral("note.md"), path, QStringLiteral("See"));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("See")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.pressKeysAtOnce({QStringLiteral("space"), QStringLiteral("bracketleft"), QStringLiteral("bracketleft"),
                                 QStringLiteral("o"), QStringLiteral("t"), key}));
    const bool linked = fileBecomes(path, "# Links\n\nSee [[other]]\n");
    app.screenshot(QStringLiteral("writing-12-completion-") + key);
    QVERIFY2(linked, readFile(path).constData());
}

void EditingJourneys::anEditLeavesWhatWasNotTouchedAsWritten_data()
{
    // Steps: "click:T" clicks at the start of the paragraph showing T, "keys:K …" presses
    // keys, "type:T" types text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray readme = readmeText();
    QTest::newRow("edit, then insert before")
        << QStringList{QStringLiteral("click:Ada Quill"), QStringLiteral("keys:End"), QStringLiteral("type: More"),
                       QStringLiteral("click:Released under"), QStringLiteral("keys:End Return"), QStringLiteral("type:Middle para.")}
        << QByteArray(readme)
               .replace("[MIT][license] © [Ada Quill][author]\n", "[MIT][license] © [Ada Quill][author] More\n")
               .replace("of the license.\n\n", "of the license.\n\nMiddle para.\n\n");
    const QStringList split{QStringLiteral("click:Quillmark turns"), QStringLiteral("keys:Home") + QStringLiteral(" Right").repeated(15),
                            QStringLiteral("keys:Delete Return")};
    QTest::newRow("split") << split << QByteArray(readme).replace("Quillmark turns [Markdown]", "Quillmark turns\n\n[Markdown]");
    QTest::newRow("split, then joined") << split + QStringList{QStringLiteral("keys:BackSpace"), QStringLiteral("type: ")} << readme;
}

// Edits beside and inside Markdown the user did not touch leave it as written, byte for
// byte: the definitions at the end of a README stay at its end, and a paragraph split or
// joined keeps its reference links and its line break of two spaces.
void EditingJourneys::anEditLeavesWhatWasNotTouchedAsWritten()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, expected);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note(readmeText());
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("Released under")), qPrintable(app.lastState()));
    for (const QString &step : std::as_const(steps)) {
        const QString what = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("click:"))) {
            const QRect paragraph = pageElement(app, QStringLiteral("p"), what);
            QVERIFY2(!paragraph.isEmpty(), qPrintable(what));
            QVERIFY(app.click(QPoint(paragraph.left() + 2, paragraph.top() + 4)));
        } else if (step.startsWith(QLatin1String("keys:"))) {
            QVERIFY(app.pressKeys(what.split(QLatin1Char(' '), Qt::SkipEmptyParts)));
        } else {
            QVERIFY(app.typeText(what));
        }
    }
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-13-untouched-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(saved, readFile(path).constData());
}

void EditingJourneys::undoAndRedoWorkWhereverTheCaretIs_data()
{
    // A character typed in the place (reached with a click, then `toEnd`), one typed
    // elsewhere after `leave`: two Undos put the caret back in the place, where Redo starts.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("placeText");
    QTest::addColumn<QStringList>("toEnd");
    QTest::addColumn<QStringList>("leave");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("math block") << QByteArray("# Undo\n\n$$\nx\n$$\n\nEnd.\n") << QStringLiteral(".math-block") << QString()
                                << QStringList() << QStringList{QStringLiteral("Escape")}
                                << QByteArray("# Undo\n\n$$\nxy\n$$\n\nZEnd.\n");
    QTest::newRow("inline formula") << QByteArray("# Undo\n\nKeep $a$ here.\n\nEnd.\n") << QStringLiteral(".math-inline")
                                    << QString() << QStringList()
                                    << QStringList{QStringLiteral("Return"), QStringLiteral("ctrl+End")}
                                    << QByteArray("# Undo\n\nKeep $ay$ here.\n\nEnd.Z\n");
    QTest::newRow("code block") << QByteArray("# Undo\n\n```\ncode\n```\n\nEnd.\n") << QStringLiteral("pre")
                                << QStringLiteral("code") << QStringList{QStringLiteral("End")}
                                << QStringList{QStringLiteral("ctrl+End")}
                                << QByteArray("# Undo\n\n```\ncodey\n```\n\nEnd.Z\n");
    QTest::newRow("heading") << QByteArray("# Undo\n\n## Head\n\nEnd.\n") << QStringLiteral("h2") << QStringLiteral("Head")
                             << QStringList{QStringLiteral("End")} << QStringList{QStringLiteral("ctrl+End")}
                             << QByteArray("# Undo\n\n## Heady\n\nEnd.Z\n");
}

// Undo and Redo step through the note's history wherever the caret is, with their keys
// and from the Edit menu: in a formula's source they do not stay the field's own.
void EditingJourneys::undoAndRedoWorkWhereverTheCaretIs()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, place);
    QFETCH(QString, placeText);
    QFETCH(QStringList, toEnd);
    QFETCH(QStringList, leave);
    QFETCH(QByteArray, after);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note(before);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("End.")), qPrintable(app.lastState()));
    const QRect target = pageElement(app, place, placeText);
    QVERIFY2(!target.isEmpty(), qPrintable(place));
    QVERIFY(app.click(target.center()));
    QVERIFY(toEnd.isEmpty() || app.pressKeys(toEnd));
    QVERIFY(app.typeText(QStringLiteral("y")));
    QVERIFY(app.pressKeys(leave));
    QVERIFY(app.typeText(QStringLiteral("Z")));
    QVERIFY2(fileBecomes(path, after), readFile(path).constData());

    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    // With the keys: the caret is back in the place for the Redos.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")}));
    QVERIFY2(fileBecomes(path, before), readFile(path).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+z"), QStringLiteral("ctrl+shift+z")}));
    const bool redone = fileBecomes(path, after);
    app.screenshot(QStringLiteral("writing-9-undo-") + tag);
    QVERIFY2(redone, readFile(path).constData());

    // From the Edit menu, the same.
    for (const QString &undo : {QStringLiteral("edit.undo"), QStringLiteral("edit.undo")})
        QVERIFY(chooseMenuCommand(app, undo));
    QVERIFY2(fileBecomes(path, before), readFile(path).constData());
    for (const QString &redo : {QStringLiteral("edit.redo"), QStringLiteral("edit.redo")})
        QVERIFY(chooseMenuCommand(app, redo));
    QVERIFY2(fileBecomes(path, after), readFile(path).constData());
}

void EditingJourneys::anItemTakenOutLeavesNoLineTheNoteDoesNotHold_data()
{
    // How the item's text is selected: a triple click in it, or keys from its end.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("select");
    QTest::newRow("triple click") << 3 << QStringList();
    QTest::newRow("keys") << 1 << QStringList{QStringLiteral("End"), QStringLiteral("shift+Home")};
}

// An item's text deleted and the empty item taken out with Backspace leaves the caret at
// the end of the item before it: the engine's join left an empty line in that item that
// the note did not hold, and what was typed there became a second paragraph of the item,
// which made the whole list loose in the file.
void EditingJourneys::anItemTakenOutLeavesNoLineTheNoteDoesNotHold()
{
    QFETCH(int, clicks);
    QFETCH(QStringList, select);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("- alpha\n- beta\n- gamma\n\nEnd.\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("End.")), qPrintable(app.lastState()));
    const QRect item = pageElement(app, QStringLiteral("li p"), QStringLiteral("beta"));
    QVERIFY2(!item.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(QPoint(item.left() + 4, item.center().y()), clicks));
    QVERIFY(select.isEmpty() || app.pressKeys(select));
    QVERIFY(app.pressKeys({QStringLiteral("Delete"), QStringLiteral("BackSpace")}));
    QVERIFY(app.typeText(QStringLiteral("Z")));
    const bool saved = fileBecomes(path, "- alphaZ\n- gamma\n\nEnd.\n");
    app.screenshot(QStringLiteral("editing-item-taken-out-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(saved, readFile(path).constData());
}
