#pragma once

#include "JourneySuite.h"

class AppSession;

// Journeys that write links, and a note that starts with a rule, with the real keyboard in
// the real application, quit as a user quits and check the file byte for byte: a link
// completed in the middle of a sentence, Insert ▸ Wikilink quit at once and the link it
// wrote opened again, a wiki link Ctrl-clicked that cannot be opened and typed after, and
// a note whose first line is a rule typed at its end. Each leaves a
// screenshot of its last step under the build folder's journeys/.
class LinkWritingJourneys : public JourneySuite {
    Q_OBJECT
public:
    LinkWritingJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void aLinkCompletedInASentenceKeepsTheWordsAfterIt_data();
    void aLinkCompletedInASentenceKeepsTheWordsAfterIt();
    void insertWikilinkQuitAtOnceWritesTheLink();
    void aWikiLinkThatCannotBeOpenedStaysInTheNote();
    void aNoteStartingWithARuleKeepsItsQuoteAndList();

private:
    // The folder "Notes" with note.md holding `text` and other.md, added through the open
    // panel, and note.md opened from the tree with the caret in the paragraph showing
    // `shown`.
    void openNoteInAWorkspace(AppSession &app, const QByteArray &text, const QString &shown);
    QString notePath() const;
};
