/*
 * Gives assistive technology its view of tab items and split menu buttons. The installed factory
 * matches an object's class name and wraps the widget in one of two interfaces, which read text
 * and state from the widget when asked and route actions back into it. The notify function works
 * the other way, announcing changes so that a reader asks those interfaces again.
 */
#include "PanorelViews/Internal/Views/TabStripAccessibility.h"

#include "PanorelViews/Internal/Views/SplitMenuButton.h"
#include "PanorelViews/Internal/Views/TabItemView.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace Panorel {

namespace {

class TabItemAccessible final : public QAccessibleWidget
{
public:
    explicit TabItemAccessible(TabItemView *item)
        : QAccessibleWidget(item, QAccessible::PageTab)
    {
        addControllingSignal(QStringLiteral("destroyed(QObject*)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *item = static_cast<const TabItemView *>(widget());
        switch (kind) {
        case QAccessible::Name:
            return item->displayTitle();
        case QAccessible::Value:
        case QAccessible::Description:
            return item->accessibilityValue();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        result.selectable = true;
        // Read from the widget on each query, so there is no copy to keep in step with the
        // selection.
        result.selected = static_cast<const TabItemView *>(widget())->inputs().isSelected;
        return result;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        auto *item = static_cast<TabItemView *>(widget());
        if (name == pressAction() && item->onSelect)
            item->onSelect();
    }
};

class MenuButtonAccessible final : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessible(SplitMenuButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    // The action name is ignored, so both offered actions end in the same press().
    void doAction(const QString &) override { static_cast<SplitMenuButton *>(widget())->press(); }
};

QAccessibleInterface *tabStripAccessible(const QString &className, QObject *object)
{
    // Qt passes the meta-object's class name, so the namespace belongs to the match; renaming the
    // class without this string would lose its interface.
    if (className == QLatin1String("Panorel::TabItemView"))
        return new TabItemAccessible(static_cast<TabItemView *>(object));
    if (className == QLatin1String("Panorel::SplitMenuButton"))
        return new MenuButtonAccessible(static_cast<SplitMenuButton *>(object));
    // Null tells Qt that this factory does not serve the class.
    return nullptr;
}

} // namespace

void installTabStripAccessibility()
{
    // A static local is initialised once, so repeated calls register the factory a single time;
    // the comma expression gives the void call a value to store.
    static const bool installed = (QAccessible::installFactory(tabStripAccessible), true);
    Q_UNUSED(installed);
}

void notifyTabStripAccessibility(QWidget *tabItem, bool selectionChanged)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent nameChanged(tabItem, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    if (selectionChanged) {
        QAccessible::State changed;
        // In a state change event a set bit marks which state changed, not its new value; that
        // comes from state().
        changed.selected = true;
        QAccessibleStateChangeEvent stateChanged(tabItem, changed);
        QAccessible::updateAccessibility(&stateChanged);
    }
}

} // namespace Panorel
