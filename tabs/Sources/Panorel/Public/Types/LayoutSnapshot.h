#pragma once

#include "Panorel/Public/Types/CodingError.h"
#include "Panorel/Public/Types/PixelRect.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace Panorel {

// One pane of a layout snapshot.
struct PaneGeometry
{
    QString paneId;
    PixelRect frame;
    std::optional<QString> selectedTabId;
    QList<QString> tabIds;

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<PaneGeometry> fromJson(const QJsonObject &object);

    friend bool operator==(const PaneGeometry &, const PaneGeometry &) = default;
};

// A read-only picture of where every pane lies and which tabs it holds.
struct LayoutSnapshot
{
    PixelRect containerFrame;
    QList<PaneGeometry> panes;
    std::optional<QString> focusedPaneId;
    double timestamp = 0; // seconds since 1970-01-01 UTC

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<LayoutSnapshot> fromJson(const QJsonObject &object);

    friend bool operator==(const LayoutSnapshot &, const LayoutSnapshot &) = default;
};

} // namespace Panorel
