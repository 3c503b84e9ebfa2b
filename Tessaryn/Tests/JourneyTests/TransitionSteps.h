#pragma once

#include "PageProcessHold.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class AppSession;

// Steps of the journeys that type right after the window changes what it shows.

// Ctrl+P, the query and Return.
QStringList quickOpen(const QString &query);
// Whether the window shows the file.
std::function<bool(const QJsonObject &)> shows(const QString &path);
void writePicture(const QString &path);

// A new tab's start page, with the query typed into its search until the file at path is
// the one Return would open.
void searchANewTabsStartPage(AppSession &app, const QString &query, const QString &path);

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

// A transition row's journey: the notes, the running application, the keys typed right
// after the transition, and what a set-up leaves for the act.
struct Journey {
    AppSession &app;
    QString folder;
    QString alpha;
    QString beta;
    QStringList typed;
    // The window in front as the set-up found it, before it opened another.
    QJsonObject window = {};
    // Pages held up while the keys are typed, let go before the files are read.
    std::optional<PageProcessHold> pageHeld = {};
    // Pages run slowly, as on a busy machine, from the act until the keys are in the file.
    std::optional<PageProcessThrottle> pageSlowed = {};
};

using Step = void (*)(Journey &);

// Opens alpha from the tree with the caret at its end.
void openAlpha(Journey &j);

// One way the window changes what it shows, as a user brings it about: what is written or
// set before the launch, the set-up from the launch on (alpha open with the caret at its
// end, unless the row says otherwise), and the act, the transition with the keys typed
// right after it.
struct Transition {
    Step arrange = nullptr;
    QList<Step> setUp{openAlpha};
    Step act = nullptr;
    bool windowManager = false;
};

Q_DECLARE_METATYPE(Transition)

// Presses the keys and then those typed, with no pause between them.
void pressThenType(Journey &j, const QStringList &keys);

// The row of a transition: alpha and beta in the folder with a picture beside them, the
// transition brought about and "Z q" typed right after it; what is typed lands in
// `changed`, which becomes `expected`, once, in the order typed, and every other file of
// the folder is left as it was once the application has ended.
void typeRightAfter(const Transition &transition, const QString &folder, const QString &changed, const QByteArray &expected);
