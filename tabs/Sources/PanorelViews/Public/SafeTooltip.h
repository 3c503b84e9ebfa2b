#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace Panorel {

// A tooltip held by a helper object of its widget: it has one registered rectangle covering
// the widget's bounds, kept in step with the widget's size and the text, and gone as soon as
// the widget leaves its parent or window, is hidden, shrinks to nothing or the text becomes
// empty. Text that is only whitespace shows no tooltip. The helper never touches the widget's
// mouse input.
class SafeTooltip final : public QObject
{
    Q_OBJECT

public:
    // Gives the view its tooltip helper (made on first use) with this text.
    static SafeTooltip *safeHelp(QWidget *view, const std::optional<QString> &text);

    // Stores the text trimmed (absent when empty) and registers again.
    void updateTooltip(const std::optional<QString> &text);
    // Brings the registration in line with the view's bounds and the text.
    void refreshTooltipRegistration();
    // Removes the registration; the text stays.
    void invalidateTooltip();

    std::optional<int> tooltipTag() const { return m_tooltipTag; }
    QRect registeredBounds() const { return m_registeredBounds; }
    std::optional<QString> registeredText() const { return m_registeredText; }
    std::optional<QString> tooltipText() const { return m_tooltipText; }
    // The text the tooltip shows: the trimmed text, or empty without one.
    QString stringForToolTip() const { return m_tooltipText.value_or(QString()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SafeTooltip(QWidget *view);

    QPointer<QWidget> m_view;
    std::optional<int> m_tooltipTag;
    QRect m_registeredBounds;
    std::optional<QString> m_registeredText;
    std::optional<QString> m_tooltipText;
};

} // namespace Panorel
