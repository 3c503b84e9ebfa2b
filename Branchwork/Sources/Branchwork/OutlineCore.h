#pragma once

// The outline view kit the tree list is drawn with, from the platform layer:
// the item model that answers Qt's tree view from a data source of row
// objects, its delegate, the tree view with section rows, drag expansion and
// the drop overlay, and the drag-and-drop vocabulary between them.

#include "PlatformViews/OutlineBox.h"
#include "PlatformViews/OutlineDelegate.h"
#include "PlatformViews/OutlineDragAndDrop.h"
#include "PlatformViews/OutlineModel.h"
#include "PlatformViews/OutlineRoles.h"
#include "PlatformViews/OutlineView.h"

namespace Branchwork {

using Platform::DraggingInfo;
using Platform::DragOperations;
using Platform::DropCoordinating;
using Platform::OutlineBox;
using Platform::OutlineBoxRef;
using Platform::OutlineDataSource;
using Platform::OutlineDelegate;
using Platform::OutlineModel;
using Platform::OutlineView;
using Platform::PasteboardItem;
using Platform::PasteboardWriter;
using Platform::RowPainter;
namespace DragOperation = Platform::DragOperation;
namespace OutlineRole = Platform::OutlineRole;

} // namespace Branchwork
