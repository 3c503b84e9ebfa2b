#include "WritingJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

void WritingJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_files.path()));
}

QString WritingJourneys::note(const QByteArray &text) const
{
    const QString path = m_files.filePath(QStringLiteral("note.md"));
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

void WritingJourneys::keysTypedAsTheWindowShowsReachTheNote_data()
{
    QTest::addColumn<bool>("pageHeldUp");
    QTest::newRow("page ready soon") << false;
    // A loaded machine may take long to start the editor's page: the keys typed meanwhile
    // wait for it, however long it takes.
    QTest::newRow("page held up") << true;
}

void WritingJourneys::keysTypedAsTheWindowShowsReachTheNote()
{
    QFETCH(bool, pageHeldUp);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Launch\n\nStarted from the command line.\n");
    std::optional<PageProcessHold> pages;
    if (pageHeldUp)
        pages.emplace();
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    // The user types as soon as the window is on the screen, without a click into it.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed at once.")));
    if (pages) {
        QVERIFY2(waitUntil([&] { return pages->held() > 0; }, 60000), "the editor's page never started");
        // The length of the hold-up is the fixture: longer than a busy machine may take.
        QTest::qWait(15000);
        pages->letGo();
    }
    const bool saved = fileBecomes(path, "# Launch\n\nStarted from the command line. Typed at once.\n");
    app.screenshot(QStringLiteral("writing-0-launch"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::keysTypedWhileALongNoteLoadsReachItInOrder()
{
    SKIP_WITHOUT_REAL_INPUT();
    // Ten megabytes: the rest comes in for seconds after the first screen shows.
    const QByteArray text = longNote(10 << 20);
    const QString path = note(text);
    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    // The user types as soon as the window is on the screen, without a click into it.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("revealed")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home")}));
    QVERIFY(app.typeText(QStringLiteral("Typed at once, ")));
    QVERIFY2(noteStillLoading(app), "the whole note was in before the keys were typed: the journey shows nothing");
    QByteArray expected = text;
    expected.insert(int(qstrlen("## ")), "Typed at once, ");
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-0-long-note"));
    QVERIFY2(saved, readFile(path).left(200).constData());
}

void WritingJourneys::typedEmojiReachesTheFileWhole()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Emoji\n\nAt work\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("At work")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    // Woman technologist with a skin tone: four code points, three beyond U+FFFF.
    const QString emoji = QStringLiteral(" \U0001F469\U0001F3FE\u200D\U0001F4BB");
    QVERIFY(app.typeText(emoji));
    const QByteArray expected = "# Emoji\n\nAt work" + emoji.toUtf8() + "\n";
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-1-emoji"));
    QVERIFY2(saved, readFile(path).toHex(' ').constData());
}

void WritingJourneys::newTaskAfterATickedOneStartsOpen()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("- [x] done\n- [ ] open\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("done")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral("new")));
    const bool saved = fileBecomes(path, "- [x] done\n- [ ] new\n- [ ] open\n");
    app.screenshot(QStringLiteral("writing-2-task"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::tabAndShiftTabKeepTheListTightAndItsBullet()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QByteArray text = "Steps:\n\n- one\n- two\n- three\n";
    const QString path = note(text);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("two")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Tab")}));
    QVERIFY2(fileBecomes(path, "Steps:\n\n- one\n  - two\n- three\n"), readFile(path).constData());
    QVERIFY(app.pressKeys({QStringLiteral("shift+Tab")}));
    const bool saved = fileBecomes(path, text);
    app.screenshot(QStringLiteral("writing-3-list"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::formulasAreWrittenAndChangedWithTheKeyboard()
{
    SKIP_WITHOUT_REAL_INPUT();
    QByteArray expected = "# Math\n\nKeep $a+b$ as it is.\n";
    const QString path = note(expected);
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("as it is")), qPrintable(app.lastState()));

    // A closing dollar after TeX makes a formula; prices stay text (escaped, so that
    // they read back as text).
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral("Area $x^2$ costs $5 and $6.")));
    expected += "\nArea $x^2$ costs \\$5 and \\$6.\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    QVERIFY2(!pageElement(app, QStringLiteral(".math-inline .katex"), QStringLiteral("x")).isEmpty(), "the formula is not typeset");

    // Math Block: typing goes into its source; Escape leaves it for a paragraph after it.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+alt+m")}));
    QVERIFY(app.typeText(QStringLiteral("E=mc^2")));
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("After.")));
    expected += "\n$$\nE=mc^2\n$$\n\nAfter.\n";
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());
    app.screenshot(QStringLiteral("writing-4-math-block"));

    // A click on a formula opens its source; Return closes it. Only that formula changes.
    QVERIFY(app.click(pageElement(app, QStringLiteral(".math-inline"), QStringLiteral("a+b")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral("+c")));
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY(app.typeText(QStringLiteral(" Z")));
    expected.replace("Keep $a+b$ as", "Keep $a+b+c$ Z as");
    QVERIFY2(fileBecomes(path, expected), readFile(path).constData());

    // A formula left empty goes: nothing of it reaches the file.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+alt+m"), QStringLiteral("Escape")}));
    QVERIFY(app.typeText(QStringLiteral("End.")));
    expected += "\nEnd.\n";
    const bool saved = fileBecomes(path, expected);
    app.screenshot(QStringLiteral("writing-4-math"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::loadedPricesStayText()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Prices\n\nCosts $5 and $6.\n\nArea $x^2$ here.\n");
    AppSession app;
    // Read as typing reads it: the prices are text, the formula is one.
    QVERIFY2(openForTyping(app, path, QStringLiteral("Costs $5 and $6.")), qPrintable(app.lastState()));
    QVERIFY2(!pageElement(app, QStringLiteral(".math-inline .katex"), QStringLiteral("x")).isEmpty(), "the formula is not typeset");
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" Ok")));
    const bool saved = fileBecomes(path, "# Prices\n\nCosts $5 and $6. Ok\n\nArea $x^2$ here.\n");
    app.screenshot(QStringLiteral("writing-5-prices"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::codeTurnedOnAtTheCaretCodesAllThatIsTyped()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Code\n\nRun\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("Run")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("space"), QStringLiteral("ctrl+k")}));
    QVERIFY(app.typeText(QStringLiteral("car")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+k")}));
    QVERIFY(app.typeText(QStringLiteral(" now")));
    const bool saved = fileBecomes(path, "# Code\n\nRun `car` now\n");
    app.screenshot(QStringLiteral("writing-6-code"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::aLineMadeAfterTheLastBlockIsNoEdit_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("click below it") << true;
    QTest::newRow("Down from it") << false;
}

void WritingJourneys::aLineMadeAfterTheLastBlockIsNoEdit()
{
    SKIP_WITHOUT_REAL_INPUT();
    QFETCH(bool, byClick);
    const QByteArray text = "# End\n\n```\ncode\n```\n";
    const QString path = note(text);
    const QDateTime written(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    AppSession app;
    QVERIFY2(app.launch({path}) && app.waitForEditorText(QStringLiteral("code"))
                 && clickIntoEditor(app, QStringLiteral("pre"), QStringLiteral("code")),
             qPrintable(app.lastState()));
    if (byClick) {
        const QRect code = pageElement(app, QStringLiteral("pre"), QStringLiteral("code"));
        const QRect editor = app.locate(QStringLiteral("editor"));
        QVERIFY(app.click(QPoint(code.center().x(), std::min(code.bottom() + 60, editor.bottom() - 10))));
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("Down")}));
    }
    // The page reports an edit before the selection that came with it: once the window
    // knows the caret is on the new line, an edit made with it would have reached it.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("editorBlockType")).toString() == QLatin1String("paragraph"); }),
             qPrintable(app.lastState()));
    QVERIFY2(!app.state().value(QStringLiteral("unsavedChanges")).toBool(), "the new line counts as an edit");
    QCOMPARE(QFileInfo(path).lastModified(), written);
    QCOMPARE(readFile(path), text);
    QVERIFY(storedVersions(app).isEmpty());

    // Typed on, the line is part of the text.
    QVERIFY(app.typeText(QStringLiteral("After")));
    const bool saved = fileBecomes(path, text + "\nAfter\n");
    app.screenshot(QStringLiteral("writing-7-after-last-block"));
    QVERIFY2(saved, readFile(path).constData());
}

void WritingJourneys::codeIsNeverSpellChecked()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Spelling\n\nCall `qwzxFoo` or wrte.\n\n```\nlet zzyqx = xqwv();\n```\n");
    AppSession app;
    QVERIFY2(openForTyping(app, path, QStringLiteral("wrte")), qPrintable(app.lastState()));
    // A misspelt word typed into the code block, as into the text: only the text's is marked.
    QVERIFY(app.click(pageElement(app, QStringLiteral("pre"), QStringLiteral("zzyqx")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" // becuase")));
    QVERIFY(app.click(pageElement(app, QStringLiteral("p"), QStringLiteral("wrte")).center()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" becuase ")));
    QVERIFY2(fileBecomes(path, "# Spelling\n\nCall `qwzxFoo` or wrte. becuase \n\n```\nlet zzyqx = xqwv(); // becuase\n```\n"),
             readFile(path).constData());
    for (const auto &[selector, text] : {std::pair{QStringLiteral("p code"), QStringLiteral("qwzxFoo")},
                                         std::pair{QStringLiteral("pre code"), QStringLiteral("zzyqx")}}) {
        const QJsonObject code = findPageElement(app, selector, text);
        QVERIFY2(!code.isEmpty() && !code.value(QStringLiteral("spellcheck")).toBool(), qPrintable(selector));
    }
    QVERIFY(findPageElement(app, QStringLiteral("p"), QStringLiteral("wrte")).value(QStringLiteral("spellcheck")).toBool());
    app.screenshot(QStringLiteral("writing-8-spelling"));
}

