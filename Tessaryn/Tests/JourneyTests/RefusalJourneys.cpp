#include "RefusalJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// Files made immutable (chattr +i) for as long as it lives: nobody, not even their
// owner or root, can write them; open handles keep reading.
class Immutable {
public:
    explicit Immutable(const QStringList &paths)
        : m_paths(paths)
    {
        m_done = !paths.isEmpty() && QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("+i")} + paths) == 0;
    }
    ~Immutable()
    {
        if (!m_paths.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + m_paths);
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool done() const { return m_done; }

private:
    QStringList m_paths;
    bool m_done = false;
};

} // namespace

void RefusalJourneys::init()
{
    writeNotes(notesFolder());
}

QString RefusalJourneys::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void RefusalJourneys::databaseMadeUnwritableWhileTypingKeepsTheAppAndTheText()
{
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(app.focusEditor(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));

    // The database and every side file beside it made unwritable while the user types,
    // then a new tab, which the window's layout in the database records.
    const QDir data = QFileInfo(app.databasePath()).dir();
    QStringList files;
    for (const QString &name : data.entryList({QStringLiteral("app.sqlite*")}, QDir::Files))
        files << data.filePath(name);
    const QString typed = QStringLiteral(" Typed while the database froze.");
    QVERIFY(app.typeText(typed));
    Immutable frozen(files);
    QVERIFY2(frozen.done(), qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+t")}));

    // The application lives on and says the change is not kept, as on a full disk.
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Changes Could Not Be Saved"));
    if (alert.isEmpty()) {
        const bool ended = app.waitForExit();
        QFAIL(ended ? qPrintable(QStringLiteral("the application ended (exit code %1)").arg(app.exitCode()))
                    : qPrintable(app.lastState()));
    }
    app.screenshot(QStringLiteral("database-frozen"));
    QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    // The typing reaches the note, and the application goes on answering.
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaText.chopped(1) + typed.toUtf8() + "\n"; }, 60000),
             readFile(alpha).constData());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 1; }),
             qPrintable(app.lastState()));
}
