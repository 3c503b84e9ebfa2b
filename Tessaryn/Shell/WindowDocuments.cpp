#include "Shell/WindowDocuments.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include <QObject>

namespace Tessaryn {
namespace {

// Keeps a window's documents alive as a child of the window.
class DocumentsHolder : public QObject {
public:
    DocumentsHolder(std::shared_ptr<WindowDocuments> documents, QObject *parent)
        : QObject(parent)
        , documents(std::move(documents))
    {
        setObjectName(QStringLiteral("tessaryn-window-documents"));
    }
    std::shared_ptr<WindowDocuments> documents;
};

DocumentsHolder *holderOf(const QWidget *window)
{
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

void WindowDocuments::attach(QWidget *window, std::shared_ptr<WindowDocuments> documents)
{
    if (!window)
        return;
    if (DocumentsHolder *holder = holderOf(window)) {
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
    const WorkspaceState *state = m_state;
    if (!state)
        return false;
    for (const std::shared_ptr<DocumentManager> &document : state->allDocumentManagers()) {
        if (document && document->hasUnsavedChanges())
            return true;
    }
    return false;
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

} // namespace Tessaryn
