#pragma once

#include "ZorvelWorkspace/FileSortOrder.h"

#include "ZorvelFiles/FileTree/FileRow.h"
#include "ZorvelKit/TreeContext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Zorvel {

// Sorts every child level of the sidebar tree by the current order, keeps the
// order in the user defaults and redraws the tree when it is set. The items of
// sections of other groups than the root folders' (the Pinned section) keep
// their order; the children of folders in them are sorted.
class FileSortPlugin : public QObject,
                       public TreePlugin<FileRow>,
                       public ItemsTransform<FileRow>,
                       public std::enable_shared_from_this<FileSortPlugin> {
    Q_OBJECT
public:
    static inline const QString defaultsKey = QStringLiteral("zorvel.sortOrder");

    // Reads the stored order (name ascending when none or unknown); writes nothing.
    FileSortPlugin();

    FileSortOrder order() const { return m_order; }
    // Announces only a real change, but always stores the preference and
    // reloads the tree, also for the current order.
    void setOrder(FileSortOrder order);

    void install(TreeContext<FileRow> &context) override;
    void transform(TreeSnapshot<FileRow> &snapshot) override;

signals:
    void orderChanged();

private:
    FileSortOrder m_order = FileSortOrder::nameAsc;
    std::weak_ptr<TreeContext<FileRow>> m_context;
};

} // namespace Zorvel
