/*
 * Turns the menu items gathered from contributors into a QMenu: sortMenuItems brings the items of
 * a group together, then makeMenu wraps each one in an action that runs its handler.
 */
#include "ZorvelKit/TreeContext.h"

namespace Zorvel {

ClosureMenuItem::ClosureMenuItem(const QString &title, std::function<void()> handler, QObject *parent)
    : QAction(title, parent)
    , m_handler(std::move(handler))
{
    connect(this, &QAction::triggered, this, &ClosureMenuItem::invoke);
}

void ClosureMenuItem::invoke()
{
    if (m_handler)
        m_handler();
}

void sortMenuItems(QList<TreeMenuItem> &items)
{
    // Group keys compared by code point of their composed form.
    QList<std::pair<QList<uint>, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.append({items[i].group.normalized(QString::NormalizationForm_C).toUcs4(), i});
    // Sorts keys that carry the item's index, so the items stay in place while the comparator
    // reads their order. Groups b, a, b with orders 2, 5, 1 give the indexes 1, 2, 0.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return items[a.second].order < items[b.second].order;
    });
    QList<TreeMenuItem> sorted;
    sorted.reserve(items.size());
    for (const auto &key : keys)
        sorted.append(items[key.second]);
    items = std::move(sorted);
}

std::unique_ptr<QMenu> makeMenu(const QList<TreeMenuItem> &items)
{
    auto menu = std::make_unique<QMenu>();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TreeMenuItem &item = items[i];
        if (i > 0 && item.group != items[i - 1].group)
            menu->addSeparator();
        // The menu is the action's parent, so deleting the menu also deletes the action and its
        // handler.
        auto *action = new ClosureMenuItem(item.title, item.action, menu.get());
        action->setEnabled(item.isEnabled);
        menu->addAction(action);
    }
    return menu;
}

} // namespace Zorvel
