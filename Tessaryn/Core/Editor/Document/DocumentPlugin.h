#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/BridgeMessage.h"
#include "Markloom/WebViewProviders.h"
#include "Core/Editor/Document/NoteHold.h"
#include "Core/Editor/Document/NotePlaces.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace Markloom {
class InputJournal;
class InputReplay;
} // namespace Markloom

namespace Tessaryn {

class DocumentManager;

// The page reports an edit of the document it was given for `filePath`.
struct DocChanged {
    static constexpr char type[] = "docChanged";
    QString filePath;
    std::optional<bool> fromHost; // true: the change came from the native side, not the user

    static DocChanged decode(const Markloom::Decoder &decoder);
};

// The page left out a change the user made to the document it was given for `filePath`:
// it would have made a block hold more than `limitBytes`, or more than `limitLines` lines,
// as written.
struct BlockTooLong {
    static constexpr char type[] = "blockTooLong";
    QString filePath;
    qint64 limitBytes = 0;
    std::optional<qint64> limitLines;

    static BlockTooLong decode(const Markloom::Decoder &decoder);
};

// The one road between a tab's DocumentManager and its editor page: it turns the
// manager's requests to the page into bridge calls, hands the page the document on every
// "ready" (first load and every page reload), and marks the document modified on
// the page's "docChanged" (and tells the user why on its "blockTooLong"). It gives the page
// the longest a block may be, as a note opens (TextBlocks::longestBytes and longestLines), in
// the page's configuration ("longestBlockBytes", "longestBlockLines"). Calls before the page is ready are dropped, not queued:
// "ready" sends what the page needs. A page that says "listening" while its editor
// is built is sent the document then, and again at "ready" only when it changed.
//
// The plugin follows the page's life (PageLife): a page whose process ended is not ready
// again until it says so: it holds no text, so nothing is read from it meanwhile, nor used
// when it answers after it ended (no file is written from a page that lost its text, or
// from the one after it, which holds none or a part of it), and the page that starts again
// gets the text last known whole with the caret and view where they stood in it. A note
// given with no place to scroll to (a step back or forward through the tab's history) comes
// back where the tab left it.
//
// What was handed to the page since its text was known (its input journal: keys, clicks,
// edit calls) is handed to the page that starts again, from that text and caret, in order,
// before anything typed meanwhile (InputReplay): until it is, the page does not show the note
// at its place, and a read of its text waits for it. What cannot be done again is left out,
// and the tab says what was not done (DocumentManager::editorInputNotHandedAgain).
//
// Every replacement of the note's content goes to the page one way: from the moment it
// begins (the document holds the note, `holdTheNote`) until the page has the new text (or
// the same text under the file's new path) with the caret carried through the change, the
// page does not show the note at its place, so what the user types meanwhile waits at the
// note (NoteKeyboard) and reaches that caret in order. A page that starts again is given the
// text last known with its place the same way.
class DocumentPlugin : public Markloom::BasePlugin, public Markloom::JSConfigProvider {
    Q_OBJECT
public:
    explicit DocumentPlugin(std::shared_ptr<DocumentManager> documentManager, QObject *parent = nullptr);

    QVariantMap jsConfigFragment() const override;

    DocumentManager &documentManager() const { return *m_documentManager; }
    bool isReady() const { return m_isReady; }
    // The page has its caret and view where they were given with the note: keys typed from
    // now on go where the user left the caret (false until the page says so).
    bool showsTheNoteAtItsPlace() const
    {
        return m_isReady && m_holdsTheDocument && !m_places.isOnItsWay() && !waitsForReplay();
    }
    const QString &currentFilePath() const { return m_currentFilePath; }

    // The page's current text; none when the page does not hold the whole note (it ended,
    // or started again, before it answered) or answers something else.
    void getMarkdown(std::function<void(std::optional<QString>)> completion);
    // A change of the text went to the page as a call (an editor command chosen from a menu).
    void editCallSent();

