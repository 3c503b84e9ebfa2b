#pragma once

#include "ZorvelWorkspace/Plugins/PinStore.h"

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

// Shows a workspace's pinned files and folders, in the user's order, in a
// "Pinned" section above the root sections and hides them at their usual
// place; offers Pin and Unpin; pins or reorders rows dropped on the section;
// carries a row's expansion and selection between its two places.
class FilePinPlugin : public TreePlugin<FileRow>,
                      public TreeSectionProvider<FileRow>,
                      public ItemsTransform<FileRow>,
                      public MenuContributor<FileRow>,
                      public DropHandler<FileRow>,
                      public std::enable_shared_from_this<FilePinPlugin> {
public:
    // The sentinel key of the section's root id, the section id and its group.
    static inline const QString sectionKey = QStringLiteral("zorvel://pinned");
    static inline const QString sectionID = QStringLiteral("zorvel.pinned-section");
    static inline const QString sectionGroup = QStringLiteral("pinned");

    using RootResolver = std::function<std::optional<EntryID>(const QString &path)>;

    FilePinPlugin(std::shared_ptr<PinStore> store, FileTree *fileTree, EntryID sectionRoot,
                  RootResolver resolveRealRoot);

    PinStore &store() const { return *m_store; }
    EntryID sectionRoot() const { return m_sectionRoot; }

    void install(TreeContext<FileRow> &context) override;
    QList<TreeSection<FileRow>> sections() override;
    void transform(TreeSnapshot<FileRow> &snapshot) override;
    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &selection) override;
    DropVerdict validateDrop(const TreeDropInfo<FileRow> &info) override;
    bool performDrop(const TreeDropInfo<FileRow> &info) override;

    void pin(const QList<EntryID> &ids);
    void unpin(const QList<EntryID> &ids);
    // After a move drop: unpins the dragged Pinned-section rows whose entries moved.
    void unpinRowsDraggedOut(const QList<FileRowID> &dragged, const QList<FileRowID> &moved);

private:
    void carryIntoPinnedRows(const QList<EntryID> &ids);
    std::optional<EntryID> anchor(std::optional<int> childIndex, const QSet<EntryID> &dragged) const;

    std::shared_ptr<PinStore> m_store;
    QPointer<FileTree> m_fileTree;
    EntryID m_sectionRoot;
    RootResolver m_resolveRealRoot;
    std::weak_ptr<TreeContext<FileRow>> m_context;
};

} // namespace Zorvel
