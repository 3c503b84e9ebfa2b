#pragma once

#include <QObject>

#include <optional>

class QWidget;

namespace Panorel {

// Whether a tab content or empty-pane view is its area's live, focused content: true exactly
// for the shown content of the focused pane of an interactive area. The pane container keeps
// one on every content and empty-pane view it shows, as the widget's child; a content that
// shows another widget as its own content passes its state on to that widget's activity.
class ContentActivity : public QObject {
    Q_OBJECT
public:
    // The content's activity, made on first use: not known until the area first sets it.
    static ContentActivity *of(QWidget *content);
    // The content's activity when it has one, else none.
    static const ContentActivity *find(const QWidget *content);

    bool isKnown() const { return m_active.has_value(); }
    bool isActive() const { return m_active.value_or(false); }
    void setActive(bool active);

signals:
    // Each change, the first value the content learns included.
    void activeChanged(bool active);

private:
    explicit ContentActivity(QWidget *content);

    std::optional<bool> m_active;
};

// Whether the widget is its area's live, focused content; false for a widget outside any area.
bool panorelContentIsActive(const QWidget *content);

// A pane takes the files dragged over its content and hands them to the application, which
// puts them where it chooses. A content widget that places dropped files itself, where the
// pointer lets go (an editor's text), is marked here: over it the pane leaves the files the
// application claims (PanorelController::willConsumerClaimPaneFileURLDrop) to the widget,
// which then shows its own feedback while dragging.
void setContentPlacesClaimedFileDrops(QWidget *widget, bool places = true);
bool contentPlacesClaimedFileDrops(const QWidget *widget);

} // namespace Panorel
