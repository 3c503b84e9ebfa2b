/*
 * Builds the add menu's entries, either from the application's builder or from the configured
 * labels, icons and shortcuts, with actions that call back into the controller. keyEquivalent
 * separately reduces a shortcut to the single key shown beside an item.
 */
#include "Panorel/Internal/Views/TabBarAddMenu.h"

#include "Panorel/Public/PanorelController.h"

#include <QPointer>

namespace Panorel::TabBarAddMenu {

QList<AddMenuEntry> entries(PanorelController *controller, const PaneID &pane,
                            const std::optional<AddButtonMenuBuilder> &builder)
{
    // Checked before the controller, so a builder works without one; its answer is used as it is,
    // even when empty.
    if (builder && builder->build)
        return builder->build(pane);
    if (!controller)
        return {};
    const AddMenuShortcuts shortcuts = controller->configuration().appearance.addMenuShortcuts;
    const QPointer<PanorelController> weak(controller);
    // Makes one action per orientation; the pane and the weak pointer are captured by value
    // because the action runs after this function has returned.
    const auto split = [weak, pane](SplitOrientation orientation) {
        return [weak, pane, orientation] {
            if (weak)
                weak->splitPane(pane, orientation, std::optional<Tab>(), false);
        };
    };
    return {
        AddMenuEntry::entry(shortcuts.newTabLabel, shortcuts.newTabIcon, shortcuts.newTabShortcut,
                            [weak, pane] {
                                if (weak)
                                    weak->requestNewTab(QStringLiteral("default"), pane);
                            }),
        AddMenuEntry::divider(),
        AddMenuEntry::entry(shortcuts.splitRightLabel, shortcuts.splitRightIcon, shortcuts.splitRightShortcut,
                            split(SplitOrientation::Horizontal)),
        AddMenuEntry::entry(shortcuts.splitDownLabel, shortcuts.splitDownIcon, shortcuts.splitDownShortcut,
                            split(SplitOrientation::Vertical)),
    };
}

QKeySequence keyEquivalent(const std::optional<QKeySequence> &shortcut)
{
    if (!shortcut || shortcut->isEmpty())
        return {};
    // Indexing needs the empty check above. For a sequence such as Ctrl+K, Ctrl+S only Ctrl+K is
    // kept.
    const QKeyCombination first = (*shortcut)[0];
    constexpr Qt::KeyboardModifiers kept =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    // The mask drops other modifiers, such as the keypad flag.
    return QKeySequence(QKeyCombination(first.keyboardModifiers() & kept, first.key()));
}

} // namespace Panorel::TabBarAddMenu
