/*
 * Translates AT-SPI role numbers into AX role names, each with an optional subrole. A constant
 * table holds the pairs as plain C strings; the first lookup turns it into a hash of Qt strings
 * that later lookups share. A role the table does not list still gets an answer, a general unknown
 * role, so callers need no failure path.
 */
#include <atspi/atspi-constants.h>

#include "Probewell/AXRoles.h"

#include <QHash>

namespace Probewell {

namespace {

// One row of the table. It holds only an enumerator and pointers to string literals, which lets
// the whole table be constexpr; the Qt strings are made later, in axRoleName().
struct RoleEntry {
    AtspiRole atspi;
    const char *role;
    // Null where the role alone says enough; it becomes an empty optional, not an empty string.
    const char *subrole;
};

// AT-SPI roles with the nearest role (and subrole) an inspector knows.
constexpr RoleEntry roleTable[] = {
    {ATSPI_ROLE_APPLICATION, "AXApplication", nullptr},
    {ATSPI_ROLE_FRAME, "AXWindow", "AXStandardWindow"},
    {ATSPI_ROLE_WINDOW, "AXWindow", nullptr},
    {ATSPI_ROLE_DIALOG, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_ALERT, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_FILE_CHOOSER, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_PUSH_BUTTON, "AXButton", nullptr},
    {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox", "AXToggle"},
    {ATSPI_ROLE_CHECK_BOX, "AXCheckBox", nullptr},
    {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton", nullptr},
    {ATSPI_ROLE_COMBO_BOX, "AXComboBox", nullptr},
    {ATSPI_ROLE_MENU_BAR, "AXMenuBar", nullptr},
    {ATSPI_ROLE_MENU, "AXMenu", nullptr},
    {ATSPI_ROLE_POPUP_MENU, "AXMenu", nullptr},
    {ATSPI_ROLE_MENU_ITEM, "AXMenuItem", nullptr},
    {ATSPI_ROLE_CHECK_MENU_ITEM, "AXMenuItem", nullptr},
    {ATSPI_ROLE_RADIO_MENU_ITEM, "AXMenuItem", nullptr},
    {ATSPI_ROLE_TEXT, "AXTextField", nullptr},
    {ATSPI_ROLE_ENTRY, "AXTextField", nullptr},
    {ATSPI_ROLE_PASSWORD_TEXT, "AXTextField", "AXSecureTextField"},
    {ATSPI_ROLE_SPIN_BUTTON, "AXIncrementor", nullptr},
    {ATSPI_ROLE_LABEL, "AXStaticText", nullptr},
    {ATSPI_ROLE_STATIC, "AXStaticText", nullptr},
    {ATSPI_ROLE_HEADING, "AXHeading", nullptr},
    {ATSPI_ROLE_PARAGRAPH, "AXStaticText", nullptr},
    {ATSPI_ROLE_LINK, "AXLink", nullptr},
    {ATSPI_ROLE_IMAGE, "AXImage", nullptr},
    {ATSPI_ROLE_ICON, "AXImage", nullptr},
    {ATSPI_ROLE_SLIDER, "AXSlider", nullptr},
    {ATSPI_ROLE_SCROLL_BAR, "AXScrollBar", nullptr},
    {ATSPI_ROLE_SCROLL_PANE, "AXScrollArea", nullptr},
    {ATSPI_ROLE_VIEWPORT, "AXScrollArea", nullptr},
    {ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator", nullptr},
    {ATSPI_ROLE_LEVEL_BAR, "AXLevelIndicator", nullptr},
    {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup", nullptr},
    {ATSPI_ROLE_PAGE_TAB, "AXRadioButton", "AXTabButton"},
    {ATSPI_ROLE_TOOL_BAR, "AXToolbar", nullptr},
    {ATSPI_ROLE_STATUS_BAR, "AXGroup", nullptr},
    {ATSPI_ROLE_TABLE, "AXTable", nullptr},
    {ATSPI_ROLE_TREE_TABLE, "AXOutline", nullptr},
    {ATSPI_ROLE_TREE, "AXOutline", nullptr},
    {ATSPI_ROLE_LIST, "AXList", nullptr},
    {ATSPI_ROLE_LIST_BOX, "AXList", nullptr},
    {ATSPI_ROLE_LIST_ITEM, "AXRow", nullptr},
    {ATSPI_ROLE_TREE_ITEM, "AXRow", "AXOutlineRow"},
    {ATSPI_ROLE_TABLE_ROW, "AXRow", nullptr},
    {ATSPI_ROLE_TABLE_CELL, "AXCell", nullptr},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, "AXCell", nullptr},
    {ATSPI_ROLE_TABLE_ROW_HEADER, "AXCell", nullptr},
    {ATSPI_ROLE_COLUMN_HEADER, "AXCell", nullptr},
    {ATSPI_ROLE_ROW_HEADER, "AXCell", nullptr},
    {ATSPI_ROLE_PANEL, "AXGroup", nullptr},
    {ATSPI_ROLE_FILLER, "AXGroup", nullptr},
    {ATSPI_ROLE_SECTION, "AXGroup", nullptr},
    {ATSPI_ROLE_FORM, "AXGroup", nullptr},
    {ATSPI_ROLE_GROUPING, "AXGroup", nullptr},
    {ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup", nullptr},
    {ATSPI_ROLE_SEPARATOR, "AXSplitter", nullptr},
    {ATSPI_ROLE_DOCUMENT_FRAME, "AXWebArea", nullptr},
    {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea", nullptr},
    {ATSPI_ROLE_DOCUMENT_TEXT, "AXTextArea", nullptr},
    {ATSPI_ROLE_CANVAS, "AXImage", nullptr},
    {ATSPI_ROLE_TOOL_TIP, "AXHelpTag", nullptr},
    {ATSPI_ROLE_COLOR_CHOOSER, "AXColorWell", nullptr},
    {ATSPI_ROLE_DATE_EDITOR, "AXDateField", nullptr},
    {ATSPI_ROLE_LANDMARK, "AXGroup", "AXLandmarkMain"},
};

} // namespace

// Looks the number up in the hash. ATSPI_ROLE_PAGE_TAB gives AXRadioButton with AXTabButton, while
// ATSPI_ROLE_PUSH_BUTTON gives AXButton with no subrole. The mapping cannot be reversed: a dialog,
// an alert and a file chooser all come out as AXWindow with AXDialog.
AXRoleName axRoleName(int atspiRole)
{
    // Built once, on the first call; C++ makes other threads that arrive meanwhile wait until it
    // is complete. It is const afterwards, so concurrent lookups only read it.
    static const QHash<int, AXRoleName> table = [] {
        QHash<int, AXRoleName> names;
        for (const RoleEntry &entry : roleTable) {
            // insert() replaces an existing key, so if a role were listed twice, the later row
            // would win.
            names.insert(entry.atspi,
                {QString::fromLatin1(entry.role),
                    entry.subrole ? std::optional<QString>(QString::fromLatin1(entry.subrole)) : std::nullopt});
        }
        return names;
    }();
    // Also covers numbers outside the AT-SPI enumeration, since the parameter is a plain int.
    return table.value(atspiRole, AXRoleName{QStringLiteral("AXUnknown"), std::nullopt});
}

} // namespace Probewell
