#pragma once

#include <QPointer>
#include <QWidget>

namespace Markloom {

// Hosts one content widget and shows the arrow cursor over its whole area, whatever
// the views behind it would show (over the editor, its text cursor). Every click and
// wheel turn inside its frame stays with it, also on transparent parts of the
// content; a hidden view takes none.
class CursorOverrideView : public QWidget {
    Q_OBJECT
public:
    explicit CursorOverrideView(QWidget *content = nullptr, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Replaces the hosted content (the previous one is deleted).
    void setContent(QWidget *content);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QWidget> m_content;
};

} // namespace Markloom
