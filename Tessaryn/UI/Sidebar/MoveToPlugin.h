#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace Tessaryn {

// "Move To…" / "Move N Items…" in the sidebar's context menu of a row: hands the URLs
// of the rows to move (the whole selection when the clicked row belongs to a selection
// of several, else the clicked row) to the window, which shows the move-to palette.
class MoveToPlugin : public QObject,
                     public Zorvel::TreePlugin<Zorvel::FileRow>,
                     public Zorvel::MenuContributor<Zorvel::FileRow>,
                     public std::enable_shared_from_this<MoveToPlugin> {
    Q_OBJECT
public:
    // Holds the file tree weakly.
    explicit MoveToPlugin(Zorvel::FileTree *fileTree) : m_fileTree(fileTree) {}

    void install(Zorvel::TreeContext<Zorvel::FileRow> &context) override
    {
        context.addMenuContributor(shared_from_this());
    }

    QList<Zorvel::TreeMenuItem> contributeMenuItems(const Zorvel::MenuTarget<Zorvel::FileRow> &target,
                                                    const QList<Zorvel::FileRow> &selection) override;

signals:
    // The item was chosen for these rows.
    void moveRequested(const QList<QUrl> &urls);

private:
    QPointer<Zorvel::FileTree> m_fileTree;
};

} // namespace Tessaryn
