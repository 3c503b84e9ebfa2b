#pragma once

#include "ZorvelKit/ActionRow.h"

namespace Zorvel {

class WorkspaceTree;

// The New File and New Folder rows above a workspace's tree: each creates an
// untitled item in the folder the tree's create command aims at.
class WorktreeActions : public ActionRows {
    Q_OBJECT
public:
    explicit WorktreeActions(WorkspaceTree &tree, QWidget *parent = nullptr);

    ActionRow *newFileRow() const { return m_newFile; }
    ActionRow *newFolderRow() const { return m_newFolder; }

private:
    ActionRow *m_newFile;
    ActionRow *m_newFolder;
};

} // namespace Zorvel
