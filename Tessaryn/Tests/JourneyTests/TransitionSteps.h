#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

class AppSession;

// Steps of the journeys that type right after the window changes what it shows.

// The keys that type the text, a space as "space".
QStringList keysOf(const QString &text);
// Ctrl+P, the query and Return.
QStringList quickOpen(const QString &query);
// Whether the window shows the file.
std::function<bool(const QJsonObject &)> shows(const QString &path);
void writePicture(const QString &path);

// A new tab's start page, with the query typed into its search until the file at path is
// the one Return would open.
void searchANewTabsStartPage(AppSession &app, const QString &query, const QString &path);

// Every file below the folder by its path inside it, with its bytes; the folder's own
// settings are left out.
std::map<QString, QByteArray> filesIn(const QString &folder);
// Quits as a user does and compares every file of the folder byte for byte: a key that
// arrived late, anywhere, shows in one of them.
void quitAndCompareTheFolder(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expectedFiles);

// What a note says while its page starts again after it ended.
extern const QString restartNotice;
// What the shown pane says above its text about the editor's restart, as title and detail:
// the pane of the window in front, or of the window given by its X window.
std::pair<QString, QString> shownNotice(AppSession &app, const QString &window = {});

// A note of about 20 MB in short paragraphs, the first line its heading.
QByteArray largeNote();
// A note of 2 MB, sent to the page in parts, ending with a paragraph of its own.
QByteArray longNoteEndingInAParagraph();

// Whether the status bar under the note names the block the caret is in as a paragraph.
bool caretShownInAParagraph(AppSession &app);
// Opens the note from Quick Open (its caret in its first heading), waits until its page has
// read all of it and puts the caret at its end, in the last paragraph, as the window shows
// (a caret key a page had not read yet when its process ended is lost with it, as a
// character typed is).
void openAtItsEnd(AppSession &app, const QString &path, const QString &query, const QString &shownText);
