#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace Markloom {

// A plain sheet in the window colour laid over a view, keeping it out of sight while
// its page is not ready. It follows the view's size, stays above the view's own
// children, and can fade out; it never takes part in input.
class RevealCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeDurationMs = 150;

    explicit RevealCover(QWidget *covered);

    // The cover hides the view completely: shown, fully opaque, not fading.
    bool isCovering() const;
    // Shows the cover at full opacity at once (any fade stops).
    void cover();
    // Removes the cover at once.
    void uncover();
    // Fades the cover out (ease-out); then it is hidden.
    void fadeOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_covered;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
};

} // namespace Markloom
