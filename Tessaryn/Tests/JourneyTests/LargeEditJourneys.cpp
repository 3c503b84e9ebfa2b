#include "LargeEditJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QTest>

namespace {

// Each large edit takes the page well under a second; saving two megabytes and reading
// the page's state take seconds more on a loaded machine. Before, one edit took minutes.
constexpr int editedWithinMs = 90000;

// A note of `count` short paragraphs, "Paragraph N of the note, …" (about 80 bytes each).
QByteArray paragraphs(int count)
{
    QByteArray note;
    for (int i = 0; i < count; ++i) {
        if (i)
            note += "\n\n";
        note += "Paragraph " + QByteArray::number(i) + " of the note, a short block of words that stays as written.";
    }
    return note + "\n";
}

// What a failed wait for a file prints: its size, start and end.
QByteArray described(const QString &path)
{
    const QByteArray text = readFile(path);
    return QByteArray::number(text.size()) + " bytes: " + text.left(80) + " … " + text.right(80);
}

} // namespace

void LargeEditJourneys::deleteEverythingThenUndoAndType_data()
{
    QTest::addColumn<QString>("selectAll"); // a key to press, or the id of a menu command to choose
    QTest::newRow("Ctrl+A") << QStringLiteral("ctrl+a");
    QTest::newRow("Edit menu") << QStringLiteral("edit.selectAll");
}

// A note of 25,000 short paragraphs (2 MB): everything selected and deleted empties the
// file; Ctrl+Z brings every paragraph back, byte for byte, and words typed at once after
// it at the note's end are in the file too; Quit ends with status 0 and the file as shown.
void LargeEditJourneys::deleteEverythingThenUndoAndType()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    QFETCH(QString, selectAll);
    const QString path = notesFolder() + QStringLiteral("/long.md");
    const QByteArray note = paragraphs(25000);
    writeFile(path, note);

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; }), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Paragraph 0 of the note")), qPrintable(app.lastState()));
    // The user sees the whole note read in before choosing everything.
    QVERIFY2(waitUntil([&] { return !noteStillLoading(app); }, editedWithinMs), qPrintable(app.lastState()));
    if (selectAll.startsWith(QLatin1String("edit.")))
        QVERIFY2(chooseMenuCommand(app, selectAll), qPrintable(app.lastState()));
    else
        QVERIFY(app.pressKeys({selectAll}));
    QVERIFY(app.pressKeys({QStringLiteral("Delete")}));
    QVERIFY2(waitUntil([&] { return readFile(path).isEmpty(); }, editedWithinMs), described(path).constData());
    QVERIFY2(findPageElement(app, QStringLiteral("p"), QStringLiteral("Paragraph ")).isEmpty(), "the page still shows paragraphs of the note");

    QVERIFY(app.pressKeys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Done.")));
    const QByteArray edited = note.chopped(1) + " Done.\n";
    QVERIFY2(waitUntil([&] { return readFile(path) == edited; }, editedWithinMs), described(path).constData());
    QVERIFY2(!findPageElement(app, QStringLiteral("p"), QStringLiteral("stays as written. Done.")).isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("large-edit-undone-and-typed-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    quit(app);
    QVERIFY2(readFile(path) == edited, described(path).constData());
}
