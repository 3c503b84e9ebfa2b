#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace Tessaryn {

// Rings the control that the keyboard moved the focus to (Tab, Shift+Tab), in every
// window: tool buttons, trees, lists, tabs and pickers draw no mark of their own in
// this style. The ring is the focus ring of the controls that draw their own, inside the
// control's edge on the part of it in sight, drawn above the window's other controls:
// no parent, neighbour or window edge cuts it. Text fields and the editor show their
// caret and get no ring; a click elsewhere takes the ring away.
class KeyboardFocusMark : public QObject {
public:
    // Watches the whole application for as long as it lives.
    explicit KeyboardFocusMark(QObject *parent = nullptr);
    ~KeyboardFocusMark() override;

    // The object name of the ring, a child of the ringed control's window.
    static constexpr const char *ringName = "keyboardFocusRing";

    // The control ringed now, or none.
    QWidget *markedWidget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark(QWidget *widget);
    // Lays the ring over the part of the ringed control in sight.
    void follow();
    bool isOrHoldsMarked(QObject *object) const;

    QPointer<QWidget> m_marked;
    // A child of the ringed control's window, above its other children; gone with it.
    QPointer<QWidget> m_ring;
};

} // namespace Tessaryn
