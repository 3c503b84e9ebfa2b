// The drag data of a tab, which any program can put on a drag.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Panorel/Internal/Models/TabTransferData.h"

#include <QJsonDocument>
#include <QMimeData>

FUZZ_TARGET("tab-transfer")
{
    using Panorel::TabTransferData;
    const auto transfer = TabTransferData::fromJson(input);
    if (transfer) {
        // A payload that decodes travels again unchanged.
        if (const std::optional<QByteArray> encoded = transfer.value().encoded()) {
            const auto again = TabTransferData::fromJson(*encoded);
            FUZZ_CHECK(again && again.value().tab.title == transfer.value().tab.title
                       && again.value().sourcePaneId == transfer.value().sourcePaneId);
        }
    }
    QMimeData drop;
    drop.setData(TabTransferData::transferMimeType(), input);
    drop.setData(TabTransferData::tabMimeType(), input);
    (void)TabTransferData::readDrop(drop);

    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (json.isObject())
        (void)Panorel::TabItem::fromJson(json.object());
}
