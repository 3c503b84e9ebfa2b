#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

// The names a move drop left where they were because the destination already
// held an item of that name.
struct DropConflict {
    QStringList names;
    QString destName;

    // The text shown to the user.
    QString message() const;
    friend bool operator==(const DropConflict &, const DropConflict &) = default;
};

// Moves rows dropped onto a folder, a root section or the top level into the
// destination folder, or copies them when the drag offers copying only.
// Files offered by another application are copied in, never moved: some
// sources delete their own item when a drop answers with a move. After a move
// the selection and expanded folders follow the moved rows, and names that
// already existed in the destination are published as a conflict.
class FileMoveDropHandler : public QObject, public DropHandler<FileRow> {
    Q_OBJECT
public:
    FileMoveDropHandler(FileTree *fileTree, std::weak_ptr<FileCopyPlugin> copyPlugin,
                        std::weak_ptr<FileTreePlugin> fileTreePlugin);

    // Set by the creator after construction.
    std::weak_ptr<FileTreeContext> context;
    std::function<void(const QList<FileRowID> &dragged, const QList<FileRowID> &moved)> onRowsMoved;

    // The conflict of the last move drop that had one, until the window resets it.
    const std::optional<DropConflict> &conflict() const { return m_conflict; }
    void setConflict(const std::optional<DropConflict> &conflict);

    DropVerdict validateDrop(const TreeDropInfo<FileRow> &info) override;
    bool performDrop(const TreeDropInfo<FileRow> &info) override;

signals:
    void conflictChanged();

private:
    std::optional<QString> destinationDir(const DropTarget<FileRow> &target) const;
    // How a drop is answered and whether it copies; none when it cannot be carried out.
    struct Plan {
        DragOperations answer;
        bool copies;
    };
    static std::optional<Plan> plan(const TreeDropInfo<FileRow> &info);
    static QList<QUrl> externalFiles(const QMimeData *data);
    bool moveSources(const QList<QUrl> &sources, const QString &destination, const QList<FileRowID> &dragged,
                     bool external);

    QPointer<FileTree> m_fileTree;
    std::weak_ptr<FileCopyPlugin> m_copyPlugin;
    std::weak_ptr<FileTreePlugin> m_fileTreePlugin;
    std::optional<DropConflict> m_conflict;
};

} // namespace Zorvel
