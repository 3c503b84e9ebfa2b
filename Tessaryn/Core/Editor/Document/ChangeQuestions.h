#pragma once

#include "Core/Editor/Document/DocumentPrompter.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

namespace Tessaryn {

class DocumentManager;
class OutsideChanges;

// The questions about files other programs changed: "File Changed on Disk", and what stands
// in a note's place when that is a link ("File Replaced by a Link", saying where it points).
// One change of a file shown in several tabs is asked about once, and the answer is every
// one's. A note whose question is due is told so (showExternalChangeAlert), nothing is saved
// over the file meanwhile, and its editor pane presents the question. GUI thread.
class ChangeQuestions {
public:
    explicit ChangeQuestions(OutsideChanges &owner) : m_owner(owner) {}

    // Stops the note's autosave and raises its question.
    void ask(DocumentManager &note);
    // Asks the note's question through its prompter, unless another tab of the file asks it
    // now, and applies the answer to every tab of the file whose question is due.
    void present(DocumentManager &note);
    // Applies an answer to "File Changed on Disk" and clears the question.
    void answer(DocumentManager &note, DocumentPrompter::ExternalChangeAnswer answer);
    // Applies an answer to "File Replaced by a Link" and clears the question.
    void answerLink(DocumentManager &note, DocumentPrompter::LinkAnswer answer);
    // Reload, as answered (`remember`: Always Reload).
    void reload(DocumentManager &note, bool remember);
    void forget(const DocumentManager &note);

private:
    OutsideChanges &m_owner;
    // The notes whose question is due, and the files asked about now.
    QList<QPointer<DocumentManager>> m_due;
    QSet<QString> m_asking;
};

} // namespace Tessaryn
