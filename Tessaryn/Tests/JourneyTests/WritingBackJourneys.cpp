#include "WritingBackJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QTest>

#define SKIP_WITHOUT_REAL_INPUT()                                                                                  \
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(),                                                          \
                         "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.")

void WritingBackJourneys::theFileReadsBackAsTheScreenShowedIt_data()
{
    // Steps as playEditingSteps plays them.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("after");
    const QByteArray docs = "# T\n\nSee [the docs][d].\n\nLast paragraph.\n\n[d]: https://e.com/d\n";
    // The definition cannot run on from the paragraph before: it stays a definition.
    QTest::newRow("last paragraph before definitions deleted")
        << docs
        << QStringList{QStringLiteral("click:Last paragraph."), QStringLiteral("keys:shift+End BackSpace BackSpace")}
        << QByteArray("# T\n\nSee [the docs][d].\n\n[d]: https://e.com/d\n");
    const QByteArray words = "# T\n\nFirst paragraph.\n\nSee [MIT][license] for more.\n\n[license]: https://e.com/l\n";
    // The paragraph keeps its reference link and the definitions stay at the end.
    QTest::newRow("first and last word changed, then a paragraph put in before")
        << words
        << QStringList{QStringLiteral("click:See"), QStringLiteral("keys:Delete Delete Delete"), QStringLiteral("type:Read"),
                       QStringLiteral("keys:End BackSpace BackSpace BackSpace BackSpace BackSpace"), QStringLiteral("type:details."),
                       QStringLiteral("click:First paragraph."), QStringLiteral("keys:End Return"), QStringLiteral("type:Middle para.")}
        << QByteArray("# T\n\nFirst paragraph.\n\nMiddle para.\n\nRead [MIT][license] for details.\n\n[license]: https://e.com/l\n");
    // Ctrl+X and Ctrl+V through the engine and the window system's clipboard: the pasted
    // paragraph keeps its reference link, the definition stays where it was.
    QTest::newRow("a paragraph moved by cut and paste")
        << QByteArray("# T\n\nMoved [MIT][license] here.\n\nOther text.\n\n[license]: https://e.com/l\n")
        << QStringList{QStringLiteral("click:Moved"), QStringLiteral("keys:shift+Down ctrl+x"), QStringLiteral("click:Other text."),
                       QStringLiteral("keys:End Return ctrl+v")}
        << QByteArray("# T\n\nOther text.\n\n[license]: https://e.com/l\n\nMoved [MIT][license] here.\n");
    QTest::newRow("a word beside a reference made bold")
        << QByteArray("Licensed [MIT][license] © word\n\n[license]: https://e.com/l\n")
        << QStringList{QStringLiteral("click:Licensed"), QStringLiteral("keys:End ctrl+shift+Left ctrl+b")}
        << QByteArray("Licensed [MIT][license] © **word**\n\n[license]: https://e.com/l\n");
    // Format ▸ Blockquote: the paragraph keeps its reference and its character reference.
    QTest::newRow("a paragraph made a quote")
        << QByteArray("# T\n\nSee [MIT][license] now &amp; then.\n\n[license]: https://e.com/l\n")
        << QStringList{QStringLiteral("click:See"), QStringLiteral("keys:ctrl+alt+b")}
        << QByteArray("# T\n\n> See [MIT][license] now &amp; then.\n\n[license]: https://e.com/l\n");
    // The box stays on the emptied task's line.
    QTest::newRow("a task holding a task emptied of its text")
        << QByteArray("# T\n\n- [ ] Buy milk\n  - [ ] Oat\n")
        << QStringList{QStringLiteral("click:Buy milk"), QStringLiteral("keys:shift+End BackSpace")}
        << QByteArray("# T\n\n- [ ] &#x20;\n  - [ ] Oat\n");
    // Insert ▸ Math Block on the empty item Return made: the formula takes the item's place.
    QTest::newRow("a math block from the empty item after a list")
        << QByteArray("# T\n\n1. one\n2. two\n")
        << QStringList{QStringLiteral("click:two"), QStringLiteral("keys:End Return ctrl+alt+m"), QStringLiteral("type:x^2"),
                       QStringLiteral("keys:Escape")}
        << QByteArray("# T\n\n1. one\n2. two\n\n$$\nx^2\n$$\n");
}

// Edits around definitions and references, then Quit: the file reads back as the screen
// showed the note, and holds the user's spelling of what was not changed.
void WritingBackJourneys::theFileReadsBackAsTheScreenShowedIt()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, after);
    SKIP_WITHOUT_REAL_INPUT();
    const QString path = filePath(QStringLiteral("note.md"));
    writeFile(path, before);
    AppSession app;
    // The window opens the note with the keyboard in the paragraph the first step clicks.
    QVERIFY2(openForTyping(app, path, steps.constFirst().section(QLatin1Char(':'), 1)), qPrintable(app.lastState()));
    QVERIFY(playEditingSteps(app, steps));
    const bool saved = fileBecomes(path, after);
    app.screenshot(QStringLiteral("writing-back-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(saved, readFile(path).constData());
    app.quit();
    QCOMPARE(readFile(path), after);
}
