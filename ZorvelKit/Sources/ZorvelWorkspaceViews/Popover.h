#pragma once

#include <QFrame>
#include <QRect>

namespace Zorvel {

// A small panel that pops up beside a widget rectangle and closes when the user
// clicks elsewhere or presses Escape: below the rectangle, or above it when the
// screen has no room below. It owns its content and deletes itself once closed.
class Popover : public QFrame {
    Q_OBJECT
public:
    // `anchor` is the rectangle in `anchorWidget`'s coordinates the popover points at.
    Popover(QWidget *content, QWidget *anchorWidget, const QRect &anchor);

    QWidget *content() const { return m_content; }
    // Where a popover of `size` goes for a global anchor rectangle on a screen area.
    static QPoint placement(const QRect &globalAnchor, const QSize &size, const QRect &screen);

    void present();

signals:
    // Once, when the popover hides for whatever reason.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
    QRect m_globalAnchor;
    bool m_closedSent = false;
};

} // namespace Zorvel
