#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

namespace Zorvel {

class WorkspaceStore;
class WorkspaceTree;

// Shown instead of a workspace's tree while it has no root folder: a prompt with
// an Open… button, and a drop target whose folders become roots of the workspace.
class NoFolderPlaceholder : public QWidget {
    Q_OBJECT
public:
    NoFolderPlaceholder(WorkspaceStore &store, WorkspaceTree &tree, QWidget *parent = nullptr);

    // Folders become roots (in dropped order), files go to the tree's open-files
    // callback; false, and nothing done, when one dropped path does not exist.
    static bool drop(WorkspaceStore &store, WorkspaceTree &tree, const QList<QUrl> &urls);
    void openFolder();
    bool isTargeted() const { return m_targeted; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setTargeted(bool targeted);

    WorkspaceStore &m_store;
    WorkspaceTree &m_tree;
    bool m_targeted = false;
};

} // namespace Zorvel
