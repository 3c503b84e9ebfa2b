/*
 * Turns text into key names, compares a folder's files with an expected snapshot after quitting,
 * and holds keys down. The folder is read only once the application has exited, so its last writes
 * count. Repeat is set on the X server through Xlib, key presses go through xdotool.
 */
#include "KeyJourneySteps.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

QStringList keysTyping(const QString &text)
{
    QStringList keys;
    for (const QChar c : text)
        keys << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    return keys;
}

std::map<QString, QByteArray> everyFileIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString inside = QDir(folder).relativeFilePath(path);
        // Only the top folder's is skipped: sub/.tessaryn/x is still compared.
        if (!inside.startsWith(QLatin1String(".tessaryn/")))
            files[inside] = readFile(path);
    }
    return files;
}

// A failed check returns from this function only, so a caller must ask QTest::currentTestFailed()
// before going on.
void quitAndCompareEveryFile(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expected)
{
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end when quit");
    QCOMPARE(app.exitCode(), 0);
    const std::map<QString, QByteArray> after = everyFileIn(folder);
    for (const auto &[name, text] : after) {
        const auto found = expected.find(name);
        QVERIFY2(found != expected.end(), qPrintable(QStringLiteral("a file appeared: ") + name));
        QVERIFY2(found->second == text, qPrintable(QStringLiteral("%1 holds: %2").arg(name, QString::fromUtf8(text.left(2000)))));
    }
    // The loop sees only files still there; a deleted one shows here, as 2 against 3.
    QCOMPARE(after.size(), expected.size());
}

namespace {

bool setKeyRepeat(bool on)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    if (on)
        XAutoRepeatOn(display);
    else
        XAutoRepeatOff(display);
    // Waits until the server has handled the request, so the state read back includes it.
    XSync(display, False);
    XKeyboardState state;
    XGetKeyboardControl(display, &state);
    XCloseDisplay(display);
    return (state.global_auto_repeat == AutoRepeatModeOn) == on;
}

bool xdotoolKey(const QString &action, const QString &key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {action, key}) == 0;
}

} // namespace

KeyRepeat::KeyRepeat()
    : m_on(setKeyRepeat(true))
{
}

KeyRepeat::~KeyRepeat()
{
    // Turns repeat off whatever it was before, so two of these must not overlap.
    setKeyRepeat(false);
}

bool keyDown(const QString &key)
{
    return xdotoolKey(QStringLiteral("keydown"), key);
}

bool keyUp(const QString &key)
{
    return xdotoolKey(QStringLiteral("keyup"), key);
}
