#pragma once

#include <QByteArray>
#include <QPointF>

namespace Probewell {

// One command of the view-tree protocol, read from whatever one socket read
// delivered: the bytes as UTF-8, trimmed of white space, matched exactly.
struct ViewTreeCommand {
    enum class Kind {
        Ignored, // not UTF-8: no answer
        Walk,
        FrameTree,
        HitTest, // with `point`
        MalformedHitTest, // "hitTest " with unusable arguments: no answer
        Ping,
        Unknown,
    };

    Kind kind = Kind::Unknown;
    QPointF point;

    static ViewTreeCommand parse(const QByteArray &chunk);
};

} // namespace Probewell
