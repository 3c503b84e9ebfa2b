#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace Tessaryn {

// Keys typed for a tab whose file another program deleted must not reach what takes
// its place (the start page's search field, another document of the tab's history):
// once engaged, key presses aimed at the tab area (and the shortcuts of plain keys)
// are dropped until the user clicks or gives a command (a key held with Ctrl, Alt or
// Meta). It engages only while the
// keyboard focus is in the area, where the user may be typing.
class TypingHold : public QObject {
    Q_OBJECT
public:
    explicit TypingHold(QWidget *area);
    ~TypingHold() override;

    void engage();
    bool isEngaged() const { return m_engaged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();
    bool isInArea(QObject *object) const;

    QPointer<QWidget> m_area;
    bool m_engaged = false;
};

} // namespace Tessaryn
