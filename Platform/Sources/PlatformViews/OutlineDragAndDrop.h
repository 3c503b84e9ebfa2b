#pragma once

// What drags and drops over an outline view carry, and the coordinator the
// view hands them to.

#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

namespace Platform {

class OutlineBox;
class OutlineView;

// Drag operations, with the values the drag protocol uses; they become
// Qt::DropAction only where a widget meets Qt's drag and drop.
namespace DragOperation {
constexpr unsigned none = 0;
constexpr unsigned copy = 1;
constexpr unsigned link = 2;
constexpr unsigned generic = 4;
constexpr unsigned privateOperation = 8;
constexpr unsigned move = 16;
} // namespace DragOperation
using DragOperations = unsigned;

// What a dragged row puts on the drag's data: file addresses and raw formats.
// The drag gathers every dragged row's item into one QMimeData.
struct PasteboardItem {
    QList<QUrl> urls;
    std::map<QString, QByteArray> formats;
};
using PasteboardWriter = std::shared_ptr<PasteboardItem>;

// What a drag over the outline carries, as the view hands it on.
struct DraggingInfo {
    const QMimeData *data = nullptr;
    DragOperations sourceOperations = DragOperation::none;
};

// The outline view forwards its drag-and-drop calls through this to the
// coordinator that answers them.
class DropCoordinating {
public:
    virtual ~DropCoordinating() = default;
    virtual PasteboardWriter pasteboardWriter(OutlineBox *item) = 0;
    virtual void dragWillBegin(const QList<OutlineBox *> &items) = 0;
    virtual void dragEnded() = 0;
    // childIndex −1: onto the proposed item itself.
    virtual DragOperations validateDrop(const DraggingInfo &info, OutlineBox *proposedItem, int childIndex,
                                        OutlineView &outlineView) = 0;
    virtual bool acceptDrop(const DraggingInfo &info, OutlineBox *item, int childIndex,
                            OutlineView &outlineView) = 0;
};

} // namespace Platform
