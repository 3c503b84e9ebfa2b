#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QWidget;

namespace Tessaryn {

// Rings the control that the keyboard moved the focus to (Tab, Shift+Tab), in every
// window: tool buttons, trees, lists, tabs and pickers draw no mark of their own in
// this style. The ring is drawn in the window's text colour, so it shows in light and
// dark themes alike. Text fields and the editor show their caret and get no ring; a
// click elsewhere takes the ring away.
class KeyboardFocusMark : public QObject {
public:
    // Watches the whole application for as long as it lives.
    explicit KeyboardFocusMark(QObject *parent = nullptr);

    // The control ringed now, or none.
    QWidget *markedWidget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark(QWidget *widget);

    // Lives beside the marked widget; gone with the window it was in.
    QPointer<QFocusFrame> m_frame;
};

} // namespace Tessaryn
