#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace Tessaryn {

// "Media Settings…" on a root folder's section header in the sidebar: hands the
// root folder to `onOpen`, which the window sets to show the media settings sheet.
class MediaSettingsMenuPlugin : public Zorvel::TreePlugin<Zorvel::FileRow>,
                                public Zorvel::MenuContributor<Zorvel::FileRow>,
                                public std::enable_shared_from_this<MediaSettingsMenuPlugin> {
public:
    explicit MediaSettingsMenuPlugin(Zorvel::FileTree *fileTree) : m_fileTree(fileTree) {}

    // Called with the root folder's URL when the item is chosen; unset: nothing happens.
    std::function<void(const QUrl &root)> onOpen;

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
