#pragma once

#include "Branchwork/AnyHashable.h"
#include "Branchwork/OutlineCore.h"
#include "Branchwork/ZKListItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Branchwork {

// The row object of one list item. The list keeps one per identifier and
// updates it in place, so the view sees the same object across updates (a
// model index's internal pointer is the node).
template <ZKListItem Item>
class ZKItemNode final : public OutlineBox {
public:
    using Ref = std::shared_ptr<ZKItemNode>;

    explicit ZKItemNode(Item value) : OutlineBox(Kind::node), value(std::move(value)) { isLeaf = true; }

    // Absent until resolved, and when they resolve to nothing.
    std::optional<QList<Ref>> children;
    Item value;
};

template <ZKListItem Item>
ZKItemNode<Item> *asItemNode(OutlineBox *box)
{
    return box && box->isNode() ? static_cast<ZKItemNode<Item> *>(box) : nullptr;
}

// The header row object of one titled section.
class ZKSectionNode final : public OutlineBox {
public:
    using Ref = std::shared_ptr<ZKSectionNode>;

    ZKSectionNode(QString title, std::optional<AnyHashable> userInfo, AnyHashable sectionID)
        : OutlineBox(Kind::section)
        , title(std::move(title))
        , userInfo(std::move(userInfo))
        , sectionID(std::move(sectionID))
    {
    }

    QString title;
    std::optional<AnyHashable> userInfo;
    const AnyHashable sectionID;
    // The item nodes of the section, as the last rebuild placed them.
    QList<OutlineBoxRef> children;
};

inline ZKSectionNode *asSectionNode(OutlineBox *box)
{
    return box && box->isSection() ? static_cast<ZKSectionNode *>(box) : nullptr;
}

// One stable header node per section identity.
class ZKSectionNodeCache {
public:
    // The cached node for the identity with title and userInfo refreshed, or
    // a new cached node.
    ZKSectionNode::Ref nodeForSection(const AnyHashable &id, const QString &title,
                                      const std::optional<AnyHashable> &userInfo)
    {
        ZKSectionNode::Ref &node = m_cache[id];
        if (node) {
            node->title = title;
            node->userInfo = userInfo;
        } else {
            node = std::make_shared<ZKSectionNode>(title, userInfo, id);
        }
        return node;
    }

    // Lets go of every node whose identity is not kept.
    void prune(const QSet<AnyHashable> &keeping)
    {
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (keeping.contains(it.key()))
                ++it;
            else
                it = m_cache.erase(it);
        }
    }

    qsizetype count() const { return m_cache.size(); }

private:
    QHash<AnyHashable, ZKSectionNode::Ref> m_cache;
};

} // namespace Branchwork
