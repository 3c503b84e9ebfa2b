#pragma once

#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// Which palette a window shows over everything else: quick open, or "move to" for a
// set of items.
struct OverlayMode {
    enum class Kind { quickOpen, moveTo };
    Kind kind = Kind::quickOpen;
    QSet<QUrl> items; // moveTo only

    static OverlayMode quickOpen() { return {Kind::quickOpen, {}}; }
    static OverlayMode moveTo(QSet<QUrl> items) { return {Kind::moveTo, std::move(items)}; }
    friend bool operator==(const OverlayMode &, const OverlayMode &) = default;
};

// A window's request for a palette overlay; none: no overlay. One per window, GUI
// thread only.
class OverlayState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<OverlayMode> &mode() const { return m_mode; }
    // Announces every assignment: setting the same mode again is a request too.
    void setMode(const std::optional<OverlayMode> &mode)
    {
        m_mode = mode;
        emit modeChanged();
    }

signals:
    void modeChanged();

private:
    std::optional<OverlayMode> m_mode;
};

} // namespace Tessaryn
