#pragma once

#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

namespace Tessaryn {

class WorkspaceState;

// What quitting and closing a window need of a window's documents: whether one of
// them would be lost without asking, and the pass that asks each in turn.
class WindowDocuments {
public:
    virtual ~WindowDocuments() = default;

    // Whether some writable document is modified, or its page took keys since its text
    // was last read.
    virtual bool needsSavePrompt() const = 0;
    // The names of those documents.
    virtual QStringList unsavedDocumentNames() const = 0;
    // Whether the page of some document took keys since its text was last read.
    virtual bool hasKeysNotYetRead() const { return false; }
    // Asks each document in turn (saving silently where autosave allows); `done` gets
    // false as soon as one answer is Cancel, true when every document let it go on.
    virtual void promptSaveAll(std::function<void(bool)> done) = 0;
    // The same for the documents the window shows in one workspace's tabs.
    virtual void promptSaveSpace(const QUuid &space, std::function<void(bool)> done) = 0;
    // Once the quit goes ahead: the drafts whose text the user chose not to save go, so
    // that the next launch does not bring them back empty.
    virtual void closeDiscardedDrafts() = 0;

    // Before a workspace is deleted: asks about its documents in every window, one window
    // after the other; `done` gets false as soon as one answer is Cancel.
    static void promptSaveSpaceInEveryWindow(const QUuid &space, std::function<void(bool)> done);

    // The documents attached to a window, or none (a dialog, the settings window).
    static WindowDocuments *of(const QWidget *window);
    // Attaches the documents to the window for as long as the window lives; a second
    // call replaces the first. The window owns nothing of them.
    static void attach(QWidget *window, std::shared_ptr<WindowDocuments> documents);
};

// A window's documents as its window state holds them.
class WorkspaceStateDocuments : public WindowDocuments {
public:
    explicit WorkspaceStateDocuments(WorkspaceState *state);

    bool needsSavePrompt() const override;
    QStringList unsavedDocumentNames() const override;
    bool hasKeysNotYetRead() const override;
    void promptSaveAll(std::function<void(bool)> done) override;
    void promptSaveSpace(const QUuid &space, std::function<void(bool)> done) override;
    void closeDiscardedDrafts() override;

private:
    QPointer<WorkspaceState> m_state;
};

} // namespace Tessaryn
