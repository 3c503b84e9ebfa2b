#pragma once

#include "Probewell/AXNode.h"

#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace Probewell {

struct AXElementHandle;

// A live accessibility element of another application. Copies share it; it
// is released on the accessibility thread when the last copy goes.
class AXElement {
public:
    friend bool operator==(const AXElement &a, const AXElement &b) { return a.m_handle == b.m_handle; }

private:
    friend struct AXElementAccess;
    std::shared_ptr<AXElementHandle> m_handle;
};

// Reads the accessibility trees of other applications through AT-SPI.
// Every AT-SPI call runs on one worker thread (the library is synchronous
// and not thread-safe, and each call waits for the other process); results
// come back as a queued call on `context`'s thread, dropped when `context`
// is gone. A failed read gives an absent field, a zero frame, a count of 0 or
// an empty list; nothing is raised or logged.
class AXTreeWalker {
public:
    AXTreeWalker() = delete;

    // Whether the session's accessibility bus answers and is switched on.
    static bool isTrusted();
    // Switches the session's accessibility on (the switch assistive tools use).
    static void requestAccess();

    // The application's top-level elements and their descendants, down to
    // maxDepth levels (the top level always).
    static void walk(qint32 pid, qint64 maxDepth, QObject *context, std::function<void(const QList<AXNode> &)> done);
    // The live element a node id names; nothing when the path leads nowhere.
    static void element(const QString &path, QObject *context,
        std::function<void(const std::optional<AXElement> &)> done);
    static void actions(const AXElement &element, QObject *context, std::function<void(const QStringList &)> done);
    static void actionDescription(const AXElement &element, const QString &action, QObject *context,
        std::function<void(const std::optional<QString> &)> done);
    // Answers whether the application reported success.
    static void perform(const QString &action, const AXElement &element, QObject *context,
        std::function<void(bool)> done);
};

} // namespace Probewell
