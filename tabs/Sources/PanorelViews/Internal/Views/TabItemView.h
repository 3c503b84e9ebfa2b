#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Internal/Styling/MenuBuilders.h"
#include "Panorel/Internal/Views/TabGlobeFallback.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

namespace Panorel {

// The close and exit-zoom buttons of a tab: a glyph over a circle shown under the pointer.
class TabItemButton final : public QAbstractButton
{
    Q_OBJECT

public:
    TabItemButton(const QString &symbol, const QString &accessibleName, QWidget *parent);

    bool isHovered() const { return m_hovered; }
    void setColours(const QColor &glyph, const QColor &hoveredGlyph, const QColor &hoverCircle);

    QSize sizeHint() const override { return {16, 16}; }

signals:
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    QString m_symbol;
    QColor m_glyph, m_hoveredGlyph, m_hoverCircle;
    bool m_hovered = false;
};

// One tab of a strip: icon (or spinner, or close button under the pointer), title truncated
// in the middle, exit-zoom button, and the pin, unread and unsaved marks or the shortcut
// badge. It reports clicks, middle clicks, its close and zoom buttons, its context menu and
// a press-and-drag gesture; it never changes the tab or the pane itself.
class TabItemView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int itemHeight = 26;
    // The drag gesture starts once the pointer has moved this far from the press.
    static constexpr qreal dragThreshold = 5;

    struct Inputs
    {
        TabItem tab;
        PaneID paneId;
        bool isSelected = false;
        bool showsZoomIndicator = false;
        PanorelConfiguration::Appearance appearance;
        QSet<QString> hiddenTitleExtensions;
        double saturation = 1; // 1: full colour; 0: grey
        std::optional<int> controlShortcutDigit;
        bool showsControlShortcutHint = false;
        QString shortcutModifierSymbol;
    };

    TabItemView(std::optional<TabContextMenuBuilder> contextMenuBuilder, QWidget *parent = nullptr);
    ~TabItemView() override;

    const Inputs &inputs() const { return m_inputs; }
    void setInputs(const Inputs &inputs);

    // Set once by the strip that makes the item.
    std::function<void()> onSelect;
    std::function<void()> onClose;
    std::function<void()> onZoomToggle;
    // Forgets a running gesture without reporting it (the drag left the strip).
    void endGesture();
    bool isDragging() const { return m_gesture == Gesture::Dragging; }

    QString displayTitle() const;
    QString accessibilityValue() const;
    bool isHovered() const { return m_hovered; }
    bool showsShortcutHint() const;
    bool showsCloseButton() const;
    TabItemButton *closeButton() const { return m_closeButton; }
    TabItemButton *zoomButton() const { return m_zoomButton; }
    // The width of the slot after the title.
    qreal trailingSlotWidth() const;
    // The favicon decoded from the tab's bytes (the last good one), if any.
    const QImage &favicon() const { return m_favicon; }
    bool showsGlobeFallback() const { return m_showGlobeFallback; }

    QSize sizeHint() const override { return {120, itemHeight}; }

signals:
    // The drag gesture: its travel since the press and the pointer on the screen.
    void dragChanged(const QPointF &travel, const QPoint &globalPos);
    void dragEnded();     // the button went up
    void dragCancelled(); // the gesture ended without a release

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Gesture { None, Pressed, Dragging };
    struct Slots
    {
        QRectF leading, title, zoom, trailing;
    };

    Slots slotRects() const;
    void layoutButtons();
    void refreshButtons();
    void updateFavicon();
    void updateGlobeFallback();
    void updateSpinner();
    void cancelGesture();
    void setHintShown(bool shown);
    QColor tinted(const QColor &colour) const;
    qreal badgeWidth() const;
    QString badgeLabel() const;
    void paintIcon(QPainter &painter, const QRectF &slot);
    void paintTrailing(QPainter &painter, const QRectF &slot);

    std::optional<TabContextMenuBuilder> m_contextMenuBuilder;
    Inputs m_inputs;
    bool m_hasInputs = false;
    bool m_hovered = false;
    TabItemButton *m_closeButton = nullptr;
    TabItemButton *m_zoomButton = nullptr;

    Gesture m_gesture = Gesture::None;
    QPointF m_pressGlobal;

    std::optional<QByteArray> m_faviconData;
    QImage m_favicon;
    TabGlobeFallback m_globe;
    bool m_showGlobeFallback = true;
    QTimer *m_globeReveal = nullptr;
    QTimer *m_spinner = nullptr;
    qreal m_hintOpacity = 0;
    QVariantAnimation *m_hintAnimation = nullptr;
};

} // namespace Panorel
