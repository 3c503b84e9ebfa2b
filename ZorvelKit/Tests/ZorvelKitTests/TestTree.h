#pragma once

#include "ZorvelKitCore/TreeSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A small tree for tests: items carry an id and a name; folders are the ids
// with an entry in `children` (an empty entry is an empty folder).
struct TestItem {
    int id = 0;
    QString name;
    friend bool operator==(const TestItem &, const TestItem &) = default;
};

struct TestTree {
    QList<Zorvel::TreeSection<TestItem>> sections;
    QHash<int, QList<TestItem>> children;

    static TestItem item(int id) { return {id, QStringLiteral("item %1").arg(id)}; }

    // One untitled section holding `roots`.
    static TestTree flat(const QList<int> &roots)
    {
        TestTree tree;
        tree.addSection(QStringLiteral("main"), std::nullopt, roots);
        return tree;
    }
    void addSection(const QString &id, std::optional<QString> title, const QList<int> &items)
    {
        Zorvel::TreeSection<TestItem> section;
        section.id = id;
        section.title = std::move(title);
        for (int itemID : items)
            section.items.append(item(itemID));
        sections.append(section);
    }
    void setChildren(int parent, const QList<int> &ids)
    {
        QList<TestItem> list;
        for (int id : ids)
            list.append(item(id));
        children.insert(parent, list);
    }
    Zorvel::TreeSnapshot<TestItem> snapshot() const
    {
        const QHash<int, QList<TestItem>> map = children;
        return Zorvel::TreeSnapshot<TestItem>(sections, [map](const TestItem &item) -> std::optional<QList<TestItem>> {
            const auto found = map.constFind(item.id);
            if (found == map.cend())
                return std::nullopt;
            return *found;
        });
    }
};
