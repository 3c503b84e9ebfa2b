/*
 * Changes files through a real shell and reads the application's reaction as JSON. A failed check
 * in shell or typeUnsavedIntoAlpha returns only from that helper, so a caller must look at
 * QTest::currentTestFailed() before going on. The two question helpers return an empty object when
 * nothing matches.
 */
#include "OutsideWorldSteps.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QJsonArray>
#include <QProcess>
#include <QTest>

void shell(const QString &script, const QStringList &arguments)
{
    QProcess shell;
    // The second sh fills $0, so the first argument lands in $1.
    shell.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments);
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);
}

void anotherProgramWrites(const QString &path, const QByteArray &text, Write how)
{
    // The %s format writes percent signs and backslashes in the text unchanged and adds no
    // newline. The mv stays within one folder, so the path switches to the complete new file in
    // one step.
    const QString script = how == Write::inPlace ? QStringLiteral("printf '%s' \"$1\" > \"$2\"")
                                                 : QStringLiteral("printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\"");
    shell(script, {QString::fromUtf8(text), path});
}

void typeUnsavedIntoAlpha(AppSession &app, const QString &folder, const QString &typed)
{
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, folder);
    // A failure inside openAlphaAtItsEnd does not stop this function, which would otherwise type
    // regardless.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.lastState()));
}

QJsonObject waitForQuestionSayingTheTextCannotBeKept(AppSession &app)
{
    QJsonObject found;
    // The wait's result is not needed: after a timeout, found is still empty.
    waitUntil([&] {
        for (const QJsonValue &value : dialogs(app)) {
            const QJsonObject dialog = value.toObject();
            if (dialog.value(QStringLiteral("text")).toString() == QLatin1String("File Changed on Disk")
                && dialog.value(QStringLiteral("informativeText")).toString().contains(QStringLiteral("could not be stored as a version"))) {
                found = dialog;
                return true;
            }
        }
        return false;
    }, 60000);
    return found;
}

QJsonObject waitForExternalChangeQuestion(AppSession &app)
{
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk"));
    if (alert.isEmpty())
        return alert;
    // Button order counts too; a mismatch gives the same empty object as no dialog.
    if (alert.value(QStringLiteral("informativeText")).toString() != QLatin1String("This file was modified by another application.")
        || buttonTexts(alert) != QStringList{QStringLiteral("Reload"), QStringLiteral("Always Reload"), QStringLiteral("Keep Mine")})
        return {};
    return alert;
}

QStringList tabTitles(const QJsonValue &pane)
{
    QStringList titles;
    for (const QJsonValue &tab : pane.toObject().value(QStringLiteral("tabs")).toArray())
        titles << tab.toObject().value(QStringLiteral("title")).toString();
    return titles;
}
