#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Zorvel {

class OutlineBox;
using OutlineBoxRef = std::shared_ptr<OutlineBox>;

// The rows the outline model has shown under one parent, as the view knows them.
struct ShownLevel {
    std::vector<OutlineBoxRef> rows;
    // Rows before this offset carry their current position in `shownRow`.
    qsizetype numberedUpTo = 0;
};

// The stable object that stands for one row of an outline: a node box per item
// id, a section box per titled section. The engine owns them and reuses them
// while the id lives; the outline model holds the boxes it shows, so a box
// lives until it is both pruned and no longer shown.
class OutlineBox {
public:
    enum class Kind { node, section };

    OutlineBox(const OutlineBox &) = delete;
    OutlineBox &operator=(const OutlineBox &) = delete;
    virtual ~OutlineBox() = default;

    Kind kind() const { return m_kind; }
    bool isNode() const { return m_kind == Kind::node; }
    bool isSection() const { return m_kind == Kind::section; }

    // Whether the item has no child list; kept by the engine (always false for sections).
    bool isLeaf = false;

protected:
    explicit OutlineBox(Kind kind) : m_kind(kind) {}

private:
    friend class OutlineModel;
    const Kind m_kind;
    // The outline model's record of where the box is shown and what it shows
    // below it; untouched by the engine.
    OutlineBox *m_shownParent = nullptr;
    qsizetype m_shownRow = -1;
    bool m_isShown = false;
    std::unique_ptr<ShownLevel> m_shownChildren;
};

// An item row.
template <typename Item>
class NodeBox final : public OutlineBox {
public:
    NodeBox(Item item, bool isLeaf) : OutlineBox(Kind::node), item(std::move(item)) { this->isLeaf = isLeaf; }

    Item item;
    bool materialized = false;
    // The engine's mark for finding boxes no longer reachable.
    std::uint64_t pruneMark = 0;
};

// A titled section's header row.
class SectionBox final : public OutlineBox {
public:
    SectionBox(QVariant sectionID, std::optional<QString> title, QVariant userInfo)
        : OutlineBox(Kind::section)
        , sectionID(std::move(sectionID))
        , title(std::move(title))
        , userInfo(std::move(userInfo))
    {
    }

    const QVariant sectionID;
    std::optional<QString> title;
    QVariant userInfo;
};

inline SectionBox *asSectionBox(OutlineBox *box)
{
    return box && box->isSection() ? static_cast<SectionBox *>(box) : nullptr;
}

template <typename Item>
NodeBox<Item> *asNodeBox(OutlineBox *box)
{
    return box && box->isNode() ? static_cast<NodeBox<Item> *>(box) : nullptr;
}

// What the outline model asks of the engine that fills it.
class OutlineDataSource {
public:
    virtual ~OutlineDataSource() = default;
    virtual qsizetype numberOfChildren(OutlineBox *parent) = 0;
    virtual OutlineBoxRef child(qsizetype index, OutlineBox *parent) = 0;
    virtual bool isExpandable(OutlineBox *box) = 0;
};

} // namespace Zorvel
