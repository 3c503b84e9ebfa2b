#pragma once

#include <memory>

namespace Panorel {

class SplitState;

// A geometry report from the views. Only a settled divider is written to the tab store.
struct GeometryChange
{
    enum class Kind {
        DividerSettled,  // a divider drag ended; carries the split
        DividerDragging, // a divider drag started or stepped
        Resized,         // the area measured its frame
        Structure,       // the tree changed shape (no view reports it)
    };
    Kind kind = Kind::Structure;
    std::shared_ptr<SplitState> split; // set for DividerSettled

    static GeometryChange dividerSettled(std::shared_ptr<SplitState> split)
    {
        return {Kind::DividerSettled, std::move(split)};
    }
    static GeometryChange dividerDragging() { return {Kind::DividerDragging, nullptr}; }
    static GeometryChange resized() { return {Kind::Resized, nullptr}; }
    static GeometryChange structure() { return {Kind::Structure, nullptr}; }
};

} // namespace Panorel
