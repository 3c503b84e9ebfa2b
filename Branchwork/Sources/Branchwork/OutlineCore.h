#pragma once

// The outline view kit the tree list is drawn with: the item model that
// answers Qt's tree view from a data source of row objects, its delegate,
// the tree view with section rows, drag expansion and the drop overlay, and
// the drag-and-drop vocabulary between them.

#include "ZorvelKit/Capabilities.h"
#include "ZorvelKit/OutlineBox.h"
#include "ZorvelKit/OutlineDelegate.h"
#include "ZorvelKit/OutlineModel.h"
#include "ZorvelKit/OutlineRoles.h"
#include "ZorvelKit/ZorvelOutlineView.h"

namespace Branchwork {

using Zorvel::DraggingInfo;
using Zorvel::DragOperations;
using Zorvel::DropCoordinating;
using Zorvel::OutlineBox;
using Zorvel::OutlineBoxRef;
using Zorvel::OutlineDataSource;
using Zorvel::OutlineDelegate;
using Zorvel::OutlineModel;
using Zorvel::PasteboardItem;
using Zorvel::PasteboardWriter;
using Zorvel::RowPainter;
using OutlineView = Zorvel::ZorvelOutlineView;
namespace DragOperation = Zorvel::DragOperation;
namespace OutlineRole = Zorvel::OutlineRole;

} // namespace Branchwork
