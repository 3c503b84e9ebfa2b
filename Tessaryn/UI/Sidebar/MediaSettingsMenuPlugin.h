#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace Tessaryn {

// "Media Settings…" on a root folder's section header in the sidebar: signals the
// root folder, for the window to show its media settings sheet.
class MediaSettingsMenuPlugin : public QObject,
                                public Zorvel::TreePlugin<Zorvel::FileRow>,
                                public Zorvel::MenuContributor<Zorvel::FileRow>,
                                public std::enable_shared_from_this<MediaSettingsMenuPlugin> {
    Q_OBJECT
public:
    explicit MediaSettingsMenuPlugin(Zorvel::FileTree *fileTree) : m_fileTree(fileTree) {}

    void install(Zorvel::TreeContext<Zorvel::FileRow> &context) override
    {
        context.addMenuContributor(shared_from_this());
    }

    QList<Zorvel::TreeMenuItem> contributeMenuItems(const Zorvel::MenuTarget<Zorvel::FileRow> &target,
                                                    const QList<Zorvel::FileRow> &selection) override;

signals:
    // The item was chosen on the section of this root folder.
    void mediaSettingsRequested(const QUrl &root);

private:
    QPointer<Zorvel::FileTree> m_fileTree;
};

} // namespace Tessaryn