void WritingJourneys::insertLinkInALinkOpensItAndANewLinkLeftEmptyGoes()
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
void WritingJourneys::insertLinkOnAClickedWikiLinkOpensItAndWritesNothing()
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
void WritingJourneys::insertWikilinkLinksANoteNotWrittenYet()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString folder = m_files.filePath(QStringLiteral("Notes"));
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

void WritingJourneys::linkCompletionTakesWhatWasTypedBeforeTheKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("Tab") << QStringLiteral("Tab");
}

// "[[ot" and Return (or Tab) typed at once link the note the whole query names, though its
// rows are still being ranked when the key comes: it linked the row of a letter earlier.
// The workspace holds enough files for the ranking to take a while.
void WritingJourneys::linkCompletionTakesWhatWasTypedBeforeTheKey()
{
    QFETCH(QString, key);
    SKIP_WITHOUT_REAL_INPUT();
    const QString folder = m_files.filePath(QStringLiteral("Notes"));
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

void WritingJourneys::anEditLeavesWhatWasNotTouchedAsWritten_data()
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
void WritingJourneys::anEditLeavesWhatWasNotTouchedAsWritten()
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

void WritingJourneys::undoAndRedoWorkWhereverTheCaretIs_data()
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
void WritingJourneys::undoAndRedoWorkWhereverTheCaretIs()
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

void WritingJourneys::everyEditorKeyOfTheMenusRunsItsCommand_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("openedLater");
    QTest::addColumn<QStringList>("then");
    // Each key of the Format and Insert menus typed at the end of "Run", then "x": the file
    // as the menu's own command leaves it.
    const QList<std::pair<const char *, QByteArray>> keys{
        {"ctrl+b", "Run**x**\n"},
        {"ctrl+i", "Run*x*\n"},
        {"ctrl+shift+x", "Run~~x~~\n"},
        {"ctrl+k", "Run`x`\n"},
        {"ctrl+alt+2", "## Runx\n"},
        {"ctrl+alt+8", "* Runx\n"},
        {"ctrl+alt+7", "1. Runx\n"},
        {"ctrl+alt+9", "* [ ] Runx\n"},
        {"ctrl+alt+b", "> Runx\n"},
        {"ctrl+alt+c", "Run\n\n```\nx\n```\n"},
        {"ctrl+alt+minus", "Run\n\n***\n\nx\n"},
        {"ctrl+alt+g", "Run\n\n| x  |    |    |\n| :- | :- | :- |\n|    |    |    |\n|    |    |    |\n"},
        {"ctrl+alt+m", "Run\n\n$$\nx\n$$\n"},
    };
    for (const auto &[key, after] : keys)
        QTest::newRow(key) << QString::fromLatin1(key) << "# Keys\n\n" + after << false << QStringList();
    // A link's destination typed into its popover and taken with Return; a wiki link's name
    // typed between its brackets, the list of notes left with Escape and the brackets with End.
    QTest::newRow("ctrl+alt+k") << QStringLiteral("ctrl+alt+k") << QByteArray("# Keys\n\nRun[x](x)\n") << false
                                << QStringList{QStringLiteral("Return")};
    QTest::newRow("ctrl+alt+shift+k") << QStringLiteral("ctrl+alt+shift+k") << QByteArray("# Keys\n\nRun[[x]]\n") << false
                                      << QStringList{QStringLiteral("Escape"), QStringLiteral("End")};
    // A note opened in a running window is shown by a page made before it, in advance.
    for (const char *key : {"ctrl+alt+g", "ctrl+shift+x", "ctrl+alt+c"}) {
        const auto row = std::find_if(keys.cbegin(), keys.cend(), [&](const auto &entry) { return qstrcmp(entry.first, key) == 0; });
        QTest::newRow(qPrintable(QStringLiteral("%1, opened later").arg(QLatin1String(key))))
            << QString::fromLatin1(key) << "# Keys\n\n" + row->second << true << QStringList();
    }
}

