#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Tessaryn {

// "Move To…" / "Move N Items…" in the sidebar's context menu of a row: hands the URLs
// of the rows to move (the whole selection when the clicked row belongs to a selection
// of several, else the clicked row) to the window, which shows the move-to palette.
class MoveToPlugin : public Zorvel::TreePlugin<Zorvel::FileRow>,
                     public Zorvel::MenuContributor<Zorvel::FileRow>,
                     public std::enable_shared_from_this<MoveToPlugin> {
public:
    // Holds the file tree weakly; `onMoveTo` is set by the window afterwards.
    explicit MoveToPlugin(Zorvel::FileTree *fileTree) : m_fileTree(fileTree) {}

    std::function<void(const QList<QUrl> &urls)> onMoveTo;

    void install(Zorvel::TreeContext<Zorvel::FileRow> &context) override
    {
        context.addMenuContributor(shared_from_this());
    }

    QList<Zorvel::TreeMenuItem> contributeMenuItems(const Zorvel::MenuTarget<Zorvel::FileRow> &target,
                                                    const QList<Zorvel::FileRow> &selection) override;

private:
    QPointer<Zorvel::FileTree> m_fileTree;
};

} // namespace Tessaryn
