/*
 * Holds one sort order and applies it to child lists through a closure placed on each snapshot.
 * The order is loaded on construction; setOrder() stores it and invalidates the context, so that a
 * new snapshot captures the new value.
 */
#include "ZorvelWorkspaceViews/Plugins/FileSortPlugin.h"

#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"

#include "Platform/UserDefaults.h"

namespace Zorvel {

FileSortPlugin::FileSortPlugin()
{
    const QString stored = Platform::UserDefaults::standard().string(defaultsKey);
    m_order = FileSortOrders::fromRawValue(stored).value_or(FileSortOrder::nameAsc);
}

void FileSortPlugin::setOrder(FileSortOrder order)
{
    const bool changed = order != m_order;
    m_order = order;
    if (changed)
        emit orderChanged();
    Platform::UserDefaults::standard().set(defaultsKey, FileSortOrders::rawValue(m_order));
    if (auto context = m_context.lock())
        context->invalidate(true);
}

void FileSortPlugin::install(TreeContext<FileRow> &context)
{
    m_context = context.weak();
    context.addTransform(shared_from_this(), TransformPriority::ordering);
}

void FileSortPlugin::transform(TreeSnapshot<FileRow> &snapshot)
{
    const FileSortOrder order = m_order;
    auto previous = std::move(snapshot.transformChildren);
    snapshot.transformChildren = [order, previous](QList<FileRow> &list, const LevelParent<FileRow> &parent) {
        // The earlier transform runs first, so the sort works on the rows it leaves.
        if (previous)
            previous(list, parent);
        if (const auto *section = std::get_if<0>(&parent)) {
            // A section without a group is sorted as well, and a parent that is no section skips
            // this test.
            if (section->group && section->group->rawValue != FileTreePlugin::rootGroup)
                return;
        }
        FileSortOrders::sort(list, order);
    };
}

} // namespace Zorvel
