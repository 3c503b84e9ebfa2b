/*
 * Ties an object that knows a window's unsaved documents to that window, and answers the questions
 * asked before the window closes or a workspace is deleted. The link is a named child object, so
 * it is found again through the widget tree and is deleted with the window. A workspace deletion
 * walks the top-level windows by callback, one prompt at a time, and stops at the first refusal.
 * The workspace-backed implementation holds its state weakly: once the state is gone there is
 * nothing left to save, and its prompts answer true at once.
 */
#include "Shell/WindowDocuments.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include <QApplication>
#include <QObject>

#include <algorithm>

namespace Tessaryn {
namespace {

// Keeps a window's documents alive as a child of the window.
class DocumentsHolder : public QObject {
public:
    DocumentsHolder(std::shared_ptr<WindowDocuments> documents, QObject *parent)
        : QObject(parent)
        , documents(std::move(documents))
    {
        // The class declares no meta-object of its own, so this name is what tells a holder from
        // the window's other children. holderOf() looks for the same string; change both together.
        setObjectName(QStringLiteral("tessaryn-window-documents"));
    }
    std::shared_ptr<WindowDocuments> documents;
};

DocumentsHolder *holderOf(const QWidget *window)
{
    // Direct children only, so a holder that belongs to a widget nested in this window is not
    // taken for the window's own.
    return window ? window->findChild<DocumentsHolder *>(QStringLiteral("tessaryn-window-documents"),
                                                         Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

WindowDocuments *WindowDocuments::of(const QWidget *window)
{
    DocumentsHolder *holder = holderOf(window);
    return holder ? holder->documents.get() : nullptr;
}

namespace {

// One deletion's walk over the windows: each is asked once the one before has answered.
void askNextWindow(const QUuid &space, std::shared_ptr<QList<QPointer<QWidget>>> windows,
                   std::function<void(bool)> done)
{
    while (!windows->isEmpty()) {
        // An earlier prompt may be answered long after the list was made. A window deleted
        // meanwhile leaves a null pointer here and is skipped like one without documents.
        const QPointer<QWidget> window = windows->takeFirst();
        WindowDocuments *documents = window ? WindowDocuments::of(window) : nullptr;
        if (!documents)
            continue;
        // With windows A, B and C where B has no documents, A is asked first; on true the walk
        // passes over B and asks C, on false `done` gets false and C is not asked.
        documents->promptSaveSpace(space, [space, windows, done](bool goOn) {
            if (goOn)
                askNextWindow(space, windows, done);
            else
                done(false);
        });
        return;
    }
    done(true);
}

} // namespace

void WindowDocuments::promptSaveSpaceInEveryWindow(const QUuid &space, std::function<void(bool)> done)
{
    // Shared, as the list has to outlive this call: each pending answer holds it and goes on with
    // the windows still in it.
    auto windows = std::make_shared<QList<QPointer<QWidget>>>();
    for (QWidget *window : QApplication::topLevelWidgets())
        windows->append(window);
    askNextWindow(space, std::move(windows), std::move(done));
}

void WindowDocuments::attach(QWidget *window, std::shared_ptr<WindowDocuments> documents)
{
    if (!window)
        return;
    if (DocumentsHolder *holder = holderOf(window)) {
        // Replacing inside the existing holder keeps one holder per window, so the lookup by name
        // stays unambiguous.
        holder->documents = std::move(documents);
        return;
    }
    new DocumentsHolder(std::move(documents), window);
}

WorkspaceStateDocuments::WorkspaceStateDocuments(WorkspaceState *state)
    : m_state(state)
{
}

bool WorkspaceStateDocuments::needsSavePrompt() const
{
    return !unsavedDocumentNames().isEmpty();
}

QStringList WorkspaceStateDocuments::unsavedDocumentNames() const
{
    QStringList names;
    if (const WorkspaceState *state = m_state) {
        for (const std::shared_ptr<DocumentManager> &document : state->allDocumentManagers()) {
            if (document && document->mayHaveUnsavedChanges())
                names << document->documentName();
        }
    }
    return names;
}

bool WorkspaceStateDocuments::hasKeysNotYetRead() const
{
    const WorkspaceState *state = m_state;
    return state && std::ranges::any_of(state->allDocumentManagers(), [](const std::shared_ptr<DocumentManager> &document) {
        return document && document->pageTookKeysSinceItsTextWasRead();
    });
}

void WorkspaceStateDocuments::promptSaveAll(std::function<void(bool)> done)
{
    WorkspaceState *state = m_state;
    if (!state) {
        done(true);
        return;
    }
    state->promptSaveAll(std::move(done));
}

void WorkspaceStateDocuments::promptSaveSpace(const QUuid &space, std::function<void(bool)> done)
{
    WorkspaceState *state = m_state;
    if (!state) {
        done(true);
        return;
    }
    state->promptSaveSpace(space, std::move(done));
}

void WorkspaceStateDocuments::closeDiscardedDrafts()
{
    if (WorkspaceState *state = m_state)
        state->closeDiscardedDrafts();
}

} // namespace Tessaryn
