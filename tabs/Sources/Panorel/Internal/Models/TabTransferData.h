#pragma once

#include "Panorel/Internal/Models/TabItem.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QUuid>
#include <optional>

namespace Panorel {

// The payload of a tab drag: the tab's record, the pane it leaves and the writer's process.
struct TabTransferData
{
    TabItem tab;
    QUuid sourcePaneId;
    qint32 sourceProcessId = -1; // -1 when the payload did not say

    // JSON with the keys "tab", "sourcePaneId", "sourceProcessId" in this order.
    QByteArray toJson() const;
    // The same JSON, or none when a text of the tab cannot travel unchanged (an unpaired
    // surrogate would arrive as a replacement character, another tab's title).
    std::optional<QByteArray> encoded() const;
    static CodingResult<TabTransferData> fromJson(const QByteArray &json);

    // The MIME types of a tab transfer and of a single tab record.
    static QString transferMimeType(); // application/x-<app id>.tabtransfer
    static QString tabMimeType();      // application/x-<app id>.tab

    // The identifier of the running process, as written into payloads.
    static qint32 currentProcessId();

    // Puts a payload for the dragged tab, written by this process, on the drag data; false
    // (and nothing written) when it cannot be encoded.
    static bool writeDrag(QMimeData &data, const TabItem &tab, const QUuid &sourcePaneId);
    // The payload of a drop, or none when the drag data holds none, it does not decode,
    // or it was written by another process (tabs travel only within one running instance).
    static std::optional<TabTransferData> readDrop(const QMimeData &data);
};

} // namespace Panorel
