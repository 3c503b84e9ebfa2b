#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;

namespace Markloom {

// What was handed to the editor page since the text it holds was last known whole (given to
// it, or read from it as it stood after a known point of its input): the keys, the texts of
// an input method, the clicks and the edit calls, in the order the page took them. A page
// that ends takes with it what they did; the page started after it is given that text again
// and then everything kept here, in order, so that the note comes back as it was
// (InputReplay).
//
// Not everything can be done again the same way. A click lands on what stands under the
// pointer, which the new page lays out anew: it is kept as the place the page said its caret
// stood at once it had taken the click (its input mark), where that place is not also moved
// by typing among the clicks. A paste needs what was copied: it goes again only while the
// clipboard has not changed since. Undo and Redo undo what the page grouped as one change,
// which depends on the pauses between keys; a drop, a picture put in and the context menu's
// commands act on what the page showed then. These stay here as what cannot be done again:
// the replay leaves them out, hands what follows them, and the tab says what was not done.
//
// Every entry has a position among everything handed, counted from the journal's start: the
// input mark handed behind input, and a read of the page's text, say how far they reach.
// GUI thread only.
class InputJournal : public QObject {
    Q_OBJECT
public:
    struct Entry {
        // A key (press or release), an input method's text, a mouse button: handed again as
        // the event. Empty for a call or for what is only told.
        std::shared_ptr<const QEvent> event;
        // A call of the page (its method and arguments), handed again as the call.
        QString method;
        QVariantList args;
        // Why it cannot be handed again, as the user knows it ("a drop"); empty when it can.
        QString cannot;
        // A paste, which goes again only while the clipboard's content is the one it took.
        std::optional<quint64> clipboardAt;
        // Whether it may change the note's text (a key that types, a call), unlike a move of
        // the caret.
        bool types = false;
        // A mouse button, or a move with one held.
        bool pointer = false;
        // It reached the page on the way its input takes (an event, or the place a run of
        // them led to), which its input mark follows; calls and the rest go other ways.
        bool byInput = false;
        quint64 position = 0;
    };

    // How far a read of the page's text reached: the input handed up to `inputUpTo` (the
    // position of the mark the page had taken last, with nothing taken since), and the calls
    // handed up to `callsUpTo` (those that ran before the read, in their order).
    struct Cut {
        quint64 inputUpTo = 0;
        quint64 callsUpTo = 0;
    };

    explicit InputJournal(QObject *parent = nullptr);
    ~InputJournal() override;

    // --- What is handed -------------------------------------------------------------------
    // Input handed to the page by its view (a key press or release, an input method's text, a
    // mouse button, a move with a button held).
    void inputHanded(const QEvent &event);
    // A call of the page as it goes to it: kept when it changes the note (an editor command, a
    // link edited, a search moving the caret), or told as what cannot be done again (a drop's
    // caret, a picture put in); the rest (reads, the text given, settings) is no edit.
    void callHanded(const QString &method, const QVariantList &args);
    // Something the page took by another way that cannot be done again (text dropped on the
    // page, a command of the context menu).
    void otherHanded(const QString &cannot);
    // The position of what was handed last.
    quint64 position() const { return m_position; }

    // --- What the page says ---------------------------------------------------------------
    // The page took the input handed up to `markPosition` (its input mark), and, when it
    // took a click since the mark before, says where its caret and view stand: a run of
    // input that moved the caret and changed no text is kept as that place.
    void markReached(quint64 markPosition, const std::optional<QVariantMap> &place);
    // The page's text was read as far as the cut reaches: what it holds is known.
    void textRead(const Cut &cut);
    // The page was given another text: nothing before counts.
    void clear();
    // The page ended, or loads anew: everything handed to it waits to be handed again, in
    // order, to the page that comes after it.
    void pageEnded();

    // --- Handing it again -----------------------------------------------------------------
    bool isEmpty() const { return m_entries.empty(); }
    // Something waits to be handed again to the page.
    bool hasWaiting() const { return m_handed < m_entries.size(); }
    const Entry &nextWaiting() const { return m_entries[m_handed]; }
    // Why the next waiting entry cannot be handed again now; empty when it can.
    QString whyNotAgain() const;
    // Hands the next waiting entry to the page again through `hand` (what the view records of
    // it meanwhile is not recorded anew); it waits on when `hand` answers it could not.
    bool handNextAgain(const std::function<bool()> &hand);
    // The next waiting entry went to the page again (a call, sent in its turn later).
    void handedAgain();
    // What the entries still waiting type, as the user reads it.
    QString waitingText() const;
    // The next waiting entry is not handed again (the user is told of it instead), nor those
    // right after it that cannot be either: its rest (a click's release, a drop's picture).
    void leaveOutNext();
    // No entry waiting is handed again.
    void dropWaiting();
    // Whether anything kept may have changed the note's text.
    bool typesAnything() const;
    // The entries kept, in order (for tests and reports).
    const std::vector<Entry> &entries() const { return m_entries; }

    // The position of the page's start: the mark it is said to have taken before any.
    quint64 pageStart() const { return m_pageStart; }

    // How often the clipboard (or the selection, for a middle button) has changed so far.
    static quint64 clipboardChanges();

signals:
    // Something the page took was kept that a page after it may not be able to take again
    // the same way (an Undo, a paste, a drop, a click among typing): the page's text is best
    // read once it has taken it.
    void notRepeatableKept();

private:
    void append(Entry entry);

    std::vector<Entry> m_entries;
    // The entries before this one were handed to the page that runs; those from here on
    // wait to be handed again.
    size_t m_handed = 0;
    quint64 m_position = 0;
    // The position of the mark the page took last (or of its start).
    quint64 m_lastMark = 0;
    quint64 m_pageStart = 0;
    // The view hands an entry again: it is not recorded as new.
    bool m_handingAgain = false;
};

} // namespace Markloom
