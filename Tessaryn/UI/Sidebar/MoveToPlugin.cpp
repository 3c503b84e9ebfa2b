/*
 * Builds the one menu item that moves sidebar rows: it picks the rows, turns them into file URLs
 * and, when the item is chosen, emits moveRequested with them.
 */
#include "UI/Sidebar/MoveToPlugin.h"

#include <QCoreApplication>

namespace Tessaryn {

QList<Zorvel::TreeMenuItem> MoveToPlugin::contributeMenuItems(const Zorvel::MenuTarget<Zorvel::FileRow> &target,
                                                              const QList<Zorvel::FileRow> &selection)
{
    const Zorvel::FileRow *clicked = target.asItem();
    if (!clicked)
        return {};
    // A selection of one counts as the clicked row alone, and so does a click outside a larger
    // selection.
    const bool inSelection = selection.size() >= 2
        && std::any_of(selection.cbegin(), selection.cend(),
                       [&](const Zorvel::FileRow &row) { return row.id == clicked->id; });
    const QList<Zorvel::FileRow> rows = inSelection ? selection : QList<Zorvel::FileRow>{*clicked};

    QList<QUrl> urls;
    for (const Zorvel::FileRow &row : rows) {
        if (!m_fileTree)
            break;
        // Rows without a path are skipped, so the title counts URLs: three rows with one
        // unresolved give two items.
        if (const std::optional<QString> path = m_fileTree->path(row.id.entryID))
            urls.append(QUrl::fromLocalFile(*path));
    }
    if (urls.isEmpty())
        return {};

    const QString title = urls.size() == 1
        ? QCoreApplication::translate("MoveToPlugin", "Move To…")
        : QCoreApplication::translate("MoveToPlugin", "Move %n Items…", nullptr, int(urls.size()));
    // The menu item may outlive the plugin, so it holds a weak pointer and does nothing once the
    // plugin is gone.
    std::weak_ptr<MoveToPlugin> weakSelf = shared_from_this();
    return {Zorvel::TreeMenuItem{QStringLiteral("2-edit"), 4, title, true, [weakSelf, urls] {
                                     const auto self = weakSelf.lock();
                                     if (self)
                                         emit self->moveRequested(urls);
                                 }}};
}

} // namespace Tessaryn
