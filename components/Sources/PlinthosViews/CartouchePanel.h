#pragma once

#include "PlinthosViews/CartoucheShape.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPropertyAnimation;

namespace Plinthos {

class Cartouche;

// The one borderless tool window per window that floats a cartouche above the window's
// content (it may reach past the window's frame but stays on the screen). Cartouches of
// the same window share it; `owner` says which one shows it, so one cannot hide
// another's label. It takes no focus and no clicks. While it shows, a right click, a
// drag, a key, a scroll or a middle click anywhere in the application hides it (the
// event still goes on) and tells the owner it was dismissed.
class CartouchePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 14;       // room around the label for its shadow
    static constexpr int screenInset = 4;   // the label stays this far inside the screen
    static constexpr int fadeMs = 120;

    // The window's panel, made on first use and kept as long as the window lives.
    static CartouchePanel *panel(QWidget *window);

    // Shows `text` on `side` of `beside` (global coordinates), `gap` away, for `owner`.
    void show(const QString &text, std::optional<CartoucheEdge> tail, CartoucheEdge side, qreal gap,
              const QRect &beside, const void *owner, QWidget *window, std::function<void()> onDismiss);
    void hide(const void *owner);

    bool isShowing() const { return m_isShowing; }
    const void *owner() const { return m_owner; }
    // The label's rectangle in global coordinates.
    QRect labelGeometry() const;

    // Where the label of `labelSize` goes (its top-left, global, y down): beside the
    // rectangle on that side, moved inwards (never flipped) to stay `screenInset` inside
    // the visible screen area when one is given.
    static QPoint labelOrigin(const QSize &labelSize, const QRect &beside, CartoucheEdge side, qreal gap,
                              const std::optional<QRect> &visibleArea);

    // Asked each time the panel appears: can the display show translucent windows? By
    // default the platform's answer; tests give their own.
    void setTranslucencyCheck(std::function<bool()> check) { m_canBeTranslucent = std::move(check); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CartouchePanel();
    void fadeTo(qreal opacity, std::function<void()> finished);
    void applyTranslucency();

    Cartouche *m_label;
    const void *m_owner = nullptr;
    int m_generation = 0;
    bool m_isShowing = false;
    bool m_monitoring = false;
    std::function<void()> m_onDismiss;
    QPointer<QWidget> m_window;
    QPropertyAnimation *m_fade;
    std::function<bool()> m_canBeTranslucent;
    bool m_translucent = true;
};

} // namespace Plinthos
