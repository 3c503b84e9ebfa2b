#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace Tessaryn {

// Where the caret and the view stand in a note the editor page shows: the selection's
// anchor and head and the position at the top of the window, positions of the page's
// document ("a place" of the page's protocol).
struct NotePlace {
    qint64 anchor = 0;
    qint64 head = 0;
    qint64 top = 0;

    QVariantMap forPage() const;
    // None for anything that is not a place.
    static std::optional<NotePlace> fromPage(const QVariant &value);
    friend bool operator==(const NotePlace &, const NotePlace &) = default;
};

// What one tab knows of where its page's caret and view stand: where the page last said
// they are in the note it shows, where they stood in the text known last as a whole (the
// page's text given or read whole; a page that starts again gets that text and that
// place), and where the tab left each note, by its file (Back, Forward and a note shown
// again come back there).
// The place is the user's, and only a page that stands at it moves it: a page given the
// note with a place reports a caret of its own (the start, while it reads the part holding
// the place) until it has put the caret there, and such reports are no place of the user's,
// whether that page goes on or ends and the next one is given the place again.
class NotePlaces {
public:
    // The page is given this text whole with its caret and view to be put at this place
    // (none: the start, where a page given a text stands at once). Answers the number the
    // page names the place by once it stands there.
    quint64 given(const QString &text, const std::optional<NotePlace> &place);
    // Another text is on its way to replace the one the page shows (or the same text, its file
    // moved), the caret to be carried through the change: until the page stands at the place
    // it carried it to, no place it reports is the user's. Answers the number the place is
    // named by, as `given` does.
    quint64 awaited();
    // The page stands at the place given with this number: answers whether that is the
    // place given last, which it had not reached yet.
    bool reached(quint64 number);
    // The page has yet to put the caret at the place given last.
    bool isOnItsWay() const { return m_onItsWay; }
    // The page holds this text whole, with its caret and view at this place: read from it
    // together.
    void known(const QString &text, const NotePlace &place);
    // The page's text was replaced in place (another program's change, a merge): the
    // caret stays where the page keeps it.
    void replaced(const QString &text);
    // Where the page says its caret and its view stand now.
    void selectionReported(qint64 from, qint64 to);
    void scrollReported(qint64 top);
    // The user changed the page's text: the text known last is no longer the page's, and
    // the caret reported from now on is not in it.
    void edited();

    // The page no longer shows the note of this file: its place is kept for it, the one
    // last reported, or the one the page answers it left the note at.
    void leave(const QString &file);
    void leftAt(const QString &file, const NotePlace &place);
    std::optional<NotePlace> leftIn(const QString &file) const;
    // Where the caret stood in this text, when it is the text known last.
    std::optional<NotePlace> placeIn(const QString &text) const;

private:
    NotePlace m_shown;
    std::optional<std::pair<QString, NotePlace>> m_lastKnown;
    bool m_editedSince = false;
    quint64 m_placesGiven = 0;
    bool m_onItsWay = false;
    QHash<QString, NotePlace> m_left;
};

} // namespace Tessaryn