    // Test builds only, so that a test can make a race certain: a park is handed each step it
    // parks, and the step goes on when the park runs it. The replacement park takes every
    // replacement of a note's content right before the page receives the new text (after the
    // decision to replace); the edit report park takes every edit the page reports, before the
    // document hears of it (as a page busy with a long block reports them late).
    using TestPark = std::function<void(std::function<void()> step)>;
    static void setReplacementPark(TestPark park);
    static void setEditReportPark(TestPark park);

signals:
    // The page has a whole document: sent on "ready" (or before it, while the page
    // was built, and the page is ready now) or a new text from the manager, and again once
    // the page put the caret at the place given with it.
    void documentSent();
    // The note's content is being replaced: the page shows it at its place no more until
    // `documentSent`.
    void placeOnItsWay();

protected:
    void onInstall(Markloom::WebViewBridge *bridge) override;
    void registerJSEventSubscriptions() override;

private:
    // What a page that starts is given: the document as last loaded, where to show it,
    // and whether it may be edited.
    struct Handoff {
        QString text;
        QString filePath;
        QString anchor;
        bool readOnly = false;
        friend bool operator==(const Handoff &, const Handoff &) = default;
    };
    std::optional<Handoff> handoff() const;
    // Where a page that starts again puts the caret and the view in this text.
    std::optional<NotePlace> placeFor(const Handoff &handoff) const;
    void give(const Handoff &handoff);

    // The document manager's requests to the page, dropped until the page is ready.
    void showMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor);
    // The page lets the note of this file go: where its caret stood is kept for it.
    void leave(const QString &filePath);
    // Holds the note for a replacement of its content (DocumentManager::holdTheNote): until
    // the hold is let go, or the replacement sent meanwhile has reached the page.
    NoteHold holdTheNote();
    // `markdown`: none for the same text, its file moved to `filePath`.
    void replaceContent(const std::optional<QString> &markdown, const QString &filePath);
    void sendReplacement(quint64 placeAwaited, const std::optional<QString> &markdown, const QString &filePath);
    void scrollToHeading(const QString &anchor);
    void applyReadOnly(bool readOnly);

    // The whole text, and where the caret and the view go in it (the start when none).
    void sendMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor,
                      const std::optional<NotePlace> &place);
    void setMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor,
                     const std::optional<NotePlace> &place);
    // The page has the document: it is told so, and focused when its view has the keyboard.
    void documentGiven();
    void placeReached(quint64 placeGiven);
    // The page stands at the place given last: keys go there from now on.
    void showsTheNoteAtItsPlaceNow();
    void handleListening();
    void handleReady();
    // Whether the page speaks of the note shown: its file, or the file it moved from.
    bool isTheNotesFile(const QString &filePath) const;
    void handleDocChanged(const DocChanged &change);
    void handleBlockTooLong(const BlockTooLong &refusal);
    void followPageLife(Markloom::PageLife::State state);
    // How many times the page ended: an answer counts in the life it was asked in only.
    quint64 pageEnds() const;

    // The journal of what was handed to the page (none without a page).
    Markloom::InputJournal *journal() const;
    // Input handed to a page that ended waits to be handed to the one after it.
    bool waitsForReplay() const;
    // The page's text is its journal's base with what the journal keeps since: a page that
    // starts again is given that base.
    bool replaysFromItsBase() const;
    // Something the page took cannot be handed again the same way: its text is read once it
    // has taken it.
    void settleWhatCannotBeDoneAgain();
    // The page knows this text, with its caret at this place, at a known point of its input:
    // what the journal keeps from then on is what it was handed since.
    void knowsFromNowOn(const QString &text, const std::optional<NotePlace> &place);
    // Starts handing the page what waits, once it shows the note at its place; answers whether
    // something waits.
    bool replayWhatWaits();
    void replayed(const QStringList &notDone);
    // Reads asked while input waited go now: to the page, or unanswered when it stopped.
    void readWhatWaited();
    bool pageHasStopped() const;

    std::shared_ptr<DocumentManager> m_documentManager;
    bool m_isReady = false;
    // The page holds the document given last (it has been ready with it since).
    bool m_holdsTheDocument = false;
    QString m_currentFilePath;
    // The file the note shown moved from, until the page is given another note.
    QString m_movedFrom;
    NotePlaces m_places;
    // The keys the view had handed to the page, and the edits sent to it as calls, when the
    // text known last was given or asked for.
    quint64 m_keysInTextLastKnown = 0;
    quint64 m_editCallsSent = 0;
    quint64 m_editCallsInTextLastKnown = 0;
    // What went to the page while it was being built, until it is ready.
    std::optional<Handoff> m_sentWhileListening;
    // The text the journal starts from, and the place of the caret in it.
    struct ReplayBase {
        QString text;
        std::optional<NotePlace> place;
    };
    std::optional<ReplayBase> m_replayBase;
    // Edits the page reported since that text.
    quint64 m_editsSinceBase = 0;
    Markloom::InputReplay *m_replay = nullptr;
    bool m_settling = false;
    // Reads of the text asked while input waits to be handed again.
    std::vector<std::function<void(std::optional<QString>)>> m_readsAfterReplay;
};

} // namespace Tessaryn
