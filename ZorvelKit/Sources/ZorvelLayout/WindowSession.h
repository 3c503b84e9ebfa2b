#pragma once

#include <QList>
#include <QRectF>
#include <QUuid>
#include <optional>

namespace Zorvel {

// One saved window: where it stood, whether it was in full screen and which
// workspace it showed.
struct WindowSession {
    QUuid id;
    std::optional<QRectF> frame; // screen coordinates; none when never recorded
    bool isFullscreen = false;
    std::optional<QUuid> activeSpaceID;

    friend bool operator==(const WindowSession &, const WindowSession &) = default;
};

// Every saved window in stored order, and the one that was active last.
struct WindowSessionEnvelope {
    QList<WindowSession> windows;
    std::optional<QUuid> lastActiveID;

    friend bool operator==(const WindowSessionEnvelope &, const WindowSessionEnvelope &) = default;
};

} // namespace Zorvel
