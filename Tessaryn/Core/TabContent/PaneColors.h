#pragma once

#include <QColor>

#include <optional>

namespace Tessaryn {

struct EditorTheme;
class ThemeManager;

// The colours a tab's content takes from the active theme: its background (none: the
// window background) and the status bar's text (none: the secondary text colour).
struct PaneColors {
    std::optional<QColor> background;
    std::optional<QColor> statusBarText;

    friend bool operator==(const PaneColors &, const PaneColors &) = default;

    // The status bar's text is "--text-secondary", "#666666" for a theme that has
    // variables but not that one, none for a theme without variables.
    static PaneColors of(const EditorTheme &theme);
    // The colours of the store's active theme; none without a store.
    static PaneColors active(const ThemeManager *themes);
};

} // namespace Tessaryn
