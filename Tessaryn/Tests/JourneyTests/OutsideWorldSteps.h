#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class AppSession;

// Steps of the journeys where other programs meet the application's notes.

// Runs a shell command line, as a user at a terminal does, with the arguments as $1, $2...
void shell(const QString &script, const QStringList &arguments = {});

enum class Write { inPlace, atomically };

// Another program writes the file: in place (truncated and written, as a shell
// redirection does), or atomically (a new file renamed over it, as many editors save).
void anotherProgramWrites(const QString &path, const QByteArray &text, Write how);

// With automatic saving turned off, launches, adds the notes folder, opens alpha and
// types at its end: the typed text stays unsaved until the user saves.
void typeUnsavedIntoAlpha(AppSession &app, const QString &folder, const QString &typed);

// The question about a file changed on disk, with its texts and buttons checked.
QJsonObject waitForExternalChangeQuestion(AppSession &app);

// A question about the file changed on disk that says the text shown cannot be kept (the
// history could not store it); empty when none came.
QJsonObject waitForQuestionSayingTheTextCannotBeKept(AppSession &app);

// The titles of a pane's tabs, left to right.
QStringList tabTitles(const QJsonValue &pane);
