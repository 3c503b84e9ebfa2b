/*
 * Defines the two kinds of row object an outline holds, item rows and section headers, and the
 * casts back from the base pointer. Each constructor passes its kind to the base, and the casts
 * check the kind before a static_cast, so kind and class must stay paired.
 */
#pragma once

#include "PlatformViews/OutlineBox.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Zorvel {

using Platform::OutlineBox;
using Platform::OutlineBoxRef;
using Platform::OutlineDataSource;
using Platform::ShownLevel;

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

// The check does not cover Item, so callers must name the type the box was built with; null or a
// section box gives nullptr.
template <typename Item>
NodeBox<Item> *asNodeBox(OutlineBox *box)
{
    return box && box->isNode() ? static_cast<NodeBox<Item> *>(box) : nullptr;
}

} // namespace Zorvel
