#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <map>

class AppSession;

// Steps of the journeys where the editor's page process ends.

// A row's journey where the page ends: the running application with alpha open at its end,
// and every file of the folder as it is to be once the application has ended.
struct PageEndJourney {
    AppSession &app;
    QString folder;
    QString alpha;
    std::map<QString, QByteArray> written = {};
};

using PageEndStep = void (*)(PageEndJourney &);

// When the page's process ends: the notes written beside alpha before the launch, and the
// act, from alpha open at its end.
struct PageEnd {
    PageEndStep arrange = nullptr;
    QList<PageEndStep> act;
};

Q_DECLARE_METATYPE(PageEnd)

// Adds the rows of the table of page ends (the column "end"): those at a note long enough to
// go to the page in parts, or those at alpha alone.
void addPageEndRows(bool atALongNote);

// The editor's page process ends (killed as memory runs out) while the user types, while a
// save waits for the page, twice in a row, right after a command over the whole note, after
// a drop, or while a large note opens, at a small note or at one long enough to go to the page
// in parts: the note comes back with its text and its caret, what the page was handed since
// its text was read is handed to the new page again, what was typed meanwhile reaches the
// caret after it, in order, the note says once that the editor had to restart (and what could
// not be done again), and no file ever holds less than the user had. A page that ends each time
// it is loaded stops being started again: the tab says why, what waits for it, and offers to
// try again, which types it in; the file keeps what was saved.
void endThePage(const PageEnd &end, const QString &folder);