// The keys the Format and Insert menus show run their commands when typed in the note, in
// a note shown at launch and in one opened later (Ctrl+Alt+G, Insert ▸ Table, did nothing;
// Ctrl+Alt+Shift+K, Insert ▸ Wikilink, left escaped brackets for a name that is no note).
void WritingJourneys::everyEditorKeyOfTheMenusRunsItsCommand()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    QFETCH(bool, openedLater);
    QFETCH(QStringList, then);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = note("# Keys\n\nRun\n");
    AppSession app;
    if (openedLater) {
        const QString other = m_files.filePath(QStringLiteral("other.md"));
        writeFile(other, "# Other\n\nFirst.\n");
        QVERIFY2(app.launch({other}) && app.waitForEditorText(QStringLiteral("First.")), qPrintable(app.lastState()));
        QCOMPARE(app.launchAgain({path}), 0);
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; })
                     && app.waitForEditorText(QStringLiteral("Run")) && clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Run")),
                 qPrintable(app.lastState()));
    } else {
        // Typed once the note shows, with no click: the keyboard is the note's from the start.
        QVERIFY2(app.launch({path}) && app.waitForEditorText(QStringLiteral("Run"))
                     && waitUntil([&] { return editorHasKeyboard(app); }, 30000),
                 qPrintable(app.lastState()));
    }
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), key}));
    QVERIFY(app.typeText(QStringLiteral("x")));
    QVERIFY(then.isEmpty() || app.pressKeys(then));
    const bool ran = waitUntil([&] { return readFile(path) == after; }, 15000);
    app.screenshot(QStringLiteral("writing-10-key-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(ran, readFile(path).constData());
}
